#pragma once

// The files a save never writes, whichever face asks: one table that the
// window's and the command line's tests both run, so the two can't drift.

#include <QDir>
#include <QFile>
#include <QString>
#include <functional>
#include <sys/stat.h>
#include <vector>

struct SaveTargetCase {
    const char* what;
    int area; // 0 program, 1 opanel
    // Makes what stands at the target in the folder (ending in "/"), for the program "mixer".
    std::function<bool(const QString& folder)> make;
    // The face writes its trace into this file of the folder; empty: no trace.
    QString trace;
    // The refusal, %1 standing for the folder; the face adds what it did not do.
    QString refusal;
};

inline bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

inline std::vector<SaveTargetCase> saveTargetCases() {
    return {
        {"a link to the program's listing",
         0,
         [](const QString& f) {
             return writeFile(f + "mixer.stl", "LISTING") &&
                    QFile::link(f + "mixer.stl", f + "mixer.plx");
         },
         {},
         "The file %1mixer.plx can't be saved: it is %1mixer.stl, a file of the program mixer."},
        {"a text file that is a link to the program file",
         1,
         [](const QString& f) {
             return writeFile(f + "mixer.plx", "PROGRAM") &&
                    QFile::link(f + "mixer.plx", f + "mixer.lcd");
         },
         {},
         "The file %1mixer.lcd can't be saved: it is %1mixer.plx, a file of the program mixer."},
        {"the trace file", 0, [](const QString&) { return true; }, "mixer.plx",
         "The file %1mixer.plx can't be saved: it is %1mixer.plx, the trace file."},
        {"a folder",
         0,
         [](const QString& f) { return QDir(f).mkdir("mixer.plx"); },
         {},
         "The file %1mixer.plx can't be saved: it is a folder."},
        {"a FIFO",
         0,
         [](const QString& f) {
             return ::mkfifo(QFile::encodeName(f + "mixer.plx").constData(), 0600) == 0;
         },
         {},
         "The file %1mixer.plx can't be saved: it is not a regular file."},
    };
}
