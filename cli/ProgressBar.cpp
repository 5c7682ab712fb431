/*
 * Draws transfer progress and carries it between processes. progressLine builds one bar line from
 * counts and time. ProgressBar picks one mode at construction: records for a parent parallel run,
 * a live line on a terminal, or nothing. update draws at most every redrawEveryMs unless the
 * transfer is complete, and finish draws the final count and ends the line. readProgressRecord
 * parses the "progress DONE TOTAL LABEL" records that draw writes.
 */
#include "cli/ProgressBar.h"

#include "cli/Console.h"
#include "engine/TimeLeft.h"
#include "platform/Terminal.h"

#include <algorithm>
#include <utility>

namespace cli {

namespace {
constexpr int barWidth = 24;
constexpr qint64 redrawEveryMs = 100;
} // namespace

QString progressLine(std::int64_t done, std::int64_t total, std::int64_t elapsedMs, int columns,
                     const QString& label) {
    // whole is at least 1, so a total of 0 divides safely; done 300 of 1200 gives 25%.
    const std::int64_t whole = std::max<std::int64_t>(total, 1);
    const std::int64_t part = std::clamp<std::int64_t>(done, 0, whole);
    const QString prefix = label.isEmpty() ? QString() : label + u' ';
    QString figures =
        QStringLiteral("%1%  %2/%3 bytes").arg(part * 100 / whole, 3).arg(done).arg(total);
    // No rate is shown until some time has passed and some bytes are done.
    if (elapsedMs <= 0 || done <= 0) {
        figures += QStringLiteral("  --- B/s");
    } else {
        const double perSecond =
            static_cast<double>(done) * 1000.0 / static_cast<double>(elapsedMs);
        // The rate is rounded to nearest: 1500 bytes in 2000 ms gives 750 B/s.
        figures += QStringLiteral("  %1 B/s").arg(static_cast<std::int64_t>(perSecond + 0.5));
    }
    // The window's words for the time left, from the same figures.
    if (const QString left = engine::timeLeftText(done, total, elapsedMs); !left.isEmpty())
        figures += QStringLiteral("  ") + left;
    // The last column stays free: writing into it wraps on some terminals.
    const qsizetype room =
        columns > 0 ? columns - 1 : prefix.size() + figures.size() + barWidth + 3;
    // The 3 is "[" and "] ". With 60 columns, a 10-character prefix and 40 of figures, room is 59
    // and the bar is 6 wide; below 5 the bar is dropped and the text is cut to room.
    const qsizetype width =
        std::min<qsizetype>(barWidth, room - prefix.size() - figures.size() - 3);
    if (width < 5) return (prefix + figures).left(room);
    // 25% of a 24-wide bar fills 6.
    const auto filled = static_cast<qsizetype>(part * width / whole);
    return prefix + QLatin1Char('[') + QString(filled, u'#') + QString(width - filled, u'.') +
           QStringLiteral("] ") + figures;
}

std::optional<ProgressRecord> readProgressRecord(const QString& line) {
    if (!line.startsWith(QChar(recordMark))) return std::nullopt;
    // The label is everything after the third field, rejoined, so spaces in a label survive; an
    // empty label still yields four fields.
    const QStringList fields = line.mid(1).split(u' ');
    if (fields.size() < 4 || fields[0] != QLatin1String("progress")) return std::nullopt;
    bool doneOk = false;
    bool totalOk = false;
    ProgressRecord record{fields[1].toLongLong(&doneOk), fields[2].toLongLong(&totalOk),
                          fields.mid(3).join(u' ')};
    if (!doneOk || !totalOk) return std::nullopt;
    return record;
}

// records and shown never both hold. A records-mode bar writes at once, so the parent learns the
// stage when it starts.
ProgressBar::ProgressBar(std::int64_t total, QString label)
    : records(platform::progressRecordsWanted()), shown(!records && platform::stderrIsTerminal()),
      columns(shown ? platform::stderrColumns() : 0), label(std::move(label)), total(total) {
    clock.start();
    if (records) draw();
}

ProgressBar::~ProgressBar() {
    if (drawn && shown) endLiveLine();
}

void ProgressBar::update(std::int64_t doneNow) {
    done = doneNow;
    if (!shown && !records) return;
    // A redraw per byte would cost more than the terminal is worth.
    if (drawn && clock.elapsed() - lastDrawMs < redrawEveryMs && done < total) return;
    draw();
}

void ProgressBar::draw() {
    lastDrawMs = clock.elapsed();
    if (records) {
        writeRecord(QStringLiteral("progress %1 %2 %3").arg(done).arg(total).arg(label));
        drawn = true;
        return;
    }
    writeLiveLine(progressLine(done, total, lastDrawMs, columns, label));
    drawn = true;
}

// Both modes are switched off after the final draw, so later updates return early.
void ProgressBar::finish(std::int64_t finalDone) {
    if (records) {
        done = finalDone;
        draw();
        records = false;
    }
    if (!shown) return;
    done = finalDone;
    draw();
    endLiveLine();
    shown = false;
}

} // namespace cli
