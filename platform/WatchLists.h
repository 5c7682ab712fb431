#pragma once

#include <QString>

namespace platform {

// Where a program's watch list is kept: watch/NAME.txt in tamsel's folder of
// $XDG_DATA_HOME (an absolute path), else of ~/.local/share. Empty for a name
// that is no plain file name (empty, ".", "..", or with a separator): such a
// program's list lasts the run only.
QString watchListPath(const QString& program);

// Makes the folder the file goes in; false when it can't be made.
bool makeFolderFor(const QString& path);

} // namespace platform
