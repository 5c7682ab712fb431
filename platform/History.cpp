#include "platform/History.h"

#include "platform/PortAddress.h"
#include "platform/WriteOpen.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#endif

namespace platform {

std::optional<QString> HistoryFile::append(const QByteArray& line) {
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder)) return QStringLiteral("the folder %1 can't be made").arg(folder);
#ifdef Q_OS_UNIX
    const WriteOpen opened = openForWriting(path, O_CREAT | O_APPEND);
    if (opened.fd < 0) return QStringLiteral("%1 can't be opened: %2").arg(path, opened.why);
    struct stat file {};
    if (::fstat(opened.fd, &file) != 0 || !S_ISREG(file.st_mode)) {
        ::close(opened.fd);
        return QStringLiteral("%1 is not a regular file").arg(path);
    }
    const ssize_t wrote = ::write(opened.fd, line.constData(), static_cast<size_t>(line.size()));
    const int error = errno;
    std::optional<QString> problem;
    if (wrote != line.size()) {
        // A short write has no error of its own: the disk may be full, or a
        // quota or a size limit reached. Only what is known is said.
        QString why =
            wrote < 0 ? QString::fromLocal8Bit(std::strerror(error))
                      : QStringLiteral("only %1 of %2 bytes went in").arg(wrote).arg(line.size());
        struct statvfs disk {};
        if (wrote >= 0 && ::fstatvfs(opened.fd, &disk) == 0 && disk.f_bavail == 0)
            why = QStringLiteral("the disk is full");
        // A part of a line is cut off again, unless another line came after it.
        if (wrote > 0) {
            const off_t end = ::lseek(opened.fd, 0, SEEK_CUR);
            if (::fstat(opened.fd, &file) == 0 && file.st_size == end)
                (void)!::ftruncate(opened.fd, end - wrote);
        }
        problem = QStringLiteral("%1 can't be written: %2").arg(path, why);
    }
    ::close(opened.fd);
    return problem;
#else
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return QStringLiteral("%1 can't be opened: %2").arg(path, file.errorString());
    if (file.write(line) != line.size())
        return QStringLiteral("%1 can't be written: %2").arg(path, file.errorString());
    return std::nullopt;
#endif
}

QString resolvedPort(const PortAddress& port) {
    if (port.kind() == PortAddress::Kind::Device) {
        const QString real = QFileInfo(port.device()).canonicalFilePath();
        if (!real.isEmpty()) return real;
    }
    return port.name();
}

QString absoluteFile(const QString& path) {
    return path.isEmpty() ? path : QFileInfo(path).absoluteFilePath();
}

HistoryTail readHistoryTail(const QString& path, qint64 tailBytes) {
    HistoryTail tail;
    QFile file(path);
    if (!file.exists()) return tail;
    if (!QFileInfo(path).isFile()) {
        tail.problem = QStringLiteral("%1 is not a regular file").arg(path);
        return tail;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        tail.problem = QStringLiteral("%1 can't be read: %2").arg(path, file.errorString());
        return tail;
    }
    const qint64 size = file.size();
    const qint64 from = size > tailBytes ? size - tailBytes : 0;
    if (from > 0 && !file.seek(from)) {
        tail.problem = QStringLiteral("%1 can't be read: %2").arg(path, file.errorString());
        return tail;
    }
    QByteArray bytes = file.read(size - from);
    qsizetype start = 0;
    if (from > 0) {
        // The first line may have begun before the part read.
        tail.cut = true;
        start = bytes.indexOf('\n') + 1;
        if (start == 0) return tail;
    }
    // A last line without its end is still being written, or was cut: it is read
    // like any other and refused if it is no whole entry.
    while (start < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', start);
        if (end < 0) end = bytes.size();
        if (end > start) tail.lines.push_back(bytes.mid(start, end - start));
        start = end + 1;
    }
    return tail;
}

} // namespace platform
