#pragma once

#include "engine/MonitorSession.h"
#include "engine/Outcome.h"
#include "engine/PanelKey.h"
#include "engine/Steps.h"

#include <QString>
#include <cstdint>
#include <vector>

namespace engine {
class Link;
}

namespace engine {

// A listing row's value as read, for faces that want numbers, not text.
struct MonitorValue {
    int row = 0;                                        // on the page, 0 to 19
    MonitorSlots::Kind kind = MonitorSlots::Kind::None; // None: no operand, or none readable
    std::int32_t number = 0;                            // bits 0 or 1, words sign-extended
};

// The value column as a face draws it.
class MonitorValuesListener {
  public:
    virtual ~MonitorValuesListener() = default;
    // Emptied at the start of each cycle (in either mode) and when stopped.
    virtual void valuesCleared() = 0;
    // A "PLC" cycle begins: the value column takes the width the session asks for.
    virtual void valuesBegin(bool wideColumn) = 0;
    // `row` is the text shown, `value` what it says.
    virtual void valueRow(const QString& row, const MonitorValue& value) = 0;
    // All rows of a "PLC" cycle are in.
    virtual void valuesEnd() = 0;
};

// The LCD box as a face draws it.
class MonitorLcdListener {
  public:
    virtual ~MonitorLcdListener() = default;
    // Emptied at the start of each cycle (in either mode) and when stopped.
    virtual void lcdCleared() = 0;
    // The LCD screen's text so far: its first row and CR LF, then both rows.
    virtual void lcdText(const QString& text) = 0;
};

// A watch table: its operands' values, read after the listing's rows.
class MonitorWatchListener {
  public:
    virtual ~MonitorWatchListener() = default;
    // When stopped: nothing shown is current any more.
    virtual void watchCleared() = 0;
    // The operands this cycle reads, as they were when it began.
    virtual void watchBegin(const std::vector<Operand>& operands) = 0;
    // Operand `index` of those, its text and value (kind None: not readable).
    virtual void watchValue(int index, const QString& row, const MonitorValue& value) = 0;
    virtual void watchEnd() = 0;
};

// What a face draws the monitor on; a face without one of the displays leaves it null.
struct MonitorDisplays {
    MonitorValuesListener* values = nullptr;
    MonitorLcdListener* lcd = nullptr;
    MonitorWatchListener* watch = nullptr;
};

// At most this many watched operands are read in a cycle.
constexpr int mostWatched = 20;

// How the monitor loop ended.
enum class MonitorEnd {
    Stopped,    // the session was stopped; both displays are emptied
    LinkGaveUp, // the session has stopped, and what was read stays shown
    OwnerGone,  // the steps said stop: nothing more is drawn
};

// The monitor loop: polls the listing's slots and then the watched operands
// ("PLC") or one LCD screen once per cycle, yielding once at the top of each cycle, until the
// session is stopped, the link gives up or the steps say stop. A stop during the yield lets that
// cycle run; the next one only clears the displays. The panel key rides in
// every LCD read.
// How the loop ended, and how many values it showed from replies that may be
// another frame's.
struct MonitorResult : LinkOutcome {
    MonitorEnd end = MonitorEnd::Stopped;
};
MonitorResult runMonitor(MonitorSession& session, engine::Link& link,
                         const engine::PanelKey& panelKey, const MonitorDisplays& displays,
                         const Steps& steps);

// Word and double-word rows: decimal, or "H" and upper-case hexadecimal.
QString formatWord(std::int16_t value, bool hex);
QString formatDoubleWord(std::int32_t value, bool hex);
// The row the value column shows for a value: "0"/"1", a number, or "-".
QString formatValue(const MonitorValue& value, bool hex);

// First address of the LCD screens 1 to 4.
constexpr int lcdScreenAddress[4] = {0x3B70, 0x3B90, 0x3BB0, 0x3BD0};

} // namespace engine
