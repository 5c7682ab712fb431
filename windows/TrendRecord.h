#pragma once

#include "engine/MonitorCycle.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <deque>
#include <vector>

namespace windows {

// What the trend holds: one column per listing line with an operand, and one
// sample per completed monitor cycle, for the longest span it shows.
class TrendRecord {
  public:
    struct Column {
        int row = 0;
        QString name; // the line number and the line's text
        engine::MonitorSlots::Kind kind = engine::MonitorSlots::Kind::None;
    };
    struct Sample {
        QDateTime time;
        std::vector<std::int32_t> values; // one per column
    };

    static constexpr qint64 heldMs = 10 * 60 * 1000;

    // Starts new series for the page's rows, named by their lines.
    void start(int firstLine, const QStringList& rows);
    void beginCycle();
    void add(const engine::MonitorValue& value);
    // A cycle's rows are all in; true when the columns changed (new series).
    bool endCycle(const QDateTime& at);

    const std::vector<Column>& columns() const { return cols; }
    const std::deque<Sample>& samples() const { return held; }

    // A header row "time,<line number> <line text>,..." then a row per cycle:
    // the time with milliseconds and offset, and each value as a signed number.
    QByteArray csv() const;

  private:
    QStringList names;
    std::vector<Column> cols;
    std::deque<Sample> held;
    std::vector<engine::MonitorValue> cycle;
};

// The page row's line as the trend names it: "12 LDW 10".
QString lineName(int lineNumber, const QString& row);

} // namespace windows
