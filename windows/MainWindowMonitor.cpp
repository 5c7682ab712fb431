// The main window's MONITOR: the loop that draws on the monitor panel.

#include "engine/CommandVerdict.h"
#include "engine/Link.h"
#include "windows/MainWindow.h"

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
    const auto end = engine::runMonitor(services.monitor, services.link, services.panelKey,
                                        monitorPanel.displays(), steps());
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

} // namespace windows
