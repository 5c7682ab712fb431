#include "platform/FileTarget.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace platform {

namespace {

TargetCheck refused(const QString& why, const QString& sameAs = {}) {
    return {TargetCheck::Verdict::Refused, why, sameAs};
}

QString errorText(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

QString isOther(const QString& other) {
    return QStringLiteral("it is %1").arg(other);
}

// A name not there yet can only be told from the others by its text.
QString otherByName(const QString& path, const QStringList& others) {
    for (const QString& other : others)
        if (!other.isEmpty() && absoluteName(other) == absoluteName(path)) return other;
    return {};
}

} // namespace

QString absoluteName(const QString& path) {
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

QString writeErrorText(int error) {
    switch (error) {
    case ENOSPC:
        return QStringLiteral("the disk is full");
#ifdef EDQUOT
    case EDQUOT:
        return QStringLiteral("the disk quota is used up");
#endif
    case EFBIG:
        return QStringLiteral("the file has reached the largest size allowed");
    default:
        return errorText(error);
    }
}

#ifdef Q_OS_UNIX
namespace {

QByteArray encoded(const QString& path) {
    return QFile::encodeName(path);
}

// The file a path stands for: the path itself, or the end of its chain of
// symbolic links, there or not; empty for a chain too long to be meant.
QString linkedFile(const QString& path) {
    QFileInfo info(path);
    for (int depth = 0; info.isSymLink(); ++depth) {
        if (depth == 40) return {};
        info.setFile(info.symLinkTarget());
    }
    return absoluteName(info.filePath());
}

// A block device is never taken, not even as a stream: it is a disk.
QString kindRefusal(mode_t mode, TargetRules rules) {
    if (S_ISREG(mode)) return {};
    if (S_ISDIR(mode)) return QStringLiteral("it is a folder");
    if (rules.streams && (S_ISFIFO(mode) || S_ISCHR(mode) || S_ISSOCK(mode))) return {};
    return QStringLiteral("it is not a regular file");
}

QString folderRefusal(const QString& folder) {
    if (::access(encoded(folder).constData(), W_OK | X_OK) == 0) return {};
    return QStringLiteral("the folder %1: %2").arg(folder, errorText(errno));
}

bool sameFile(const struct stat& a, const QString& other) {
    struct stat b {};
    if (::stat(encoded(other).constData(), &b) != 0) return false;
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

} // namespace

TargetCheck checkTarget(const QString& path, const QStringList& others, TargetRules rules) {
    struct stat there {};
    if (::lstat(encoded(path).constData(), &there) != 0) {
        if (errno != ENOENT) return refused(errorText(errno));
        if (QString why = folderRefusal(QFileInfo(path).absolutePath()); !why.isEmpty())
            return refused(why);
        if (QString other = otherByName(path, others); !other.isEmpty())
            return refused(isOther(other), other);
        return {};
    }
    // A link is judged by what it leads to: its file is what the operator means,
    // and what is written (the link stays).
    const QString linked = linkedFile(path);
    if (linked.isEmpty()) return refused(QStringLiteral("its links lead on too far"));
    struct stat target {};
    const bool dangling = ::stat(encoded(linked).constData(), &target) != 0;
    if (!dangling)
        if (QString why = kindRefusal(target.st_mode, rules); !why.isEmpty()) return refused(why);
    for (const QString& other : others) {
        if (other.isEmpty()) continue;
        const bool same =
            dangling ? absoluteName(other) == absoluteName(path) || absoluteName(other) == linked
                     : sameFile(target, other);
        if (same) return refused(isOther(other), other);
    }
    // A file there is written in place, unless it is replaced beside itself.
    if (dangling || rules.renamed)
        if (QString why = folderRefusal(QFileInfo(linked).absolutePath()); !why.isEmpty())
            return refused(why);
    return {TargetCheck::Verdict::Exists, {}, {}};
}

OpenedTarget openTarget(const QString& path, const QStringList& others, TargetRules rules,
                        OpenMode mode) {
    OpenedTarget result;
    result.check = checkTarget(path, others, rules);
    if (result.check.verdict == TargetCheck::Verdict::Refused) return result;
    int flags = O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    if (mode != OpenMode::Existing) flags |= O_CREAT;
    if (mode == OpenMode::CreateAppend) flags |= O_APPEND;
    // Non-blocking, so that a FIFO without a reader fails at once instead of waiting.
    result.fd = ::open(encoded(path).constData(), flags, 0644);
    if (result.fd < 0) {
        const int error = errno;
        if (error == ENOENT && mode == OpenMode::Existing) {
            result.check = {};
            return result;
        }
        result.check = refused(error == ENXIO    ? QStringLiteral("it is a FIFO that nothing reads")
                               : error == EISDIR ? QStringLiteral("it is a folder")
                                                 : errorText(error));
        return result;
    }
    // What was opened is what counts: the name may have changed since the look.
    struct stat opened {};
    QString why =
        ::fstat(result.fd, &opened) != 0 ? errorText(errno) : kindRefusal(opened.st_mode, rules);
    QString same;
    for (const QString& other : others)
        if (why.isEmpty() && !other.isEmpty() && isSameFile(result.fd, other)) {
            why = isOther(other);
            same = other;
        }
    if (!why.isEmpty()) {
        ::close(result.fd);
        result.fd = -1;
        result.check = refused(why, same);
    }
    return result;
}

int writeRest(int fd, const QByteArray& bytes, qint64& done) {
    while (done < bytes.size()) {
        const ssize_t n =
            ::write(fd, bytes.constData() + done, static_cast<std::size_t>(bytes.size() - done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        if (n == 0) return EIO; // no room, and no reason given
        done += n;
    }
    return 0;
}

bool isSameFile(int fd, const QString& path) {
    struct stat opened {};
    if (::fstat(fd, &opened) != 0) return false;
    return sameFile(opened, path);
}
#else
TargetCheck checkTarget(const QString& path, const QStringList& others, TargetRules) {
    const QFileInfo info(path);
    if (QString other = otherByName(path, others); !other.isEmpty())
        return refused(isOther(other), other);
    if (!info.exists()) return {};
    if (info.isDir()) return refused(QStringLiteral("it is a folder"));
    if (!info.isFile()) return refused(QStringLiteral("it is not a regular file"));
    return {TargetCheck::Verdict::Exists, {}, {}};
}
#endif

} // namespace platform
