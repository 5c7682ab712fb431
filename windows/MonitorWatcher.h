#pragma once

#include "engine/MonitorCycle.h"

#include <QStringList>

namespace windows {

// A window that follows the monitor beside the main window: the values each
// cycle reports, the listing page they belong to, and each start of the monitor.
class MonitorWatcher : public engine::MonitorValuesListener {
  public:
    // The page on show: the number of its first line and its rows as listed.
    virtual void pageShown(int firstLine, const QStringList& rows) = 0;
    // MONITOR pressed: what follows is a new run.
    virtual void monitorStarted() = 0;
};

} // namespace windows
