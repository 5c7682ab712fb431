#include "cli/ProgressBar.h"

#include "cli/Console.h"
#include "platform/Terminal.h"

#include <algorithm>

namespace cli {

namespace {
constexpr int barWidth = 24;
constexpr qint64 redrawEveryMs = 100;

QString minutesAndSeconds(std::int64_t seconds) {
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}
} // namespace

QString progressLine(std::int64_t done, std::int64_t total, std::int64_t elapsedMs) {
    const std::int64_t whole = std::max<std::int64_t>(total, 1);
    const std::int64_t part = std::clamp<std::int64_t>(done, 0, whole);
    const int filled = static_cast<int>(part * barWidth / whole);
    QString line =
        QLatin1Char('[') + QString(filled, u'#') + QString(barWidth - filled, u'.') +
        QStringLiteral("] %1%  %2/%3 bytes").arg(part * 100 / whole, 3).arg(done).arg(total);
    if (elapsedMs <= 0 || done <= 0) return line + QStringLiteral("  --- B/s  -:-- left");
    const double perSecond = static_cast<double>(done) * 1000.0 / static_cast<double>(elapsedMs);
    const auto left =
        static_cast<std::int64_t>(static_cast<double>(total - part) / perSecond + 0.5);
    return line + QStringLiteral("  %1 B/s  %2 left")
                      .arg(static_cast<std::int64_t>(perSecond + 0.5))
                      .arg(minutesAndSeconds(left));
}

ProgressBar::ProgressBar(std::int64_t total) : shown(platform::stderrIsTerminal()), total(total) {
    clock.start();
}

void ProgressBar::update(std::int64_t doneNow) {
    done = doneNow;
    if (!shown) return;
    // A redraw per byte would cost more than the terminal is worth.
    if (drawn && clock.elapsed() - lastDrawMs < redrawEveryMs && done < total) return;
    draw();
}

void ProgressBar::draw() {
    lastDrawMs = clock.elapsed();
    writeError(QLatin1Char('\r') + progressLine(done, total, lastDrawMs) +
               QStringLiteral("\x1b[K"));
    drawn = true;
}

void ProgressBar::finish() {
    if (!shown) return;
    draw();
    writeError(QStringLiteral("\n"));
    shown = false;
}

} // namespace cli
