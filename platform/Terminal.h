#pragma once

namespace platform {

// Whether standard output or standard error goes to a terminal (and not into a
// pipe or a file): what a command-line face draws in place depends on it.
bool stdoutIsTerminal();
bool stderrIsTerminal();

// Columns of the terminal that standard output (standard error) goes to; 0
// when unknown.
int stdoutColumns();
int stderrColumns();
// Lines of the terminal that standard error goes to; 0 when unknown.
int stderrLines();

// The variable a parallel run sets for each of its children: their progress then
// goes to standard error as records the parent reads (see cli/Console), never as
// a bar.
constexpr const char* progressRecordsVariable = "TAMSEL_PROGRESS_RECORDS";
bool progressRecordsWanted();

} // namespace platform
