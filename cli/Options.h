#pragma once

#include "cli/Invocation.h"

#include <QString>
#include <span>
#include <vector>

namespace cli {

class Refusal;

// The variables of the environment that stand for global options; empty: unset.
// Each is named by its option's row.
struct Environment {
    QString port;
    QString baud;
    QString delay;
    QString fast;
};

// How an option stands in a command's synopsis.
enum class Place {
    Optional,    // [--wide]
    Mode,        // [--verify ...]: in its help, a usage line of its own
    WithinMode,  // [--verify [--json]]: goes with the mode only
    OutsideMode, // left out of the mode's usage line
    Instead,     // param set N VALUE | --file FILE: instead of the arguments
};

// A command that takes an option: its word, or a form's words ("param get").
struct Use {
    const char* command;
    Place place = Place::Optional;
};

// What the parser does with an option beyond setting the invocation.
enum class Role { Plain, Port, Station, AllStations, AsStation, Help, Version };

// One option of tamsel-cli, declared once: the parser, each command's options,
// the tool's help and each command's usage come from this row.
struct Option {
    const char* name;
    const char* shortName = nullptr;   // "-p", or null
    const char* placeholder = nullptr; // "DEVICE"; null: a switch that takes no value
    // The commands that take it; none: a global option, before or after the command.
    std::vector<Use> takenBy = {};
    // A global option's lines in the tool's help: "{default}" stands for the
    // engine's default, "{variable}" for $ and its variable. Null: not shown.
    const char* help = nullptr;
    // Sets the invocation from a value given under `name` (the option, or its
    // variable), or refuses it in that name. Null for --help and --version.
    void (*apply)(Invocation& invocation, const QString& value, const QString& name,
                  Refusal& refusal) = nullptr;
    const char* variable = nullptr; // the variable of the environment that stands for it
    QString Environment::*environment = nullptr;
    QString (*shownDefault)() = nullptr; // "{default}" in its help
    Role role = Role::Plain;
    // A run on several controllers names the targets and prints the JSON
    // itself: an option so marked is left out of each controller's own line.
    bool leftOutOfEachRun = false;
    bool needed = false; // a command that talks to the controller can't go without it

    bool global() const { return takenBy.empty(); }
    bool takesValue() const { return placeholder != nullptr; }
    // Whether a command (any form of it) takes it, and whether that form does.
    bool takenByCommand(const QString& word) const;
    bool takenByForm(const QString& word, const char* subWord) const;
    // How it stands in that form's synopsis; null when the form does not take it.
    const Use* useBy(const QString& word, const char* subWord) const;
};

std::span<const Option> options();
const Option* optionNamed(const QString& name); // long or short

} // namespace cli
