#include "platform/TraceFile.h"

#include "platform/WriteOpen.h"

#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace platform {

QString TraceFile::open(const QString& path) {
    file.close();
    lost = false;
#ifdef Q_OS_UNIX
    const WriteOpen opening = openForWriting(path, O_CREAT | O_APPEND);
    if (opening.fd < 0) return opening.why;
    const int fd = opening.fd;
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
    openedAt = path;
    return {};
#else
    file.setFileName(path);
    openedAt = path;
    if (file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) return {};
    return file.errorString();
#endif
}

bool TraceFile::isFile(const QString& path) const {
    if (!file.isOpen()) return false;
#ifdef Q_OS_UNIX
    return isSameFile(file.handle(), path);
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
