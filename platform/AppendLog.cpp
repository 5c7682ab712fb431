#include "platform/AppendLog.h"

#include "platform/FileTarget.h"

#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace platform {

#ifdef Q_OS_UNIX
namespace {

// Whether the end of the file is still where this log's last write left it:
// nothing of another program came after it.
bool atOurEnd(int fd, off_t ours) {
    struct stat file {};
    return ::fstat(fd, &file) == 0 && file.st_size == ours;
}

} // namespace

QString AppendLog::open(const QString& path, const QStringList& others, bool streams) {
    close();
    const OpenedTarget opened =
        openTarget(path, others, {.streams = streams, .renamed = false}, OpenMode::CreateAppend);
    if (opened.fd < 0) return opened.check.why;
    fd = opened.fd;
    struct stat file {};
    regular = ::fstat(fd, &file) == 0 && S_ISREG(file.st_mode);
    // A reader that stops reading a FIFO or a socket may cost lines, never a hang.
    if (regular || S_ISCHR(file.st_mode)) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return {};
}

void AppendLog::close() {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

bool AppendLog::isOpen() const {
    return fd >= 0;
}

bool AppendLog::isFile(const QString& path) const {
    return fd >= 0 && isSameFile(fd, path);
}

QString AppendLog::append(const QByteArray& line) {
    if (fd < 0) return QStringLiteral("it is not open");
    qint64 done = 0;
    off_t end = -1; // where the part written ends, in a regular file
    int error = 0;
    while (done < line.size() && error == 0) {
        // A line goes on after a short write only where nothing came after its part.
        if (done > 0 && regular && !atOurEnd(fd, end)) break;
        const ssize_t n =
            ::write(fd, line.constData() + done, static_cast<std::size_t>(line.size() - done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0)
            error = errno;
        else if (n == 0)
            break;
        else
            done += n;
        if (n > 0 && regular) end = ::lseek(fd, 0, SEEK_CUR);
    }
    if (done == line.size()) return {};
    // A part of a line is taken back, unless another line came after it.
    if (done > 0 && regular && end >= 0 && atOurEnd(fd, end)) (void)!::ftruncate(fd, end - done);
    // A short write with no error of its own: only what is known is said.
    if (error == 0) return QStringLiteral("only %1 of %2 bytes went in").arg(done).arg(line.size());
    return writeErrorText(error);
}
#else
QString AppendLog::open(const QString& path, const QStringList& others, bool streams) {
    close();
    const TargetCheck check = checkTarget(path, others, {.streams = streams, .renamed = false});
    if (check.verdict == TargetCheck::Verdict::Refused) return check.why;
    file.setFileName(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) return {};
    return file.errorString();
}

void AppendLog::close() {
    file.close();
}

bool AppendLog::isOpen() const {
    return file.isOpen();
}

bool AppendLog::isFile(const QString& path) const {
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return file.isOpen() && !canonical.isEmpty() &&
           canonical == QFileInfo(file.fileName()).canonicalFilePath();
}

QString AppendLog::append(const QByteArray& line) {
    if (!file.isOpen()) return QStringLiteral("it is not open");
    const qint64 start = file.size();
    if (file.write(line) == line.size()) return {};
    const QString why = file.errorString();
    file.resize(start);
    return why;
}
#endif

} // namespace platform
