#pragma once

#include "platform/FileTarget.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace platform {

// A whole file written at once: it replaces the file there, or never does.
using NewFileCheck = TargetCheck;

// checkTarget for a file replaced by a rename: a regular file only, in a folder
// this user can write into, never one of `others`.
NewFileCheck checkNewFile(const QString& path, const QStringList& others);

// Writes bytes into a temporary file beside path and renames it to path at the
// end, so that path holds its old file or the whole new one, never a part, and a
// failure leaves nothing behind. Without `replace` a file found there, even one
// made while the bytes were got or written, is kept: the new file is linked to
// the path, which fails when anything is there ("it exists"). A path that is a
// symbolic link is written through: the file it leads to is replaced, beside that
// file, and the link stays. The temporary file is named ".NAME.tamsel-..."; one
// left by a save that was killed is removed by the next save of that file.
// A file it replaces keeps its permissions. Refuses what checkNewFile refuses
// first. Empty on success, else why not.
QString writeNewFile(const QString& path, const QByteArray& bytes, bool replace,
                     const QStringList& others);

} // namespace platform
