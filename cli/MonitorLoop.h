#pragma once

#include "cli/Invocation.h"
#include "cli/Recording.h"
#include "engine/MonitorCycle.h"
#include "engine/MonitorSession.h"

#include <QDateTime>
#include <QStringList>
#include <vector>

// The polling loop monitor and watch share: the port, --every's pace,
// --cycles, the recordings and --reconnect's gaps.
namespace cli {

// What a polling command prints of each whole cycle.
class CycleShow {
  public:
    virtual ~CycleShow() = default;
    // The cycle's values by slot, as text (formatValue) and as read.
    virtual void show(const QDateTime& began, const QStringList& shown,
                      const std::vector<engine::MonitorValue>& read) = 0;
    // Lines were written under the last cycle shown (a gap said).
    virtual void afresh() {}
};

// What the loop polls and records.
struct PollPlan {
    std::vector<RecordedLine> recorded; // the recordings' columns
    // Files the recordings may not be, beyond the port and the trace.
    QStringList readFiles;
    // Files the trace may not be, beyond the recordings.
    QStringList traceRefuses;
};

// Checks the recordings' files, opens the port and polls the session's slots
// once per cycle until --cycles, Ctrl-C, a lost recording or (without
// --reconnect) a link that gives up. A recording on standard output takes the
// place of `show`. The exit code.
int runPolling(const Invocation& inv, engine::MonitorSession& session, const PollPlan& plan,
               CycleShow& show);

} // namespace cli
