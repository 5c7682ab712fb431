#pragma once

#include "cli/Invocation.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace cli {

// What the command line asks for.
struct CommandLine {
    enum class Action { Run, ToolHelp, CommandHelp, Version, Error };
    Action action = Action::Error;
    Invocation invocation; // Run, and CommandHelp's command
    QString error;         // Error: one line for the operator
    QString helpHint;      // Error: where to read more, "tamsel-cli read --help"
};

// Reads the arguments (without the program name). Global options may stand
// before or after the command; a command's own options after it. The port comes
// from --port, else from environmentPort; the folder from --folder, else
// defaultFolder. Every value is checked here, before anything is opened.
CommandLine parseCommandLine(const QStringList& args, const QString& environmentPort,
                             const QString& defaultFolder);

std::optional<Command> commandNamed(const QString& word);
QString commandWord(Command command);

} // namespace cli
