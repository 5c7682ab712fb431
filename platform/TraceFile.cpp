/*
 * Writes trace text through an AppendLog as UTF-8 lines, headers prefixed with "# ". After the
 * first failed append, every later line is dropped and the lost callback is told once.
 */
#include "platform/TraceFile.h"

namespace platform {

QString TraceFile::open(const QString& path) {
    // Opening again clears an earlier loss, so the new file is written to.
    lost = false;
    openedAt = path;
    return log.open(path, {}, true);
}

bool TraceFile::isFile(const QString& path) const {
    return log.isFile(path);
}

void TraceFile::writeHeader(const QString& text) {
    put(QStringLiteral("# %1\n").arg(text).toUtf8());
}

void TraceFile::writeLine(const QString& line) {
    put((line + u'\n').toUtf8());
}

void TraceFile::put(const QByteArray& bytes) {
    if (!log.isOpen() || lost) return;
    const QString why = log.append(bytes);
    if (why.isEmpty()) return;
    lost = true;
    if (lostTeller) lostTeller(why);
}

} // namespace platform
