#pragma once

#include "engine/MonitorCycle.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <deque>
#include <utility>
#include <vector>

namespace windows {

// What the trend holds: one column per listing line with an operand, then
// one per watched operand read, one sample per completed monitor cycle, and
// the gaps where the monitor did not run, for the longest span it shows.
class TrendRecord {
  public:
    struct Column {
        int row = 0;          // on the page, or the watched operand's place in its list
        bool watched = false; // a watched operand, after the listing's lines
        QString name;         // the line number and the line's text, or the operand
        engine::MonitorSlots::Kind kind = engine::MonitorSlots::Kind::None;
    };
    struct Sample {
        QDateTime time;
        std::vector<std::int32_t> values; // one per column; none in a gap
        QString gap;                      // not empty: no values from `time` on, for this reason
        bool isGap() const { return !gap.isEmpty(); }
    };

    static constexpr qint64 heldMs = 10 * 60 * 1000;

    // Starts new series for the page's rows, named by their lines.
    void start(int firstLine, const QStringList& rows);
    void beginCycle();
    void add(const engine::MonitorValue& value);
    // A watched operand's value, read after the listing's rows; `name` is its text.
    void addWatched(const QString& name, const engine::MonitorValue& value);
    // A cycle's rows are all in; true when the columns changed (new series):
    // another page's lines, or another list of watched operands.
    bool endCycle(const QDateTime& at);
    // No values from `at` on, for `why` ("port lost", "paused"): the series
    // break there. None before the first cycle; in a gap already begun, the
    // later reason names it.
    void gap(const QDateTime& at, const QString& why);
    bool inGap() const { return !held.empty() && held.back().isGap(); }

    const std::vector<Column>& columns() const { return cols; }
    const std::deque<Sample>& samples() const { return held; }

    // A header row "time,<line number> <line text>,...,<operand>,...,gap" then a row per cycle:
    // the time with milliseconds and offset, each value as a signed number and
    // an empty gap field; a gap's row has no values and its reason as the gap.
    // The command line's recordings that ride through gaps write the same.
    QByteArray csv() const;

  private:
    QStringList names;
    std::vector<Column> cols;
    std::deque<Sample> held;
    std::vector<engine::MonitorValue> cycle;
    std::vector<std::pair<QString, engine::MonitorValue>> watchedCycle;
};

// The page row's line as the trend names it: "12 LDW 10".
QString lineName(int lineNumber, const QString& row);

} // namespace windows
