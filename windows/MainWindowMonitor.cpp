// The main window's MONITOR: the loop that draws on the monitor panel.

#include "engine/CommandVerdict.h"
#include "engine/Link.h"
#include "engine/ModifyText.h"
#include "engine/SlotOperand.h"
#include "platform/Dialogs.h"
#include "windows/MainWindow.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QPushButton>

namespace windows {

void MainWindow::toggleMonitor() {
    auto& session = services.monitor;
    if (!session.running) {
        const Nesting how = nesting(Command::Monitor);
        if (how == Nesting::Refused) return;
        if (!portPanel.askIfNone()) return;
        if (how == Nesting::JoinsRunning) {
            // STOP-M was clicked in this loop's yield: the loop below goes on at
            // its next cycle, and a second one here would tell its failures again.
            session.running = true;
            monitorPanel.monitorStarted();
            monitorButton->setText(QStringLiteral("STOP-M"));
            return;
        }
    }
    session.running = !session.running;
    if (session.running) monitorPanel.monitorStarted();
    monitorButton->setText(session.running ? QStringLiteral("STOP-M") : QStringLiteral("MONITOR"));
    // When stopping, this only clears the displays; a loop already running
    // finishes its cycle and ends at the top of the next one.
    runMonitorLoop();
}

void MainWindow::runMonitorLoop() {
    const auto mark = running.mark(Command::Monitor);
    // Writes asked for while the monitor runs go out here, between two cycles,
    // never inside one's exchanges.
    engine::Steps between = steps();
    between.yield = [this] {
        QCoreApplication::processEvents();
        writeWaiting();
    };
    const auto end = engine::runMonitor(services.monitor, services.link, services.panelKey,
                                        monitorPanel.displays(), between);
    writeWaiting();
    if (end.end == engine::MonitorEnd::LinkGaveUp) {
        monitorButton->setText(QStringLiteral("MONITOR"));
        monitorPanel.linkGaveUp(end);
        // A port lost under the monitor leaves the run state unknown, as after any command.
        if (!unloaded) tellOutcome(engine::gaveUpVerdict(QStringLiteral("MONITOR"), end), end);
    }
}

// After a lost link, MONITOR again: the line no longer says the link is lost once
// the controller's values come in.
void MainWindow::monitorAnswersAgain() {
    if (!unloaded) statusLine.showVerdict(QStringLiteral("MONITOR: the controller answers again"));
}

bool MainWindow::dw512() const {
    return dw512Check->isChecked();
}

// A value row of the monitor: the operand its listing row reads.
void MainWindow::modifyRow(int row, const QString& shown) {
    const auto operand = engine::slotOperand(services.monitor.pageSlots, row, dw512());
    if (!operand) {
        statusLine.showVerdict(QStringLiteral("This row's operand can't be written from here."));
        return;
    }
    modifyOperand(*operand, shown);
}

void MainWindow::modifyOperand(const engine::Operand& operand, const QString& shown) {
    if (unloaded) return;
    const QString name = operand.text();
    // Only the monitor lets a write in: a transfer works on the memory it would change.
    const NestingVerdict verdict = running.verdictFor(Command::Save);
    if (verdict.nesting == Nesting::Refused) {
        statusLine.showVerdict(QStringLiteral("%1 was not written: %2 is running.")
                                   .arg(name, commandName(*verdict.by)));
        return;
    }
    const bool layout = dw512();
    if (const QString why = engine::modifyOperandProblem(operand, layout); !why.isEmpty()) {
        services.dialogs.message(QStringLiteral("%1. Nothing was sent to the PLC.").arg(why));
        return;
    }
    if (!portPanel.askIfNone()) return;
    const auto typed =
        services.dialogs.input(QStringLiteral("New value for %1").arg(name), shown.trimmed());
    if (!typed) return;
    const engine::ModifyValueParse value = engine::parseModifyValue(*typed, operand);
    if (!value.ok()) {
        services.dialogs.message(
            QStringLiteral("%1. Nothing was sent to the PLC.").arg(value.problem));
        return;
    }
    // Only a STOP acknowledged beyond doubt says the program can't change the
    // neighbours between their read and their write.
    if (statusLine.knownRunState() != RunState::Stop &&
        !services.dialogs.confirm(QStringLiteral("The PLC may be running. %1 = %2: %3. Write it?")
                                      .arg(name)
                                      .arg(value.value)
                                      .arg(engine::modifyNeighboursText(operand, layout)),
                                  QStringLiteral("Write")))
        return;
    const engine::ModifyRequest request{operand, layout, value.value, {}};
    if (running.verdictFor(Command::Monitor).nesting == Nesting::JoinsRunning) {
        waitingWrites.push_back(request);
        statusLine.showVerdict(
            QStringLiteral("%1 is written between two monitor cycles").arg(name));
        return;
    }
    writeOperand(request);
}

void MainWindow::writeWaiting() {
    while (!waitingWrites.empty() && !unloaded) {
        const engine::ModifyRequest request = waitingWrites.front();
        waitingWrites.erase(waitingWrites.begin());
        writeOperand(request);
    }
}

// No yield inside: nothing else reaches the block between its read and its write.
void MainWindow::writeOperand(const engine::ModifyRequest& request) {
    const engine::ModifyResult result =
        engine::modifyOperand(services.link, request, {{}, [this] { return unloaded; }});
    if (unloaded) return;
    const QStringList lines = engine::modifyVerdict(result);
    const QString verdict = lines.value(0);
    tellOutcome(verdict, result);
    if (lines.size() > 1) services.dialogs.message(lines.join(u'\n'));
    keep(result.entry);
}

} // namespace windows
