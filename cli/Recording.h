#pragma once

#include "engine/MonitorCycle.h"
#include "engine/MonitorSlots.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace cli {

// A slot polled: a column of a recording.
struct RecordedLine {
    int slot;
    // The CSV header's name ("12 LDW 10": a listing line's number and its text,
    // trimmed; "W 12": an operand) and the JSON key ("12", "W 12").
    QString column;
    QString key;
    engine::MonitorSlots::Kind kind;
};

// The lines of a page with an operand. rows are the page's listing rows,
// the first one being line firstLine.
std::vector<RecordedLine> recordedLines(const QStringList& rows, int firstLine,
                                        const engine::MonitorSlots& pageSlots);

// A line's value in one cycle; none when the monitor could not read it.
using CycleValues = std::vector<std::optional<qint64>>; // by slot

// The values of a cycle as the monitor read them, by row: never its shown text.
CycleValues cycleValues(const std::vector<engine::MonitorValue>& read);

// 2026-05-04T10:15:30.125+02:00
QString isoTime(const QDateTime& at);

// One recording of the monitor: a record per cycle, in CSV or JSON lines, each
// handed whole to the writer. The writer says whether it took it. A recording
// that rides through a lost link has gap records too: in CSV a last column
// "gap", empty in a cycle's row and saying why in a gap's.
class Recording {
  public:
    enum class Format { Csv, JsonLines };
    Recording(Format format, std::vector<RecordedLine> lines, bool hex, bool gaps,
              std::function<bool(const QByteArray&)> write);

    bool writeHeader();
    bool writeCycle(const QDateTime& at, const CycleValues& values);
    // No values from `at` on, for the reason given: "port lost".
    bool writeGap(const QDateTime& at, const QString& why);

  private:
    QString shown(const RecordedLine& line, qint64 number) const;

    Format format;
    std::vector<RecordedLine> lines;
    bool hex;
    bool gaps;
    std::function<bool(const QByteArray&)> write;
};

} // namespace cli
