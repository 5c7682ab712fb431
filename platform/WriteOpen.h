#pragma once

#include <QString>

namespace platform {

// What the trace and the recordings share on Unix: opening a file for writing
// without ever waiting, and telling whether an open file is a given one.
struct WriteOpen {
    int fd = -1;
    QString why; // empty on success, else in the operator's words
    bool fifoWithoutReader = false;
    int error = 0; // errno of a failed open
};
// flags (O_CREAT among them, when wanted) are added to O_WRONLY | O_NONBLOCK |
// O_NOCTTY | O_CLOEXEC.
WriteOpen openForWriting(const QString& path, int flags);
// Whether the descriptor is the file at path (links count), by device and inode.
bool isSameFile(int fd, const QString& path);
// Why a write failed, for an errno: "the disk is full", a size limit, a quota.
QString writeErrorText(int error);

} // namespace platform
