#pragma once

#include "platform/Files.h"

#include <QString>
#include <QStringList>

namespace engine {

// Where a save may write, judged before a byte is read. The program's other
// files are the operator's work, and the trace and the port are what the command
// writes and talks to: a save never lands on any of them, by whatever name.
struct SaveTarget {
    platform::NewFileCheck check;
    QStringList others; // what the file may never be, for the write at the end
    // Refused: "The file PATH can't be saved: why[, what it is]." The face adds
    // what was not done.
    QString refusal;
};
SaveTarget checkSaveTarget(platform::Files& files, const QString& path, const QString& name,
                           const QString& folder, const QString& tracePath,
                           const QString& portDevice);

} // namespace engine
