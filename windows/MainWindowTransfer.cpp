// The main window's program-file commands: UPLOAD, VERIFY, PC ++, EDITOR,
// COMPILE and Open File.

#include "engine/Link.h"
#include "engine/ProgramFiles.h"
#include "engine/ReplyDelay.h"
#include "platform/Dialogs.h"
#include "platform/Launcher.h"
#include "platform/Places.h"
#include "windows/DialogLinkListener.h"
#include "windows/MainWindow.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>

namespace windows {

void MainWindow::setProgramName(const QString& name) {
    program = name;
    programNameBox->setText(name);
}

// The "FILE NAME" prompt with the current name as default; the answer is stored
// as typed, and a cancelled prompt stores "".
void MainWindow::askProgramName() {
    const auto answer = services.dialogs.input(QStringLiteral("FILE NAME"), program);
    setProgramName(answer.value_or(QString()));
}

namespace {
// Marks a transfer as running for its length, also when it ends early.
class RunningTransfer {
  public:
    RunningTransfer(QString& running, const QString& command) : running(running) {
        running = command;
    }
    ~RunningTransfer() { running.clear(); }

  private:
    QString& running;
};
} // namespace

bool MainWindow::transferMayStart(const QString& command) {
    if (runningTransfer.isEmpty()) {
        transferNote->clear();
        return true;
    }
    // A note, not a box: a box would hold up the running transfer.
    transferNote->setText(
        QStringLiteral("%1 was not started: %2 is running.").arg(command, runningTransfer));
    return false;
}

void MainWindow::uploadProgram() {
    if (!transferMayStart(QStringLiteral("UPLOAD"))) return;
    if (!askForPortIfNone()) return;
    askProgramName();
    // The option group and "512 DW" count as they are now, whatever happens meanwhile.
    const engine::MemoryArea area = engine::uploadArea(selectedArea(), dw512Check->isChecked());
    const engine::Image image = engine::loadImage(services.files, program, area);
    if (!image.ok()) {
        services.dialogs.message(image.problem + QStringLiteral(" Nothing was sent to the PLC."));
        return;
    }
    const auto result = [&] {
        const RunningTransfer running(runningTransfer, QStringLiteral("UPLOAD"));
        return engine::upload(services.link, image, area, *this, steps());
    }();
    if (result.end == engine::TransferEnd::Done)
        tellDoubts(services.dialogs,
                   QStringLiteral("The program may not have reached the PLC whole: acknowledges "
                                  "may be other frames'. Verify it."),
                   result);
}

// Shown as the block goes out: a failure told meanwhile names the same figure.
void MainWindow::sendingBlock(std::int32_t offset) {
    progressBox->setText(QString::number(offset));
}

void MainWindow::verifyProgram() {
    if (!transferMayStart(QStringLiteral("VERIFY"))) return;
    if (!askForPortIfNone()) return;
    askProgramName();
    const engine::MemoryArea area = engine::programArea(dw512Check->isChecked());
    addressList->clear();
    computerList->clear();
    plcList->clear();
    const engine::Image image = engine::loadImage(services.files, program, area);
    if (!image.ok()) {
        services.dialogs.message(image.problem + QStringLiteral(" Nothing was compared."));
        return;
    }
    const auto result = [&] {
        const RunningTransfer running(runningTransfer, QStringLiteral("VERIFY"));
        return engine::verify(services.link, image, area, *this, steps());
    }();
    if (result.end == engine::VerifyEnd::Stopped) return;
    // The verdicts as operators know them, "Dont" included.
    const QString verdict = result.end == engine::VerifyEnd::Verified
                                ? QStringLiteral("Program Verify")
                                : QStringLiteral("Program Dont Verify");
    services.dialogs.message(verdict, engine::outcomeWords(result, engine::SettingWords{}));
}

void MainWindow::difference(std::int32_t offset, std::uint8_t computer, std::uint8_t plc) {
    addressList->addItem(QString::number(offset));
    computerList->addItem(QString::number(computer));
    plcList->addItem(QString::number(plc));
}

void MainWindow::byteCompared(std::int32_t offset) {
    progressBox->setText(QString::number(offset));
}

void MainWindow::raiseReplyDelay() {
    replyDelayBox->setText(engine::raisedReplyDelay(replyDelayBox->text()));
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
