#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace platform {

// Whether a file may be written at a path, looked at before the work that makes
// its bytes begins.
struct NewFileCheck {
    enum class Verdict {
        Free,    // nothing there yet
        Exists,  // a regular file (or a link) is there: replaced only when asked
        Refused, // never written: why says so
    };
    Verdict verdict = Verdict::Free;
    QString why;    // Refused: in the operator's words
    QString sameAs; // Refused because it is this one of the others, links counted
};

// Changes nothing. A path that is one of `others` (by device and inode, so that a
// link counts; by name when it is not there yet) is refused, as is anything but a
// regular file, and a folder this user can't write into.
NewFileCheck checkNewFile(const QString& path, const QStringList& others);

// Writes bytes into a temporary file beside path and renames it to path at the
// end, so that path holds its old file or the whole new one, never a part, and a
// failure leaves nothing behind. Without `replace` a file found there, even one
// made while the bytes were got or written, is kept: the new file is linked to
// the path, which fails when anything is there ("it exists"). A path that is a
// symbolic link is written through: the file it leads to is replaced, beside that
// file, and the link stays. The temporary file is named ".NAME.tamsel-..."; one
// left by a save that was killed is removed by the next save of that file.
// Refuses what checkNewFile refuses first. Empty on success, else why not.
QString writeNewFile(const QString& path, const QByteArray& bytes, bool replace,
                     const QStringList& others);

} // namespace platform
