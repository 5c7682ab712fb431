#pragma once

#include "cli/Ending.h"
#include "cli/Invocation.h"
#include "cli/Options.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace engine {
struct StationBook;
}

namespace cli {

struct Command;
struct CommandForm;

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
    QString helpHint;                  // Error: where to read more, "tamsel-cli read --help"
    const CommandForm* form = nullptr; // Run: the form picked
    // Run: the line as typed, less the options that name the targets (--port,
    // --station, --all-stations) and --json: what each controller's run of a run
    // on several is started with. A "--" typed before the command stands after it.
    QStringList ownArgs;
    qsizetype commandAt = -1;       // the command's word in ownArgs
    std::vector<qsizetype> wordsAt; // each word after the command in ownArgs, in order
};

// Reads the arguments (without the program name). Global options may stand
// before or after the command; a command's own options after it. The port comes
// from --port, else from its variable; the folder from --folder, else
// defaultFolder. --station and --all-stations are read against the book
// `stations` gives, called only for them: a line that names no station never
// reads the stations file, so a broken one can't stop it.
// Every value is checked here, before anything is opened. --port given more
// than once makes a target of each, with the other link options.
CommandLine parseCommandLine(const QStringList& args, const Environment& environment,
                             const QString& defaultFolder,
                             const std::function<engine::StationBook()>& stations);

} // namespace cli
