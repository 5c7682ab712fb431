#pragma once

#include "cli/Arguments.h"

namespace cli {

// Runs the command line's command on each of its targets at once, each as a
// child tamsel-cli on its own link, and tells one line per controller as it
// ends (with --json one object at the end). Exit 0 when every one did its work,
// else the worst exit code of them (see exitSeverity); 130 when interrupted,
// which is passed on to every controller's run. A command that can't run so, a
// --trace, or two targets on one port are refused before anything starts (3).
int runOnEach(const CommandLine& line);

// A target's run: its link given in full, so that nothing of this one's
// environment changes it, its station's name for the history, then the line as
// typed (ownArgs), with JSON asked for where the command prints it and, for a
// command whose row says so, NAME made the controller's own.
QStringList childArguments(const CommandLine& line, const Target& target);

} // namespace cli
