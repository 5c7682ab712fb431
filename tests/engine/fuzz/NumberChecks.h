#pragma once

#include "engine/TextNumber.h"

#include <QRegularExpression>
#include <cmath>
#include <string>

namespace numbercheck {

inline bool isBlank(QChar c) {
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

// What must hold for a rounded value r of x: a whole number, no more than a half
// away, and even when exactly a half away.
inline std::string checkRounding(double x) {
    if (!std::isfinite(x)) return {};
    const double r = engine::roundHalfEven(x);
    if (std::floor(r) != r) return "rounded to a fraction";
    const double away = std::fabs(r - x);
    if (away > 0.5) return "rounded more than a half away";
    if (away == 0.5 && std::fmod(r, 2.0) != 0.0) return "a half rounded to an odd number";
    return {};
}

// What must hold for any text the operator types, with junk after it. Returns an
// empty string, or what went wrong.
inline std::string checkNumberText(const QString& text, const QString& junk) {
    const double value = engine::leadingNumber(text);
    if (!std::isfinite(value)) return "a number that is not finite";

    // Blanks anywhere are ignored.
    QString packed;
    for (QChar c : text)
        if (!isBlank(c)) packed += c;
    if (engine::leadingNumber(packed) != value) return "blanks changed the number";

    // Nothing after a character that can't go on a number counts.
    const QString tail = QStringLiteral("x") + junk;
    if (engine::leadingNumber(text + tail) != value) return "junk after the number changed it";

    // A sign in front of an unsigned number.
    if (!packed.isEmpty() && (packed.front().isDigit() || packed.front() == u'.') &&
        packed.front().unicode() < 128) {
        if (engine::leadingNumber(QStringLiteral("-") + text) != -value) return "minus not negated";
        if (engine::leadingNumber(QStringLiteral("+") + text) != value) return "plus changed it";
    }

    // Where the packed text is one plain decimal number, it reads as Qt reads it.
    static const QRegularExpression plain(
        QStringLiteral("^[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eEdD][+-]?[0-9]{1,6})?$"));
    if (plain.match(packed).hasMatch()) {
        QString asQt = packed;
        asQt.replace(QLatin1Char('d'), QLatin1Char('e'))
            .replace(QLatin1Char('D'), QLatin1Char('e'));
        bool ok = false;
        const double expected = asQt.toDouble(&ok);
        if (ok && std::isfinite(expected) && expected != value)
            return "a plain number read otherwise than Qt reads it";
    }

    if (std::string fault = checkRounding(value); !fault.empty()) return fault;

    const int delay = engine::parseReplyDelay(text);
    if (delay < 0 || delay > engine::maxReplyDelayMs) return "a reply delay out of range";
    if (engine::parseReplyDelay(text + tail) != delay) return "junk changed the reply delay";
    return {};
}

} // namespace numbercheck
