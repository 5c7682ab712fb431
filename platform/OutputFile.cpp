#include "platform/OutputFile.h"

#include "platform/WriteOpen.h"

#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace platform {

namespace {
QString inputRefusal(const QString& input) {
    return QStringLiteral("it is %1, which this command also uses").arg(input);
}
} // namespace

QString OutputFile::open(const QString& path, const QStringList& inputs) {
    file.close();
#ifdef Q_OS_UNIX
    // Not O_TRUNC: what it is, and whether it is an input, is known only once open.
    const WriteOpen opening = openForWriting(path, 0);
    // A FIFO with no reader is no regular file either.
    if (opening.fifoWithoutReader) return QStringLiteral("it is not a regular file");
    if (opening.fd < 0) return opening.why;
    const int fd = opening.fd;
    struct stat opened {};
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        ::close(fd);
        return QStringLiteral("it is not a regular file");
    }
    for (const QString& input : inputs) {
        if (input.isEmpty() || !isSameFile(fd, input)) continue;
        ::close(fd);
        return inputRefusal(input);
    }
    if (::ftruncate(fd, 0) != 0) {
        const QString why = QString::fromLocal8Bit(std::strerror(errno));
        ::close(fd);
        return why;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (!file.open(fd, QIODevice::WriteOnly | QIODevice::Unbuffered,
                   QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return file.errorString();
    }
    return {};
#else
    const QFileInfo info(path);
    if (info.exists() && !info.isFile()) return QStringLiteral("it is not a regular file");
    for (const QString& input : inputs)
        if (!input.isEmpty() && info.exists() &&
            QFileInfo(input).canonicalFilePath() == info.canonicalFilePath())
            return inputRefusal(input);
    file.setFileName(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) return {};
    return file.errorString();
#endif
}

bool OutputFile::write(const QByteArray& bytes) {
    return file.isOpen() && file.write(bytes) == bytes.size();
}

} // namespace platform
