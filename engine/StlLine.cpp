#include "engine/StlLine.h"

#include "engine/MonitorSlots.h"
#include "engine/OperandAreas.h"
#include "engine/TextNumber.h"

#include <QStringList>
#include <cmath>
#include <optional>

namespace engine {

namespace {

bool isBlank(QChar c) {
    return c == u' ' || c == u'\t';
}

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

// Number n's first byte in the area, by the operand table; the listing's numbers
// are not kept to the area's extent (nor whole), only to the address range.
double listingAddress(OperandArea area, double n, bool dw512) {
    const OperandExtent extent = operandExtent(area, dw512);
    return extent.base + extent.stride * n;
}

// The bit area field 2 names, compared exactly.
std::optional<OperandArea> bitArea(const QString& field) {
    const auto area = operandAreaOfWord(field);
    if (!area || operandKind(*area) != OperandKind::Bit) return std::nullopt;
    return area;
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
        const auto area = bitArea(fields[2]);
        if (!area) return none();
        return set(table.isBit[i], listingAddress(*area, b, dw512), 0);
    }
    const double word = listingAddress(OperandArea::W, w, dw512);
    if (wordMnemonics.contains(mnemonic)) return set(table.isWord[i], word, 1);
    if (mnemonic == u"ST")
        return set(table.isWord[i], listingAddress(OperandArea::ST, w, dw512), 1);
    if (mnemonic == u"LP")
        return set(table.isWord[i], listingAddress(OperandArea::LP, w, dw512), 1);
    if (doubleWordMnemonics.contains(mnemonic))
        return set(table.isDoubleWord[i], listingAddress(OperandArea::D, w, dw512), 3);
    if (wordBitMnemonics.contains(mnemonic)) {
        const double bit = engine::roundHalfEven(b);
        if (!(bit >= -32768.0 && bit <= 32767.0)) return none();
        const auto bitNumber = static_cast<std::int16_t>(static_cast<int>(bit) & 15);
        // Bits 8 to 15 live in the word's second byte.
        const auto address = operandAddress(word, bitNumber >= 8 ? 1 : 0);
        if (!address) return none();
        table.slotAddress[i] = *address;
        table.bitNumber[i] = bitNumber;
        table.isWordBit[i] = -1;
        return;
    }
    none();
}

} // namespace engine
