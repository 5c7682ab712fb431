#include "platform/TraceFile.h"

namespace platform {

QString TraceFile::open(const QString& path) {
    file.setFileName(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) return {};
    return file.errorString();
}

void TraceFile::writeLine(const QString& line) {
    if (!file.isOpen()) return;
    file.write(line.toUtf8());
    file.write("\n");
    file.flush();
}

} // namespace platform
