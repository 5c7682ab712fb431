#pragma once

#include <QString>
#include <QStringList>

namespace platform {

// The one fixed folder that holds the program files and the sibling tools,
// ending in the separator: C:\nordak\ on Windows, $HOME/nordak/ elsewhere.
QString programFolder();

// Creates the program folder when it does not exist yet and leaves whatever is in it
// alone. False when it can't be made, for example with a file in its place.
bool ensureProgramFolder();

// Whether path names a file that exists in the program folder itself, by
// whatever way of writing the folder (links resolved).
bool isInProgramFolder(const QString& path);

// The executable of this very program, to start it again as a child.
QString runningProgram();

// The history of changes made to controllers: history.jsonl in tamsel's folder
// of $XDG_STATE_HOME (an absolute path), else of ~/.local/state.
QString historyPath();

// A path as the operator reads it: the home folder written "~" (on Unix).
QString shownPath(const QString& path);

// Serial ports the system can see, for the port prompt: a line each (see portLine).
QStringList availablePorts();

} // namespace platform
