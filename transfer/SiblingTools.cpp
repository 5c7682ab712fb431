/*
 * Starts the editor or the compiler from the program folder on the program's path without
 * extension, after asking for the program name. startDetached returns an empty reason on success;
 * any other reason is shown with the tool's name.
 */
#include "transfer/SiblingTools.h"

#include "console/Console.h"
#include "console/ProgramName.h"
#include "console/ProgramState.h"
#include "platform/Dialogs.h"
#include "platform/Launcher.h"
#include "platform/Places.h"

namespace transfer {

QString toolPath(Tool tool) {
#ifdef Q_OS_WIN
    const QString suffix = QStringLiteral(".exe");
#else
    const QString suffix;
#endif
    const QString base =
        tool == Tool::Editor ? QStringLiteral("editor") : QStringLiteral("compiler");
    // The folder is joined to the file name directly, e.g. folder + "editor" + ".exe" on Windows
    // and no suffix elsewhere.
    return platform::programFolder() + base + suffix;
}

void startTool(Console& c, Tool tool) {
    askProgramName(c);
    // An empty name still starts the tool, on the folder alone.
    const QString reason =
        c.launcher.startDetached(toolPath(tool), platform::programFolder() + c.state.programName);
    if (reason.isEmpty()) return;
    const QString what =
        tool == Tool::Editor ? QStringLiteral("editor") : QStringLiteral("compiler");
    c.dialogs.message(QStringLiteral("The %1 could not be started: %2.").arg(what, reason));
}

} // namespace transfer
