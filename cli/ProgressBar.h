#pragma once

#include <QElapsedTimer>
#include <QString>
#include <cstdint>
#include <optional>

namespace cli {

// The progress line of a transfer: bar, percent, bytes, rate and time left (in
// engine::timeLeftText's words), within columns - 1 characters (0: no limit): the
// bar shrinks, then goes, then the line is cut. elapsedMs 0: no rate yet. A label goes first, so
// that two bars of one command tell which stage each is.
QString progressLine(std::int64_t done, std::int64_t total, std::int64_t elapsedMs, int columns = 0,
                     const QString& label = {});

// Where a transfer stands, as a child of a parallel run tells its parent.
struct ProgressRecord {
    std::int64_t done = 0;
    std::int64_t total = 0;
    QString label;
};
// The record a line of a child's standard error holds; nullopt for any other line.
std::optional<ProgressRecord> readProgressRecord(const QString& line);

// Draws progressLine on standard error in place, only when it is a terminal:
// into a pipe or a file a transfer prints no bar. A message printed meanwhile
// takes the line first (see Console). Under a parallel run (see
// platform::progressRecordsWanted) it writes records for the parent instead,
// as often as it would redraw.
class ProgressBar {
  public:
    explicit ProgressBar(std::int64_t total, QString label = {});
    ~ProgressBar();
    void update(std::int64_t done);
    // The final count drawn for good and the line ended, before the summary;
    // nothing is drawn after it.
    void finish(std::int64_t finalDone);

  private:
    void draw();
    bool records;
    bool shown;
    bool drawn = false;
    int columns;
    QString label;
    std::int64_t total;
    std::int64_t done = 0;
    qint64 lastDrawMs = 0;
    QElapsedTimer clock;
};

} // namespace cli
