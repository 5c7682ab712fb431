// The main window's program-file commands: UPLOAD, VERIFY, SAVE, EDITOR,
// COMPILE and Open File.

#include "engine/CommandVerdict.h"
#include "engine/Connection.h"
#include "engine/History.h"
#include "engine/Link.h"
#include "engine/ProgramFiles.h"
#include "engine/SaveFile.h"
#include "engine/TransferEntries.h"
#include "platform/Dialogs.h"
#include "platform/Files.h"
#include "platform/Launcher.h"
#include "platform/Places.h"
#include "windows/DialogLinkListener.h"
#include "windows/MainWindow.h"

#include <QCheckBox>
#include <QLineEdit>

namespace windows {

void MainWindow::setProgramName(const QString& name) {
    program = name;
    programNameBox->setText(name);
    emit programNameChanged(name);
}

// The "FILE NAME" prompt with the current name as default; the answer is stored
// as typed, and a cancelled prompt stores "".
void MainWindow::askProgramName() {
    const auto answer = services.dialogs.input(QStringLiteral("FILE NAME"), program);
    setProgramName(answer.value_or(QString()));
}

void MainWindow::uploadProgram() {
    if (nesting(Command::Upload) != Nesting::Runs) return;
    if (!portPanel.askIfNone()) return;
    askProgramName();
    // The option group and "512 DW" count as they are now, whatever happens meanwhile.
    const int areaOption = selectedArea();
    const engine::MemoryArea area = engine::uploadArea(areaOption, dw512Check->isChecked());
    const QString path = engine::programPath(program, area.extension);
    const engine::Image image = engine::loadImage(services.files, program, area);
    if (!image.ok()) {
        keep(engine::notBegunEntry(QStringLiteral("upload"), path, areaOption, image,
                                   QStringLiteral("bad input")));
        services.dialogs.message(image.problem + QStringLiteral(" Nothing was sent to the PLC."));
        return;
    }
    const auto result = [&] {
        const auto mark = running.mark(Command::Upload);
        const auto shown = transferPanel.show(Command::Upload, image.length, area.base, statusLine);
        const auto done =
            engine::upload(services.link, image, area, transferPanel, shown.steps(steps()));
        shown.reached(done.written);
        return done;
    }();
    // Rows of an earlier verify no longer tell what the PLC holds.
    if (result.end == engine::TransferEnd::Done) transferPanel.clearDifferences();
    if (!unloaded) tellOutcome(engine::uploadVerdict(result, area), result);
    keep(engine::uploadEntry(path, areaOption, image, result));
    if (result.end == engine::TransferEnd::Done)
        tellDoubts(services.dialogs,
                   QStringLiteral("The program may not have reached the PLC whole: acknowledges "
                                  "may be other frames'. Verify it."),
                   result, services.link.settings().replyMode);
}

void MainWindow::verifyProgram() {
    if (nesting(Command::Verify) != Nesting::Runs) return;
    if (!portPanel.askIfNone()) return;
    askProgramName();
    const engine::MemoryArea area = engine::programArea(dw512Check->isChecked());
    const QString path = engine::programPath(program, area.extension);
    transferPanel.clearDifferences();
    const engine::Image image = engine::loadImage(services.files, program, area);
    if (!image.ok()) {
        keep(engine::notBegunEntry(QStringLiteral("verify"), path, 0, image,
                                   QStringLiteral("bad input")));
        services.dialogs.message(image.problem + QStringLiteral(" Nothing was compared."));
        return;
    }
    const auto result = [&] {
        const auto mark = running.mark(Command::Verify);
        const auto shown = transferPanel.show(Command::Verify, engine::imageSpan(image, area),
                                              area.base, statusLine);
        return engine::verify(services.link, image, area, transferPanel, shown.steps(steps()));
    }();
    if (!unloaded) tellOutcome(engine::verifyVerdict(result), result);
    keep(engine::verifyEntry(path, 0, image, result));
    if (result.end == engine::VerifyEnd::Stopped) return;
    // The verdicts as operators know them, "Dont" included, said only when certain.
    services.dialogs.message(
        engine::verifyMessage(result),
        engine::outcomeWords(result, engine::SettingWords{}, services.link.settings().replyMode));
}

// Reads the area the options choose into the program file of the name asked, as
// UPLOAD takes it back. The file is written only once every byte came beyond
// doubt, and replaces one that is there only when the operator says so.
void MainWindow::saveArea() {
    if (nesting(Command::Save) != Nesting::Runs) return;
    if (!portPanel.askIfNone()) return;
    askProgramName();
    const int areaOption = selectedArea();
    const engine::MemoryArea area = engine::uploadArea(areaOption, dw512Check->isChecked());
    engine::SaveRequest request{
        .area = areaOption,
        .dw512 = dw512Check->isChecked(),
        .path = engine::programPath(program, area.extension),
        .name = program,
        .folder = platform::programFolder(),
        .tracePath = services.connection.tracePath(),
        .portDevice = services.link.settings().port.device(),
    };
    if (program.isEmpty()) {
        services.dialogs.message(
            QStringLiteral("No program name was given (the file would be %1). Nothing was read.")
                .arg(request.path));
        return;
    }
    const engine::SaveTarget target = engine::checkSaveTarget(services.files, request);
    if (target.check.verdict == platform::NewFileCheck::Verdict::Refused) {
        services.dialogs.message(target.refusal + QStringLiteral(" Nothing was read."));
        return;
    }
    request.replace = target.check.verdict == platform::NewFileCheck::Verdict::Exists;
    if (request.replace &&
        !services.dialogs.confirm(
            QStringLiteral("%1 exists. Replace it with the %2 as the PLC holds it?")
                .arg(request.path, area.name),
            QStringLiteral("Replace")))
        return;
    transferPanel.clearDifferences();
    const auto result = [&] {
        const auto mark = running.mark(Command::Save);
        const auto shown = transferPanel.show(
            Command::Save, engine::saveReadLength(std::nullopt, area), area.base, statusLine);
        return engine::saveToFile(services.link, services.files, request, transferPanel,
                                  shown.steps(steps()));
    }();
    keep(result.entry);
    if (unloaded) return;
    QString verdict = engine::saveFileVerdict(result, platform::shownPath(request.path));
    if (const QString note = engine::saveLiveNote(result); !note.isEmpty())
        verdict += QStringLiteral("; ") + note;
    tellOutcome(verdict, result);
    switch (result.end) {
    case engine::SaveFileEnd::Saved:
    case engine::SaveFileEnd::Stopped:
    case engine::SaveFileEnd::Empty:
        return;
    case engine::SaveFileEnd::NotWritten:
        return services.dialogs.message(
            QStringLiteral("The file %1 could not be written: %2. Nothing was saved.")
                .arg(request.path, result.problem));
    case engine::SaveFileEnd::Refused:
        return services.dialogs.message(result.problem + QStringLiteral(" Nothing was read."));
    case engine::SaveFileEnd::Exists:
    case engine::SaveFileEnd::Doubtful:
    case engine::SaveFileEnd::Failed:
        break;
    }
    tellDoubts(services.dialogs,
               QStringLiteral("Nothing was saved: a reply may have been another frame's."), result,
               services.link.settings().replyMode);
}

// Asks for the program name, then starts the tool on the program's path without
// extension and does not wait for it.
void MainWindow::startTool(bool editor) {
    askProgramName();
    // An empty name still starts the tool, on the folder alone.
    const QString reason = services.launcher.startDetached(
        engine::toolPath(editor ? engine::Tool::Editor : engine::Tool::Compiler),
        platform::programFolder() + program);
    if (reason.isEmpty()) return;
    const QString what = editor ? QStringLiteral("editor") : QStringLiteral("compiler");
    services.dialogs.message(QStringLiteral("The %1 could not be started: %2.").arg(what, reason));
}

// Lets the operator pick a listing file in the program folder and takes its base
// name as the program name. Cancel changes nothing. Upload, verify and the
// listing read the program folder only: a file chosen elsewhere must not stand
// for a same-named one there without the operator knowing.
void MainWindow::openProgramFile() {
    QString folder = platform::programFolder();
    folder.chop(1); // the dialog is given the folder without its closing separator
    // The filter's name ("Applications" in Turkish) is the one operators know; kept.
    const auto chosen = services.dialogs.openFile(folder, QStringLiteral("Uygulamalar (*.stl)"));
    if (!chosen) return;
    const auto name = engine::programNameOfPath(*chosen);
    if (!name) {
        const QString fileName =
            chosen->mid(std::max(chosen->lastIndexOf(u'/'), chosen->lastIndexOf(u'\\')) + 1);
        services.dialogs.message(
            QStringLiteral("The file name %1 has no extension.").arg(fileName));
        return;
    }
    if (!platform::isInProgramFolder(*chosen) && !confirmOtherFolder(*chosen, *name)) return;
    setProgramName(*name);
}

// The note for a listing chosen outside the program folder; true when the
// operator takes the program folder's files of that name instead.
bool MainWindow::confirmOtherFolder(const QString& chosen, const QString& name) {
    const QString folder = platform::programFolder();
    const QString note =
        QStringLiteral("%1 is not in the program folder %2, and UPLOAD, VERIFY and the listing "
                       "read the program folder only.")
            .arg(chosen, folder);
    const QString listing = name + QStringLiteral(".stl");
    if (!platform::isInProgramFolder(folder + listing)) {
        services.dialogs.message(
            note + QStringLiteral(" It has no %1: copy the program's files there first. The "
                                  "program name stays as it was.")
                       .arg(listing));
        return false;
    }
    return services.dialogs.confirm(
        note + QStringLiteral(" It has a %1 of its own, which may not be the same program.")
                   .arg(listing),
        QStringLiteral("Use %1 from the program folder").arg(name));
}

} // namespace windows
