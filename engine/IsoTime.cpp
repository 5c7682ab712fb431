/*
 * Formats a time with milliseconds and a numeric UTC offset.
 */
#include "engine/IsoTime.h"

namespace engine {

QString isoTime(const QDateTime& at) {
    const int offset = at.offsetFromUtc();
    // An offset of -19800 seconds gives 330 minutes and so "-05:30".
    const int minutes = (offset < 0 ? -offset : offset) / 60;
    return at.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) +
           QStringLiteral("%1%2:%3")
               .arg(QChar(offset < 0 ? u'-' : u'+'))
               .arg(minutes / 60, 2, 10, QLatin1Char('0'))
               .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

} // namespace engine
