/*
 * Turns a technician's typed operand into an Operand, or into a refusal that carries a default
 * Operand and a non-empty problem phrase. parseOperand trims the text and picks a path. A leading
 * digit sends it to parseAddress, which reads a raw hex address with a width. Otherwise the
 * leading ASCII letters name an area, and parseNumbered reads the rest as a word or bit number.
 * That number is checked against the area's extent for the "512 DW" setting and becomes an address
 * of base + stride * n. Numbers saturate at tooLarge, so an overlong number is refused as too
 * large. Operand::text writes the result back in the one canonical form.
 */
#include "engine/Operand.h"

#include <algorithm>

namespace engine {

namespace {

struct Width {
    const char* word;
    OperandKind kind;
    int bytes;
};
// Shared both ways. parseAddress maps a typed width word to its kind and byte count, and
// Operand::text maps a kind back to its word; each kind appears once.
constexpr Width widths[] = {{"byte", OperandKind::Byte, 1},
                            {"word", OperandKind::Word, 2},
                            {"dword", OperandKind::DoubleWord, 4}};

// Above any extent, so that a long number reads as too large, not as junk.
constexpr qint64 tooLarge = qint64{1} << 40;

bool isAsciiDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

bool isAsciiLetter(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// A whole unsigned number in the given base, or none for anything else.
std::optional<qint64> digitsValue(const QString& text, int base) {
    if (text.isEmpty()) return std::nullopt;
    qint64 value = 0;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        int digit = -1;
        if (u >= u'0' && u <= u'9') digit = u - u'0';
        if (base == 16 && u >= u'a' && u <= u'f') digit = u - u'a' + 10;
        if (base == 16 && u >= u'A' && u <= u'F') digit = u - u'A' + 10;
        // Any other character refuses the whole number: a sign, a blank, a point, or a hex letter
        // in base 10.
        if (digit < 0) return std::nullopt;
        // The clamp keeps the value from overflowing: at most 2^40 * 16 + 15 before the next
        // clamp. A number like "99999999999999999999" ends at tooLarge, which lies above every
        // extent and above lastOperandAddress.
        value = std::min(value * base + digit, tooLarge);
    }
    return value;
}

// Typed text in a refusal, in quotes and no longer than a line needs.
QString quoted(const QString& text) {
    constexpr qsizetype longest = 40;
    // Example: a 45-character text shows as its first 40 characters followed by ..." inside the
    // quotes.
    if (text.size() <= longest) return u'"' + text + u'"';
    return u'"' + text.left(longest) + QStringLiteral("...\"");
}

// A number too large to read, as typed (leading zeros and all); else its value.
QString shownNumber(const QString& digits, qint64 value) {
    // In range, leading zeros drop ("007" shows as 7). A saturated value is shown as typed,
    // trimmed by quoted, and mid strips the two quote marks again.
    if (value < tooLarge) return QString::number(value);
    const QString shown = quoted(digits);
    return shown.mid(1, shown.size() - 2);
}

OperandParse refusal(const QString& problem) {
    return {Operand{}, problem};
}

QString notAnOperand(const QString& typed) {
    return QStringLiteral("%1 is not an operand: write I 5, W 12, W 12.3, D 12, ST 4, LP 7 "
                          "or 0x2218:word")
        .arg(quoted(typed));
}

// A raw address with its width: "0x2218:word".
OperandParse parseAddress(const QString& typed) {
    // With no colon, colon is -1 and left(-1) yields the whole text, so the address is the entire
    // typed text.
    const qsizetype colon = typed.indexOf(u':');
    const QString address = typed.left(colon).trimmed();
    const bool hex = address.startsWith(QLatin1String("0x"), Qt::CaseInsensitive);
    // Only a 0x or 0X prefix is read. A plain "5" reaches here through its leading digit and is
    // refused as not a hex address.
    const auto value = hex ? digitsValue(address.mid(2), 16) : std::nullopt;
    if (!value)
        return refusal(QStringLiteral("%1 is not a hex address (0x2218)").arg(quoted(address)));
    const QString shown = QStringLiteral("0x") + address.mid(2).toUpper();
    if (*value > lastOperandAddress)
        return refusal(QStringLiteral("%1 is outside 0x0000 to %2")
                           .arg(shown, hexAddress(lastOperandAddress)));
    // A missing colon and an empty width both ask for a width, with the address normalised by
    // hexAddress.
    const QString width = colon < 0 ? QString() : typed.mid(colon + 1).trimmed().toLower();
    if (width.isEmpty())
        return refusal(
            QStringLiteral("%1 needs a width: %1:byte, :word or :dword").arg(hexAddress(*value)));
    for (const Width& w : widths) {
        if (width != QLatin1String(w.word)) continue;
        Operand operand;
        operand.area = OperandArea::Address;
        operand.kind = w.kind;
        operand.number = static_cast<int>(*value);
        operand.address = static_cast<std::uint16_t>(*value);
        operand.width = w.bytes;
        // Example: 0x7FFF:word gives 0x7FFF + 2 - 1 = 0x8000, which is refused; 0x7FFE:word fits.
        if (*value + w.bytes - 1 > lastOperandAddress)
            return refusal(QStringLiteral("%1 runs past %2")
                               .arg(operand.text(), hexAddress(lastOperandAddress)));
        return {operand, {}};
    }
    return refusal(QStringLiteral("%1 is not a width: byte, word or dword")
                       .arg(quoted(typed.mid(colon + 1).trimmed())));
}

QString settingWords(bool dw512) {
    return dw512 ? QStringLiteral("with \"512 DW\"") : QStringLiteral("without \"512 DW\"");
}

// The number after an area's word: "5", "12", "12.3" (W only).
OperandParse parseNumbered(OperandArea area, const QString& number, bool dw512) {
    const QString word = operandAreaWord(area);
    const OperandKind kind = operandKind(area);
    const QString what =
        kind == OperandKind::Bit ? QStringLiteral("bit number") : QStringLiteral("word number");
    // Example: "W" alone gives "W needs a word number".
    if (number.isEmpty()) return refusal(QStringLiteral("%1 needs a %2").arg(word, what));

    // "12.3" splits into the digits "12" and the bit "3". "12." leaves an empty bit, which
    // digitsValue refuses, and so does a blank beside the point.
    const qsizetype point = number.indexOf(u'.');
    const QString digits = point < 0 ? number : number.left(point);
    const auto value = digitsValue(digits, 10);
    const auto bit = point < 0 ? std::nullopt : digitsValue(number.mid(point + 1), 10);
    // Checks run in order: the malformed text first, then a bit on a non-W area, then a bit above
    // 15, then the number against its area's extent.
    if (!value || (point >= 0 && !bit)) {
        if (area == OperandArea::W)
            return refusal(QStringLiteral("%1 is not a word number (W 12) or word bit (W 12.3)")
                               .arg(quoted(number)));
        return refusal(QStringLiteral("%1 is not a %2").arg(quoted(number), what));
    }
    if (bit && area != OperandArea::W)
        return refusal(QStringLiteral("%1 is not a %2: only W takes a bit (W 12.3)")
                           .arg(quoted(number), what));
    if (bit && *bit > 15)
        return refusal(
            QStringLiteral("bit %1 is above 15").arg(shownNumber(number.mid(point + 1), *bit)));

    const OperandExtent extent = operandExtent(area, dw512);
    // Example: W 300 without "512 DW" has a count of 256 and gives: W 300 is past its area: W 0 to
    // W 255 without "512 DW".
    if (*value >= extent.count) {
        QString problem = QStringLiteral("%1 %2 is past its area: %1 0 to %1 %3")
                              .arg(word, shownNumber(digits, *value))
                              .arg(extent.count - 1);
        // The bit areas stay where they are; the word areas move or grow.
        if (kind != OperandKind::Bit) problem += u' ' + settingWords(dw512);
        return refusal(problem);
    }
    Operand operand;
    operand.area = area;
    // A W with a bit becomes WordBit, but its width stays 2 because the width comes from the
    // area's own kind.
    operand.kind = bit ? OperandKind::WordBit : kind;
    operand.number = static_cast<int>(*value);
    // Examples: W 12 lies at 0x2200 + 2 * 12 = 0x2218, I 5 at 0x2005, and LP 7 without "512 DW" at
    // 0x3C0E.
    operand.address = static_cast<std::uint16_t>(extent.base + extent.stride * *value);
    operand.width = kind == OperandKind::Bit ? 1 : kind == OperandKind::DoubleWord ? 4 : 2;
    if (bit) operand.bit = static_cast<int>(*bit);
    return {operand, {}};
}

} // namespace

QString Operand::text() const {
    // A raw address is written through hexAddress and its width word, for example 0x2218:word.
    if (area == OperandArea::Address) {
        for (const Width& w : widths)
            if (w.kind == kind) return hexAddress(address) + u':' + QLatin1String(w.word);
    }
    // Example: area W, number 12, bit 3 gives "W 12.3".
    QString written = operandAreaWord(area) + u' ' + QString::number(number);
    if (bit) written += u'.' + QString::number(*bit);
    return written;
}

OperandParse parseOperand(const QString& text, bool dw512) {
    const QString typed = text.trimmed();
    if (typed.isEmpty()) return refusal(QStringLiteral("no operand given"));
    if (isAsciiDigit(typed.at(0))) return parseAddress(typed);

    // Only ASCII letters are counted, so "ST4" splits into "ST" and "4" and the blank between them
    // is optional.
    qsizetype letters = 0;
    while (letters < typed.size() && isAsciiLetter(typed.at(letters)))
        ++letters;
    // The word is upper-cased because the table is matched exactly; "st 4" is therefore accepted.
    const auto area = operandAreaOfWord(typed.left(letters).toUpper());
    // Unknown words and texts with no leading letter, such as "X 3" or "#5", get the full grammar
    // hint.
    if (!area) return refusal(notAnOperand(typed));
    return parseNumbered(*area, typed.mid(letters).trimmed(), dw512);
}

} // namespace engine
