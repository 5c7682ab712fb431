#include "platform/StationsFile.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace platform {

QString stationsFilePath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/tamsel/stations.ini");
}

StationsBytes readStationsFile(const QString& path) {
    StationsBytes file;
    file.path = path;
    const QFileInfo info(path);
    if (!info.exists()) return file;
    file.found = true;
    // A fifo or a device would be read without end, or block.
    if (!info.isFile()) {
        file.problem = QStringLiteral("it is not a file");
        return file;
    }
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly)) {
        file.problem = QStringLiteral("it can't be read");
        return file;
    }
    // One byte past the bound tells a file that grew since it was looked at.
    file.bytes = in.read(largestStationsFile + 1);
    if (in.error() != QFileDevice::NoError) {
        file.bytes.clear();
        file.problem = QStringLiteral("it can't be read");
    } else if (file.bytes.size() > largestStationsFile) {
        file.bytes.clear();
        file.problem = QStringLiteral("it is larger than %1 KiB").arg(largestStationsFile / 1024);
    }
    return file;
}

} // namespace platform
