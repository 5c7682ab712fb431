#include "platform/Places.h"

#include <QDir>
#include <QFileInfo>
#include <QSerialPortInfo>

namespace platform {

QString programFolder() {
#ifdef Q_OS_WIN
    return QStringLiteral("C:\\nordak\\");
#else
    return QDir::homePath() + QStringLiteral("/nordak/");
#endif
}

bool ensureProgramFolder() {
    return QDir().mkpath(programFolder());
}

bool isInProgramFolder(const QString& path) {
    const QFileInfo file(path);
    const QString folder = QFileInfo(programFolder()).canonicalFilePath();
    return file.exists() && !folder.isEmpty() && file.dir().canonicalPath() == folder;
}

QString deviceForPortText(const QString& portText) {
    const QString text = portText.trimmed();
    if (text.isEmpty()) return {};
    if (!text.front().isDigit()) return text;
    int digits = 0;
    while (digits < text.size() && text.at(digits).isDigit())
        ++digits;
    bool ok = false;
    const int number = text.left(digits).toInt(&ok);
    // Port numbers are 16-bit; 0 (and anything out of range) names no port.
    if (!ok || number <= 0 || number > 32767) return {};
#ifdef Q_OS_WIN
    return QStringLiteral("COM%1").arg(number);
#else
    return QStringLiteral("/dev/ttyS%1").arg(number - 1);
#endif
}

QStringList availablePorts() {
    QStringList names;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        names << info.systemLocation();
    return names;
}

} // namespace platform
