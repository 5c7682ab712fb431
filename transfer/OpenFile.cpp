/*
 * Turns a file picked in the program folder into the program name. openProgramFile asks the dialog
 * for a listing, programNameOfPath strips the folder and the last extension, and setProgramName
 * stores the result. A file name without a dot is reported to the operator and leaves the name
 * unchanged.
 */
#include "transfer/OpenFile.h"

#include "console/Console.h"
#include "console/ProgramName.h"
#include "platform/Dialogs.h"
#include "platform/Places.h"

namespace transfer {

std::optional<QString> programNameOfPath(const QString& path) {
    // Either separator may end the folder. With neither, cut is -1 and mid(0) keeps the whole
    // path, so "C:\p\ab.c.stl" gives "ab.c".
    const qsizetype cut = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    const QString fileName = path.mid(cut + 1);
    const qsizetype dot = fileName.lastIndexOf(u'.');
    if (dot < 0) return std::nullopt;
    return fileName.left(dot);
}

void openProgramFile(Console& c) {
    QString folder = platform::programFolder();
    folder.chop(1); // the dialog is given the folder without its closing separator
    const auto chosen = c.dialogs.openFile(folder, QStringLiteral("Uygulamalar (*.stl)"));
    if (!chosen) return;
    const auto name = programNameOfPath(*chosen);
    if (!name) {
        const QString fileName =
            chosen->mid(std::max(chosen->lastIndexOf(u'/'), chosen->lastIndexOf(u'\\')) + 1);
        c.dialogs.message(QStringLiteral("The file name %1 has no extension.").arg(fileName));
        return;
    }
    setProgramName(c, *name);
}

} // namespace transfer
