#pragma once

#include "engine/MonitorSession.h"
#include "engine/PanelKey.h"
#include "engine/Steps.h"

#include <QString>
#include <cstdint>

namespace engine {
class Link;
}

namespace engine {

// What the monitor shows, as a face draws it: the value column and the LCD box.
class MonitorListener {
  public:
    virtual ~MonitorListener() = default;
    // Both displays emptied: at the start of each cycle and when stopped.
    virtual void cleared() = 0;
    // A "PLC" cycle begins: the value column takes the width the session asks for.
    virtual void valuesBegin(bool wide) = 0;
    virtual void valueRow(const QString& row) = 0;
    // All rows of a "PLC" cycle are in.
    virtual void valuesEnd() = 0;
    // The LCD screen's text so far: its first row and CR LF, then both rows.
    virtual void lcdText(const QString& text) = 0;
    // The link gave up: the monitor has stopped, and what was read stays shown.
    virtual void stoppedByFailure() = 0;
};

// The monitor loop: polls the listing's slots ("PLC") or one LCD screen once per
// cycle, yielding once at the top of each cycle, until the session is stopped,
// the link gives up or the steps say stop. A stop during the yield lets that
// cycle run; the next one only clears the displays. The panel key rides in
// every LCD read.
struct MonitorResult {
    int doubtfulReplies = 0; // values shown from replies that may be another frame's
};
MonitorResult runMonitor(MonitorSession& session, engine::Link& link,
                         const engine::PanelKey& panelKey, MonitorListener& listener,
                         const Steps& steps);

// Word and double-word rows: decimal, or "H" and upper-case hexadecimal.
QString formatWord(std::int16_t value, bool hex);
QString formatDoubleWord(std::int32_t value, bool hex);

// First address of the LCD screens 1 to 4.
constexpr int lcdScreenAddress[4] = {0x3B70, 0x3B90, 0x3BB0, 0x3BD0};

} // namespace engine
