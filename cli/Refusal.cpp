/*
 * Reads whole numbers typed on the command line, decimal with an optional minus or hex after 0x,
 * and numberIn refuses, through the given Refusal, text that is no number or lies outside [low,
 * high].
 */
#include "cli/Refusal.h"

namespace cli {

std::optional<qint64> wholeNumber(const QString& text) {
    const bool hex = text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive);
    const QString digits = hex ? text.mid(2) : text;
    // A minus is allowed only in decimal, so "0x-5" is no number.
    const qsizetype first = !hex && digits.startsWith(u'-') ? 1 : 0;
    // Empty text, a lone "-" or a bare "0x" is no number.
    if (digits.size() == first) return std::nullopt;
    for (qsizetype i = first; i < digits.size(); ++i) {
        const char16_t c = digits.at(i).unicode();
        const bool digit = c >= u'0' && c <= u'9';
        const bool hexLetter = (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
        if (!digit && !(hex && hexLetter)) return std::nullopt;
    }
    // Too long for any range here: out of range rather than no number.
    if (digits.size() - first > 12) return first ? -(qint64{1} << 50) : qint64{1} << 50;
    return digits.toLongLong(nullptr, hex ? 16 : 10);
}

std::optional<qint64> numberIn(const QString& text, qint64 low, qint64 high, const QString& what,
                               const QString& range, Refusal& refusal) {
    const auto value = wholeNumber(text);
    if (!value) {
        refusal.refuse(
            QStringLiteral("%1 '%2' is not a number (decimal, or hex with 0x)").arg(what, text));
        return std::nullopt;
    }
    if (*value < low || *value > high) {
        refusal.refuse(QStringLiteral("%1 %2 is outside %3").arg(what, text, range));
        return std::nullopt;
    }
    return value;
}

} // namespace cli
