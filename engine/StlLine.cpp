#include "engine/StlLine.h"

#include "engine/MonitorSlots.h"
#include "engine/TextNumber.h"

#include <QStringList>
#include <cmath>
#include <optional>

namespace engine {

namespace {

bool isBlank(QChar c) {
    return c == u' ' || c == u'\t';
}

constexpr int bitAreaI = 0x2000;
constexpr int bitAreaO = 0x2050;
constexpr int bitAreaT = 0x20A0;
constexpr int bitAreaF = 0x20C0;
constexpr int wordArea = 0x2200;
constexpr int stWords512 = 0x2600;
constexpr int lpWords512 = 0x2A00;
constexpr int lpWords = 0x3C00;

// The operand's first address, rounded halves to even, when it and the
// `extra` bytes after it all lie in the 16-bit signed range the link sends.
std::optional<std::int16_t> operandAddress(double exact, int extra) {
    const double first = engine::roundHalfEven(exact);
    if (!std::isfinite(first) || first < -32768.0 || first + extra > 32767.0) return std::nullopt;
    return static_cast<std::int16_t>(first);
}

const QStringList bitMnemonics = {"A", "AN", "AF", "ANF", "O", "ON", "S", "R", "=", "D"};
const QStringList wordMnemonics = {"LDW", "TDW", "TDWU", "IDW",  "DDW",
                                   "RT",  "WT",  "WTU",  "LIML", "LIMH"};
const QStringList doubleWordMnemonics = {"LDW32", "TDW32", "TDWU32"};
const QStringList wordBitMnemonics = {"DA", "DAN", "DAF", "DANF", "DO", "DON", "D=", "DS", "DR"};

int bitArea(const QString& area) {
    if (area == u"I") return bitAreaI;
    if (area == u"O") return bitAreaO;
    if (area == u"T") return bitAreaT;
    if (area == u"F") return bitAreaF;
    return -1;
}

} // namespace

LineFields splitLine(const QString& line) {
    LineFields fields;
    const qsizetype length = line.size();
    qsizetype pos = 0;
    while (pos < length && line.at(pos) == u' ')
        ++pos;
    for (int i = 1; pos < length && i < lineFieldCount; ++i) {
        const qsizetype start = pos;
        while (pos < length && !isBlank(line.at(pos)))
            ++pos;
        fields[static_cast<size_t>(i)] = line.mid(start, pos - start);
        while (pos < length && isBlank(line.at(pos)))
            ++pos;
    }
    return fields;
}

void classifyLine(const QString& line, int slot, MonitorSlots& table, bool dw512) {
    const auto i = static_cast<size_t>(slot);
    const LineFields fields = splitLine(line);
    const QString& mnemonic = fields[1];
    const double w = engine::leadingNumber(fields[2]);
    const double b = engine::leadingNumber(fields[3]);

    auto none = [&] {
        table.isBit[i] = 0;
        table.isWord[i] = 0;
        table.isDoubleWord[i] = 0;
        table.isWordBit[i] = 0;
    };
    // Sets the flag and the address, or leaves the slot of kind none.
    auto set = [&](std::int16_t& flag, double exact, int extra) {
        const auto address = operandAddress(exact, extra);
        if (!address) return none();
        table.slotAddress[i] = *address;
        flag = -1;
    };

    if (bitMnemonics.contains(mnemonic)) {
        const int area = bitArea(fields[2]);
        if (area < 0) return none();
        return set(table.isBit[i], area + b, 0);
    }
    if (wordMnemonics.contains(mnemonic)) return set(table.isWord[i], wordArea + 2 * w, 1);
    if (mnemonic == u"ST") return set(table.isWord[i], (dw512 ? stWords512 : wordArea) + 2 * w, 1);
    if (mnemonic == u"LP") return set(table.isWord[i], (dw512 ? lpWords512 : lpWords) + 2 * w, 1);
    if (doubleWordMnemonics.contains(mnemonic))
        return set(table.isDoubleWord[i], wordArea + 2 * w, 3);
    if (wordBitMnemonics.contains(mnemonic)) {
        const double bit = engine::roundHalfEven(b);
        if (!(bit >= -32768.0 && bit <= 32767.0)) return none();
        const auto bitNumber = static_cast<std::int16_t>(static_cast<int>(bit) & 15);
        // Bits 8 to 15 live in the word's second byte.
        const auto address = operandAddress(wordArea + 2 * w, bitNumber >= 8 ? 1 : 0);
        if (!address) return none();
        table.slotAddress[i] = *address;
        table.bitNumber[i] = bitNumber;
        table.isWordBit[i] = -1;
        return;
    }
    none();
}

} // namespace engine
