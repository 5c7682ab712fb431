#pragma once

#include "cli/Ending.h"
#include "cli/Invocation.h"
#include "cli/Job.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <span>
#include <vector>

namespace cli {

class Refusal;

// A positional argument: the words a refusal names it by, what it sets, and
// its word in the synopsis.
struct Argument {
    const char* name; // "NAME", "a screen (1..4)"
    bool optional;    // only at the end
    void (*read)(Invocation& invocation, const QString& command, const QString& word,
                 Refusal& refusal);
    const char* word = nullptr; // "1|2|3|4"; null: its name
    // Takes each word the other arguments leave, one at least: read is called per word.
    bool many = false;
};

// How a form runs on several controllers at once, each a run of its own.
struct OnSeveral {
    Job (*job)(const Invocation& invocation); // what each run's end line tells
    // NAME is made each controller's own, NAME-press1.plx, so that no run's file
    // is another's.
    bool ownName = false;
};

// A form whose job is the same however it is called.
template <Job job> Job always(const Invocation&) {
    return job;
}

// One way to call a command: the word after the command that picks it (none
// for most), its arguments, and the function that runs it.
struct CommandForm {
    const char* subWord = nullptr; // none: the arguments follow the command's word
    std::vector<Argument> arguments = {};
    int (*run)(const Invocation& invocation) = nullptr;
    // Instead of run, for a command that changes or checks a controller's memory:
    // each run of it is a line in the history.
    Ran (*change)(const Invocation& invocation) = nullptr;
    // None: it runs on one controller at a time.
    std::optional<OnSeveral> several = std::nullopt;
};

// One row of tamsel-cli's command set: a new command is a row and its function.
// The options it takes are the option table's (cli/Options.h).
struct Command {
    const char* word;
    std::vector<CommandForm> forms;
    // Checks the arguments together once each is read; words as given after the
    // command word, a form's word included. May be null.
    void (*check)(const Invocation& invocation, const QStringList& words,
                  Refusal& refusal) = nullptr;
    bool talksToController = true; // then it needs a port, and its help names the global options
    // In the tool's help: on the line before, "start | stop".
    bool listedWithPrevious = false;
    // The tool's help breaks its synopsis after this many options; 0: where
    // it would pass 80 columns.
    int listingBreak = 0;
    const char* summary = ""; // beside its synopsis in the tool's help, lines apart by \n
    const char* help;         // tamsel-cli COMMAND --help, after its usage lines
    // Whether this command line needs a port, for a command that talks to the
    // controller only for some of its arguments; null: whenever it talks to it.
    bool (*needsPort)(const Invocation& invocation) = nullptr;
};

std::span<const Command> commands();
const Command* commandNamed(const QString& word);

} // namespace cli
