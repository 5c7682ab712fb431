#pragma once

#include <QElapsedTimer>
#include <QString>
#include <cstdint>

namespace cli {

// The progress line of a transfer: percent, bytes, rate and time left.
// elapsedMs 0: no rate yet.
QString progressLine(std::int64_t done, std::int64_t total, std::int64_t elapsedMs);

// Draws progressLine on standard error in place, only when it is a terminal:
// into a pipe or a file a transfer prints no bar.
class ProgressBar {
  public:
    explicit ProgressBar(std::int64_t total);
    void update(std::int64_t done);
    // The last state drawn for good and the line ended, before anything else is printed.
    void finish();

  private:
    void draw();
    bool shown;
    bool drawn = false;
    std::int64_t total;
    std::int64_t done = 0;
    qint64 lastDrawMs = 0;
    QElapsedTimer clock;
};

} // namespace cli
