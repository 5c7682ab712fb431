#include "monitor/MonitorHandlers.h"

#include "console/Console.h"
#include "console/ProgramState.h"
#include "console/Tamsel.h"
#include "monitor/Listing.h"
#include "monitor/Monitor.h"

#include <QPushButton>

namespace monitor {

void Command6_Click(Console& c) {
    c.state.monitorRunning = !c.state.monitorRunning;
    c.window.Command6->setText(c.state.monitorRunning ? QStringLiteral("STOP-M")
                                                      : QStringLiteral("MONITOR"));
    // When stopping, this only clears the displays; a loop already running
    // ends at its next cycle.
    runMonitor(c);
}

void Form_KeyUp(Console& c, int keyCode) {
    listingKey(c, keyCode);
}

void List7_Click(Console& c) {
    c.state.wideValueColumn = !c.state.wideValueColumn;
}

void List9_MouseUp(Console& c) {
    c.state.hexDisplay = !c.state.hexDisplay;
}

} // namespace monitor
