/*
 * Unix helpers for writing without blocking. openForWriting opens with O_NONBLOCK and turns errno
 * into a reason an operator can read; isSameFile compares the device and inode of a descriptor and
 * of a path; writeErrorText words a write errno. On other systems nothing here is compiled.
 */
#include "platform/WriteOpen.h"

#include <QFile>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#endif

namespace platform {

#ifdef Q_OS_UNIX
WriteOpen openForWriting(const QString& path, int flags) {
    WriteOpen result;
    // Non-blocking, so a FIFO without a reader fails at once instead of waiting.
    result.fd = ::open(QFile::encodeName(path).constData(),
                       O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | flags, 0644);
    if (result.fd >= 0) return result;
    // errno is read at once, before anything else can change it; ENXIO is what a non-blocking
    // write-only open returns for a FIFO with no reader.
    result.error = errno;
    result.fifoWithoutReader = errno == ENXIO;
    if (result.fifoWithoutReader)
        result.why = QStringLiteral("it is a FIFO that nothing reads");
    else if (errno == EISDIR)
        result.why = QStringLiteral("it is a folder");
    else
        result.why = QString::fromLocal8Bit(std::strerror(errno));
    return result;
}

bool isSameFile(int fd, const QString& path) {
    struct stat opened {};
    struct stat other {};
    // If either stat fails, for example because the path does not exist, the answer is "not the
    // same file".
    if (::fstat(fd, &opened) != 0) return false;
    if (::stat(QFile::encodeName(path).constData(), &other) != 0) return false;
    return opened.st_dev == other.st_dev && opened.st_ino == other.st_ino;
}

QString writeErrorText(int error) {
    switch (error) {
    case ENOSPC:
        return QStringLiteral("the disk is full");
    case EDQUOT:
        return QStringLiteral("the disk quota is used up");
    case EFBIG:
        return QStringLiteral("the file has reached the largest size allowed");
    default:
        return QString::fromLocal8Bit(std::strerror(error));
    }
}
#endif

} // namespace platform
