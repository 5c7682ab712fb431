/*
 * Judges a save's target against the program's other files, the trace file and the port, and
 * builds the operator's refusal text when the check refuses it.
 */
#include "engine/SaveTarget.h"

#include "engine/ProgramFiles.h"

namespace engine {

SaveTarget checkSaveTarget(platform::Files& files, const QString& path, const QString& name,
                           const QString& folder, const QString& tracePath,
                           const QString& portDevice) {
    SaveTarget target;
    QStringList program = filesOfName(name, folder);
    // The target itself is taken out of the program's files, so a save to one of them by its own
    // path is not refused for being that file.
    program.removeAll(path);
    target.others = program;
    target.others << tracePath << portDevice;
    target.check = files.checkNew(path, target.others);
    if (target.check.verdict != platform::NewFileCheck::Verdict::Refused) return target;
    const QString& same = target.check.sameAs;
    // Refused for what it is (a folder, say), or for being another file: which one.
    QString what;
    // A sameAs that is neither a program file nor the trace file is told as the port.
    if (!same.isEmpty())
        what = program.contains(same) ? QStringLiteral(", a file of the program %1").arg(name)
               : same == tracePath    ? QStringLiteral(", the trace file")
                                      : QStringLiteral(", the port");
    target.refusal =
        QStringLiteral("The file %1 can't be saved: %2%3.").arg(path, target.check.why, what);
    return target;
}

} // namespace engine
