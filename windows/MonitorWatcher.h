#pragma once

#include "engine/MonitorCycle.h"

#include <QStringList>

namespace windows {

// A window that follows the monitor beside the main window: the values each
// cycle reports, the watched operands' after them, the listing page they belong
// to, and each start and break-off of the monitor.
class MonitorWatcher : public engine::MonitorValuesListener, public engine::MonitorWatchListener {
  public:
    // The page on show: the number of its first line and its rows as listed.
    virtual void pageShown(int firstLine, const QStringList& rows) = 0;
    // MONITOR pressed: a new run, or after a lost link the old one going on.
    virtual void monitorStarted() = 0;
    // The link gave up and the monitor stopped without STOP-M; `why` says how.
    virtual void linkGaveUp(const engine::LinkOutcome& why) = 0;
    // The monitor runs no cycle until a dialog open over the windows is closed.
    virtual void monitorPaused() = 0;
};

} // namespace windows
