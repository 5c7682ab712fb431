#pragma once

#include "engine/MonitorCycle.h"

namespace platform {
class Sleeper;
} // namespace platform

namespace engine {

// What a monitor that rides through a lost link says of its gaps.
class MonitorGapListener {
  public:
    virtual ~MonitorGapListener() = default;
    // The link gave up: told once per gap, after the link's own failure message,
    // with how the exchange that ended the cycle ended.
    virtual void gapBegan(const LinkOutcome& why) = 0;
    // The first whole cycle since the gap began is in: told before its valuesEnd.
    virtual void gapEnded() = 0;
};

// How long a monitor waits after a try that found no controller.
constexpr int monitorRetryMs = 2000;

// runMonitor on the listing's values ("PLC"), but a link that gives up (port
// lost, no reply, a wrong one) does not end it: the cycle it broke is dropped,
// the gap told, and a fresh cycle tried every retryMs, each try a command of its
// own, so that a lost port is opened again. A cycle in which any read failed is
// dropped too, and begins a gap. The link's listener hears the one failure that
// begins a gap: the rest of that cycle and the tries fail quietly. Ends as runMonitor does when
// the session is stopped or the steps say stop (the wait between tries too:
// `sleeper` ends it early on Ctrl-C). The result counts the doubt of every try.
MonitorResult runMonitorThroughGaps(MonitorSession& session, Link& link,
                                    MonitorValuesListener& values, const Steps& steps,
                                    MonitorGapListener& gaps, platform::Sleeper& sleeper,
                                    int retryMs = monitorRetryMs);

} // namespace engine
