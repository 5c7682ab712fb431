#include "platform/OutputFile.h"

#include "platform/FileTarget.h"

#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace platform {

namespace {

// A record stream is a regular file, written in place.
constexpr TargetRules records{.streams = false, .renamed = false};

QString refusal(const TargetCheck& check) {
    if (check.sameAs.isEmpty()) return check.why;
    return QStringLiteral("%1, which this command also uses").arg(check.why);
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
    // Not created and not emptied: that waits until there is something to write.
    const OpenedTarget opened = openTarget(path, inputs, records, OpenMode::Existing);
    fd = opened.fd;
    return opened.check.verdict == TargetCheck::Verdict::Refused ? refusal(opened.check)
                                                                 : QString();
}

bool OutputFile::start() {
    started = true;
    if (fd < 0) {
        // Made in the meantime, by this command's other recording or by anyone:
        // judged again.
        const OpenedTarget opened = openTarget(path, inputs, records, OpenMode::Create);
        if (opened.fd < 0) {
            why = refusal(opened.check);
            return false;
        }
        fd = opened.fd;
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
    if (const int error = writeRest(fd, bytes, done); error != 0) return fail(error);
    whole += done;
    return true;
}
#else
QString OutputFile::prepare(const QString& outputPath, const QStringList& commandInputs) {
    path = outputPath;
    inputs = commandInputs;
    const TargetCheck check = checkTarget(path, inputs, records);
    return check.verdict == TargetCheck::Verdict::Refused ? refusal(check) : QString();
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
