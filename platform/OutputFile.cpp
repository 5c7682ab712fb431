#include "platform/OutputFile.h"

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
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
    // ENXIO: a FIFO with no reader.
    if (fd < 0 && errno == ENXIO) return QStringLiteral("it is not a regular file");
    if (fd < 0 && errno == EISDIR) return QStringLiteral("it is a folder");
    if (fd < 0) return QString::fromLocal8Bit(std::strerror(errno));
    struct stat opened {};
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        ::close(fd);
        return QStringLiteral("it is not a regular file");
    }
    for (const QString& input : inputs) {
        struct stat other {};
        if (input.isEmpty() || ::stat(QFile::encodeName(input).constData(), &other) != 0) continue;
        if (other.st_dev == opened.st_dev && other.st_ino == opened.st_ino) {
            ::close(fd);
            return inputRefusal(input);
        }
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
