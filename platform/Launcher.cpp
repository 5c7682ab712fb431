/*
 * Starts a program detached with one argument. It first checks that the file exists and is
 * executable, so each failure gets its own message, and it returns an empty string when the
 * program started.
 */
#include "platform/Launcher.h"

#include <QFileInfo>
#include <QProcess>

namespace platform {

QString ProcessLauncher::startDetached(const QString& program, const QString& argument) {
    const QFileInfo info(program);
    if (!info.exists()) return QStringLiteral("the program %1 does not exist").arg(program);
    if (!info.isExecutable())
        return QStringLiteral("the program %1 is not executable").arg(program);
    QProcess process;
    process.setProgram(program);
    process.setArguments({argument});
    if (!process.startDetached())
        return QStringLiteral("the program %1 could not be started: %2")
            .arg(program, process.errorString());
    return {};
}

} // namespace platform
