/*
 * Writes and reads the history file. append makes the folder, opens the file through AppendLog and
 * adds one line, and readHistoryTail reads back only the newest whole lines from a bounded tail of
 * the file. Ports and files are named by resolved or absolute paths, so lines agree however the
 * names were typed.
 */
#include "platform/History.h"

#include "platform/AppendLog.h"
#include "platform/PortAddress.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace platform {

std::optional<QString> HistoryFile::append(const QByteArray& line) {
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder)) return QStringLiteral("the folder %1 can't be made").arg(folder);
    AppendLog log;
    if (const QString why = log.open(path, {}, false); !why.isEmpty())
        return QStringLiteral("%1 can't be opened: %2").arg(path, why);
    if (const QString why = log.append(line); !why.isEmpty())
        return QStringLiteral("%1 can't be written: %2").arg(path, why);
    return std::nullopt;
}

QString resolvedPort(const PortAddress& port) {
    if (port.kind() == PortAddress::Kind::Device) {
        // canonicalFilePath is empty when the device is not there, and then the name as typed is
        // kept.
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
    // Example: a 10000-byte file with tailBytes 4096 is read from byte 5904, while a file of at
    // most 4096 bytes is read from its start.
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
        // With no line end in the part read, indexOf gives -1 and start becomes 0, so no whole
        // line was read: the tail comes back empty with cut set.
        start = bytes.indexOf('\n') + 1;
        if (start == 0) return tail;
    }
    // A last line without its end is still being written, or was cut: it is read
    // like any other and refused if it is no whole entry.
    while (start < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', start);
        if (end < 0) end = bytes.size();
        // Empty lines, such as those between two adjacent line ends, are skipped.
        if (end > start) tail.lines.push_back(bytes.mid(start, end - start));
        start = end + 1;
    }
    return tail;
}

} // namespace platform
