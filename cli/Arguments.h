#pragma once

#include "cli/Ending.h"
#include "cli/Invocation.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace engine {
struct StationBook;
}

namespace cli {

struct Command;

// What the command line asks for.
struct CommandLine {
    enum class Action { Run, ToolHelp, CommandHelp, Version, Error };
    Action action = Action::Error;
    const Command* command = nullptr;                      // Run and CommandHelp
    int (*run)(const Invocation& invocation) = nullptr;    // Run: the command's form
    Ran (*change)(const Invocation& invocation) = nullptr; // or this, kept in the history
    QString commandWords;                                  // Run: "upload", "param set"
    Invocation invocation;                                 // Run
    QString error;                                         // Error: one line for the operator
    QString helpHint; // Error: where to read more, "tamsel-cli read --help"
    // Run: the command, its own options and its arguments as given, without the
    // global ones: what each controller's run in a parallel one is started with.
    QStringList commandArgs;
};

// The variables of the environment that stand for global options; empty: unset.
struct Environment {
    QString port;  // TAMSEL_PORT
    QString baud;  // TAMSEL_BAUD
    QString delay; // TAMSEL_DELAY
    QString fast;  // TAMSEL_FAST
};

// Reads the arguments (without the program name). Global options may stand
// before or after the command; a command's own options after it. The port comes
// from --port, else from environmentPort; the folder from --folder, else
// defaultFolder. --station and --all-stations are read against the book
// `stations` gives, called only for them: a line that names no station never
// reads the stations file, so a broken one can't stop it.
// Every value is checked here, before anything is opened. --port given more
// than once makes a target of each, with the other link options.
CommandLine parseCommandLine(const QStringList& args, const Environment& environment,
                             const QString& defaultFolder,
                             const std::function<engine::StationBook()>& stations);

} // namespace cli
