/*
 * Computes the program's fixed places afresh on each call, keeping no state: the program folder,
 * the running executable, the history file, a path shortened for display, and the port lines for
 * the prompt.
 */
#include "platform/Places.h"

#include "platform/PortList.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace platform {

QString runningProgram() {
    return QCoreApplication::applicationFilePath();
}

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
    // canonicalFilePath is empty when the folder does not exist, and the check below then answers
    // false rather than matching an empty path.
    const QString folder = QFileInfo(programFolder()).canonicalFilePath();
    return file.exists() && !folder.isEmpty() && file.dir().canonicalPath() == folder;
}

QString historyPath() {
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    if (!QDir::isAbsolutePath(state)) state = QDir::homePath() + QStringLiteral("/.local/state");
    return QDir::cleanPath(state + QStringLiteral("/tamsel/history.jsonl"));
}

QString shownPath(const QString& path) {
#ifdef Q_OS_WIN
    return path;
#else
    const QString home = QDir::homePath() + u'/';
    // mid keeps the slash: with home /home/u, /home/u/x becomes ~/x, while /home/u itself lacks
    // the trailing slash and is shown unchanged.
    if (home.size() > 1 && path.startsWith(home)) return u'~' + path.mid(home.size() - 1);
    return path;
#endif
}

QStringList availablePorts() {
    QStringList names;
    for (const SerialPortEntry& port : serialPorts())
        names << portLine(port);
    return names;
}

} // namespace platform
