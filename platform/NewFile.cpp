#include "platform/NewFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace platform {

namespace {

// The file a path stands for: the path itself, or the end of its chain of
// symbolic links (checkTarget has refused a chain too long).
[[maybe_unused]] QString linkedFile(const QString& path) {
    QFileInfo info(path);
    for (int depth = 0; info.isSymLink() && depth < 40; ++depth)
        info.setFile(info.symLinkTarget());
    return absoluteName(info.filePath());
}

} // namespace

#ifdef Q_OS_UNIX
namespace {

QByteArray encoded(const QString& path) {
    return QFile::encodeName(path);
}

// The temporary files of a save of fileName start so: hidden, and named as ours.
QString temporaryStem(const QString& fileName) {
    return u'.' + fileName + QStringLiteral(".tamsel-");
}

bool sameInode(int fd, const QString& path) {
    struct stat open {};
    struct stat named {};
    return ::fstat(fd, &open) == 0 && ::lstat(encoded(path).constData(), &named) == 0 &&
           open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

// A save holds a lock on its temporary file while it exists; one killed while
// writing (Ctrl-C can't stop the write, but a kill can) leaves it unlocked. Those
// are removed; a save under way elsewhere keeps its own.
void removeLeftovers(const QString& folder, const QString& fileName) {
    // Matched by hand: a name may hold what a name filter takes for a wildcard.
    const QString stem = temporaryStem(fileName);
    QStringList names;
    for (const QString& name :
         QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks))
        if (name.startsWith(stem)) names << name;
    for (const QString& name : names) {
        const QString leftover = folder + u'/' + name;
        const int fd = ::open(encoded(leftover).constData(),
                              O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat file {};
        if (::fstat(fd, &file) == 0 && S_ISREG(file.st_mode) &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0 && sameInode(fd, leftover))
            ::unlink(encoded(leftover).constData());
        ::close(fd);
    }
}

// Written whole and flushed to the disk, or removed. Locked until the rename.
// mode: the permissions of the file it replaces, or -1 for a new file's.
QString writeTemporary(const QString& folder, const QString& fileName, const QByteArray& bytes,
                       int mode, QString& temporary, int& fd) {
    fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        temporary = folder + u'/' + temporaryStem(fileName) +
                    QString::number(QRandomGenerator::global()->generate(), 36);
        // The mode as any new file gets it, the umask applied.
        fd = ::open(encoded(temporary).constData(),
                    O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) return writeErrorText(errno);
        // Another save's clean-up may take it before it is locked: then another name.
        if (fd >= 0 && (::flock(fd, LOCK_EX) != 0 || !sameInode(fd, temporary))) {
            ::close(fd);
            fd = -1;
        }
    }
    if (fd < 0) return QStringLiteral("no temporary file could be made beside it");
    qint64 done = 0;
    int error = 0;
    if (mode >= 0 && ::fchmod(fd, static_cast<mode_t>(mode)) != 0) error = errno;
    if (error == 0) error = writeRest(fd, bytes, done);
    if (error == 0 && ::fsync(fd) != 0) error = errno;
    if (error == 0) return {};
    ::unlink(encoded(temporary).constData());
    ::close(fd);
    fd = -1;
    return writeErrorText(error);
}

// A file system without hard links (FAT) can't refuse an existing file in one
// step; there it is looked for just before the rename.
bool linksUnsupported(int error) {
    return error == EPERM || error == EOPNOTSUPP || error == ENOSYS || error == EXDEV;
}

} // namespace

QString writeNewFile(const QString& path, const QByteArray& bytes, bool replace,
                     const QStringList& others) {
    const NewFileCheck check = checkNewFile(path, others);
    if (check.verdict == NewFileCheck::Verdict::Refused) return check.why;
    // A file there without `replace` is refused by the link below, in the same
    // step that would put the new one there: a look first would only leave a
    // moment for one to come between it and the write. Through a link, to the
    // file it leads to; on every system alike.
    const QFileInfo info(linkedFile(path));
    removeLeftovers(info.absolutePath(), info.fileName());
    // A file replaced keeps its permissions (not a set-id bit: the bytes are new).
    struct stat old {};
    const int mode = replace && ::stat(encoded(info.absoluteFilePath()).constData(), &old) == 0
                         ? static_cast<int>(old.st_mode & 0777)
                         : -1;
    QString temporary;
    int locked = -1;
    if (QString why =
            writeTemporary(info.absolutePath(), info.fileName(), bytes, mode, temporary, locked);
        !why.isEmpty())
        return why;
    const QByteArray from = encoded(temporary);
    const QByteArray to = encoded(info.absoluteFilePath());
    int error = 0;
    if (replace) {
        if (::rename(from.constData(), to.constData()) != 0) error = errno;
    } else if (::link(from.constData(), to.constData()) == 0) {
        ::unlink(from.constData());
    } else if (linksUnsupported(errno)) {
        struct stat there {};
        if (::lstat(to.constData(), &there) == 0)
            error = EEXIST;
        else if (::rename(from.constData(), to.constData()) != 0)
            error = errno;
    } else {
        error = errno;
    }
    // Flushed already: the lock goes with the descriptor.
    if (error != 0) ::unlink(from.constData());
    ::close(locked);
    if (error != 0) return error == EEXIST ? QStringLiteral("it exists") : writeErrorText(error);
    // The new name itself is on the disk too.
    const int folder = ::open(encoded(info.absolutePath()).constData(), O_RDONLY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return {};
}
#else
QString writeNewFile(const QString& path, const QByteArray& bytes, bool replace,
                     const QStringList& others) {
    const NewFileCheck check = checkNewFile(path, others);
    if (check.verdict == NewFileCheck::Verdict::Refused) return check.why;
    if (check.verdict == NewFileCheck::Verdict::Exists && !replace)
        return QStringLiteral("it exists");
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return file.errorString();
    return {};
}
#endif

NewFileCheck checkNewFile(const QString& path, const QStringList& others) {
    return checkTarget(path, others, {.streams = false, .renamed = true});
}

} // namespace platform
