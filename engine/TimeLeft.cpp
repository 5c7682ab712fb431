/*
 * Turns a transfer's done and total counts and its elapsed time into progress words. msLeft
 * projects the remaining time from the average pace so far. timeLeftText, percentDone and
 * bytesOfTotalText each turn the counts into one phrase, and progressText joins them. Counts are
 * first held inside 0..total, so figures out of range never give negative times or percents over
 * 100.
 */
#include "engine/TimeLeft.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

namespace engine {

namespace {
std::int64_t heldInside(std::int64_t done, std::int64_t total) {
    // A negative total is treated as 0, so the clamp never gets a lower bound above its upper
    // bound.
    return std::clamp<std::int64_t>(done, 0, std::max<std::int64_t>(total, 0));
}

QString grouped(std::int64_t figure) {
    // A fixed US English locale groups the figures as "23,552" whatever the system's locale is.
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(qint64{figure});
}

// More than a year is no estimate anyone waits for; it also keeps the figures in range.
constexpr double longestMs = 366.0 * 24 * 3600 * 1000;
} // namespace

std::optional<std::int64_t> msLeft(std::int64_t done, std::int64_t total, std::int64_t elapsedMs) {
    const std::int64_t part = heldInside(done, total);
    // With a total of 0 or less, part is 0, and that counts as all done.
    if (part >= total) return 0;
    if (part < paceKnownAfterItems || elapsedMs < paceKnownAfterMs) return std::nullopt;
    // Remaining items times the average time per item: 100 of 1,000 done in 5,000 ms leaves 900 ×
    // 50 = 45,000 ms.
    const double left = static_cast<double>(total - part) * static_cast<double>(elapsedMs) /
                        static_cast<double>(part);
    return static_cast<std::int64_t>(std::ceil(std::min(left, longestMs)));
}

QString timeLeftText(std::int64_t done, std::int64_t total, std::int64_t elapsedMs) {
    const auto left = msLeft(done, total, elapsedMs);
    if (!left) return QStringLiteral("time left not known yet");
    if (*left == 0) return {};
    // Seconds round up: 45,000 ms gives 45 s, and 59,500 ms becomes 60 s, which falls through to
    // the minutes.
    const std::int64_t seconds = std::max<std::int64_t>((*left + 999) / 1000, 1);
    if (seconds < 60) return QStringLiteral("about %1 s left").arg(seconds);
    // Minutes round to the nearest: 89 s gives 1 min, 90 s gives 2, and 3,570 s reaches 60 and
    // reads "about 1 h left".
    const std::int64_t minutes = (seconds + 30) / 60;
    if (minutes < 60) return QStringLiteral("about %1 min left").arg(minutes);
    if (minutes % 60 == 0) return QStringLiteral("about %1 h left").arg(minutes / 60);
    return QStringLiteral("about %1 h %2 min left").arg(minutes / 60).arg(minutes % 60);
}

int percentDone(std::int64_t done, std::int64_t total) {
    if (total <= 0) return 100;
    // Integer division rounds down, so 999 of 1,000 shows 99%.
    return static_cast<int>(heldInside(done, total) * 100 / total);
}

QString bytesOfTotalText(std::int64_t done, std::int64_t total) {
    const std::int64_t whole = std::max<std::int64_t>(total, 0);
    return QStringLiteral("%1 of %2 bytes").arg(grouped(heldInside(done, whole)), grouped(whole));
}

QString percentAndTimeLeftText(std::int64_t done, std::int64_t total, std::int64_t elapsedMs) {
    QString text = QString::number(percentDone(done, total)) + u'%';
    if (const QString left = timeLeftText(done, total, elapsedMs); !left.isEmpty())
        text += QStringLiteral(", ") + left;
    return text;
}

QString progressText(std::int64_t done, std::int64_t total, std::int64_t elapsedMs) {
    return QStringLiteral("%1, %2").arg(bytesOfTotalText(done, total),
                                        percentAndTimeLeftText(done, total, elapsedMs));
}

} // namespace engine
