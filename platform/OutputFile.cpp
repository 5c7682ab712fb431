#include "platform/OutputFile.h"

#include "platform/WriteOpen.h"

#include <QDir>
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

// Two names of files that are not there yet meet only by their text.
QString absoluteName(const QString& path) {
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}
} // namespace

OutputFile::~OutputFile() {
#ifdef Q_OS_UNIX
    if (fd >= 0) ::close(fd);
#endif
}

#ifdef Q_OS_UNIX
QString OutputFile::prepare(const QString& outputPath, const QStringList& commandInputs) {
    path = outputPath;
    inputs = commandInputs;
    // Not O_CREAT and not O_TRUNC: what it is, and whether it is an input, is known
    // only once open, and it is emptied only when there is something to write.
    const WriteOpen opening = openForWriting(path, 0);
    if (opening.fifoWithoutReader) return QStringLiteral("it is not a regular file");
    if (opening.fd < 0 && opening.error != ENOENT) return opening.why;
    if (opening.fd < 0) {
        const QString folder = QFileInfo(path).absolutePath();
        if (::access(QFile::encodeName(folder).constData(), W_OK | X_OK) != 0)
            return QStringLiteral("the folder %1: %2")
                .arg(folder, QString::fromLocal8Bit(std::strerror(errno)));
        for (const QString& input : inputs)
            if (!input.isEmpty() && absoluteName(input) == absoluteName(path))
                return inputRefusal(input);
        return {};
    }
    fd = opening.fd;
    struct stat opened {};
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode))
        return QStringLiteral("it is not a regular file");
    for (const QString& input : inputs)
        if (!input.isEmpty() && isSameFile(fd, input)) return inputRefusal(input);
    return {};
}

bool OutputFile::start() {
    started = true;
    if (fd < 0) {
        const WriteOpen opening = openForWriting(path, O_CREAT);
        if (opening.fd < 0) {
            why = opening.why;
            return false;
        }
        fd = opening.fd;
        // Made in the meantime, by this command's other recording or by anyone.
        struct stat opened {};
        if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
            why = QStringLiteral("it is not a regular file");
            return false;
        }
        for (const QString& input : inputs)
            if (!input.isEmpty() && isSameFile(fd, input)) {
                why = inputRefusal(input);
                return false;
            }
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (::ftruncate(fd, 0) != 0) return fail(errno);
    return true;
}

bool OutputFile::fail(int error) {
    why = writeErrorText(error);
    // A record cut short would read as a record: cut back to the last whole one.
    if (fd >= 0 && ::ftruncate(fd, whole) == 0) ::lseek(fd, whole, SEEK_SET);
    return false;
}

bool OutputFile::write(const QByteArray& bytes) {
    if (!started && !start()) return false;
    if (fd < 0) return false;
    qint64 done = 0;
    while (done < bytes.size()) {
        const ssize_t n =
            ::write(fd, bytes.constData() + done, static_cast<std::size_t>(bytes.size() - done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return fail(errno);
        // A short write is followed by one that says why.
        done += n;
    }
    whole += done;
    return true;
}
#else
QString OutputFile::prepare(const QString& outputPath, const QStringList& commandInputs) {
    path = outputPath;
    inputs = commandInputs;
    const QFileInfo info(path);
    if (info.exists() && !info.isFile()) return QStringLiteral("it is not a regular file");
    for (const QString& input : inputs)
        if (!input.isEmpty() && absoluteName(input) == absoluteName(path))
            return inputRefusal(input);
    return {};
}

bool OutputFile::start() {
    started = true;
    file.setFileName(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) return true;
    why = file.errorString();
    return false;
}

bool OutputFile::fail(int) {
    why = file.errorString();
    file.resize(whole);
    file.seek(whole);
    return false;
}

bool OutputFile::write(const QByteArray& bytes) {
    if (!started && !start()) return false;
    if (!file.isOpen()) return false;
    if (file.write(bytes) != bytes.size()) return fail(0);
    whole += bytes.size();
    return true;
}
#endif

} // namespace platform
