#include "platform/TraceFile.h"

#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace platform {

QString TraceFile::open(const QString& path) {
    file.close();
    lost = false;
#ifdef Q_OS_UNIX
    // Non-blocking, so a FIFO without a reader fails (ENXIO) instead of waiting.
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
    if (fd < 0) return QString::fromLocal8Bit(std::strerror(errno));
    struct stat opened {};
    if (::fstat(fd, &opened) == 0 && S_ISDIR(opened.st_mode)) {
        ::close(fd);
        return QStringLiteral("it is a folder");
    }
    // A reader that stops reading a FIFO or a socket may cost lines, never a hang.
    if (::fstat(fd, &opened) == 0 && !S_ISFIFO(opened.st_mode) && !S_ISSOCK(opened.st_mode))
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // O_APPEND does the appending: Qt's Append would seek, which a tty refuses.
    if (!file.open(fd, QIODevice::WriteOnly | QIODevice::Unbuffered,
                   QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return file.errorString();
    }
    return {};
#else
    file.setFileName(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) return {};
    return file.errorString();
#endif
}

bool TraceFile::isFile(const QString& path) const {
    if (!file.isOpen()) return false;
#ifdef Q_OS_UNIX
    struct stat trace {};
    struct stat other {};
    if (::fstat(file.handle(), &trace) != 0) return false;
    if (::stat(QFile::encodeName(path).constData(), &other) != 0) return false;
    return trace.st_dev == other.st_dev && trace.st_ino == other.st_ino;
#else
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return !canonical.isEmpty() && canonical == QFileInfo(file.fileName()).canonicalFilePath();
#endif
}

void TraceFile::writeHeader(const QString& text) {
    put(QStringLiteral("# %1\n").arg(text).toUtf8());
}

void TraceFile::writeLine(const QString& line) {
    put((line + u'\n').toUtf8());
}

void TraceFile::put(const QByteArray& bytes) {
    if (!file.isOpen() || lost) return;
    if (file.write(bytes) == bytes.size()) return;
    lost = true;
    if (lostTeller) lostTeller(file.errorString());
}

} // namespace platform
