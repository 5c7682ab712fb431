/*
 * Builds the text of the main window's status line from three held strings: the port (from
 * `showPort`), a transfer's progress, and the last verdict with its time and any notes. Each
 * setter stores its part and calls `refresh`, which joins the parts in that order. The run state
 * has its own right-aligned label and is set apart from the joined line.
 */
#include "windows/StatusLine.h"

#include "platform/PortList.h"
#include "windows/Placing.h"

#include <QLabel>
#include <QTime>

namespace windows {

namespace {
// The stable name of a local device where the system has one; else its device.
QString resolvedName(const platform::PortAddress& address) {
    // A gateway address is shown as typed; only local devices are looked up in the system's port
    // list, and the first entry with the same device and a non-empty stable name wins.
    if (address.isGateway()) return address.typed();
    for (const platform::SerialPortEntry& entry : platform::serialPorts())
        if (entry.device == address.device() && !entry.stableName.isEmpty())
            return entry.stableName;
    // No entry with a stable name: the device stands for itself, so `portStatus` then shows it
    // once.
    return address.device();
}

QString runStateText(RunState state) {
    switch (state) {
    case RunState::Run:
        return QStringLiteral("RUN");
    case RunState::Stop:
        return QStringLiteral("STOP");
    case RunState::Unknown:
        break;
    }
    // `Unknown` breaks out of the switch to here.
    return QStringLiteral("state unknown");
}
} // namespace

QString portStatus(const engine::LinkSettings& settings) {
    if (settings.port.isNone()) return QStringLiteral("no port");
    const QString typed = settings.port.typed();
    const QString resolved = resolvedName(settings.port);
    // Typed "x" resolving to stable name "y" at 115200 gives "x = y, 115200 bit/s"; when the two
    // are equal the name appears once.
    const QString where =
        resolved == typed ? typed : QStringLiteral("%1 = %2").arg(typed, resolved);
    return QStringLiteral("%1, %2 bit/s").arg(where, QString::number(settings.baud));
}

StatusLine::StatusLine(QWidget* window, int top)
    : line(new QLabel(window)), runState(new QLabel(window)) {
    applyLayout({
        {line, "StatusLine", nullptr, 120, top, 11160, 255},
        {runState, "RunState", nullptr, 11400, top, 1935, 255},
    });
    // A screen reader reads the text itself; what the line is, it hears beside it.
    line->setAccessibleDescription(QStringLiteral("Port and last command"));
    runState->setAccessibleDescription(QStringLiteral("PLC run state"));
    runState->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The label starts as "state unknown" until a command sets it.
    setRunState(RunState::Unknown);
}

void StatusLine::showPort(const engine::LinkSettings& settings) {
    port = portStatus(settings);
    refresh();
}

void StatusLine::showVerdict(const QString& text) {
    // An empty verdict leaves the previous one, with its time, in place.
    if (text.isEmpty()) return;
    verdict = QStringLiteral("%1 %2").arg(QTime::currentTime().toString(QStringLiteral("HH:mm:ss")),
                                          text);
    refresh();
}

void StatusLine::addNote(const QString& note) {
    // A note is joined by two spaces; with no verdict yet it stands alone, without a time.
    verdict = verdict.isEmpty() ? note : QStringLiteral("%1  %2").arg(verdict, note);
    refresh();
}

void StatusLine::setRunState(RunState now) {
    // Only the run-state label changes, so the joined line is not rebuilt.
    state = now;
    runState->setText(runStateText(now));
}

void StatusLine::showProgress(const QString& text) {
    progress = text;
    refresh();
}

void StatusLine::endProgress() {
    progress.clear();
    refresh();
}

void StatusLine::refresh() {
    // A command run in a transfer's yield still has its verdict seen beside it.
    QStringList parts{port};
    // The port part is kept even while empty; progress and verdict are dropped when empty, e.g.
    // "no port  |  Upload 50%".
    for (const QString* part : {&progress, &verdict})
        if (!part->isEmpty()) parts << *part;
    line->setText(parts.join(QStringLiteral("  |  ")));
}

} // namespace windows
