#include "engine/OperandAreas.h"

#include <cstddef>
#include <iterator>

namespace engine {

namespace {

struct AreaRow {
    OperandArea area;
    const char* word;
    OperandKind kind;
    OperandExtent extent;
    OperandExtent wide; // with "512 DW"
};

// The bit areas end where the next begins (F where the words do); each word area
// holds as many words as W. LP keeps 256 words with "512 DW": nothing says more
// of that memory is its own.
constexpr AreaRow areas[] = {
    {OperandArea::I, "I", OperandKind::Bit, {0x2000, 80, 1}, {0x2000, 80, 1}},
    {OperandArea::O, "O", OperandKind::Bit, {0x2050, 80, 1}, {0x2050, 80, 1}},
    {OperandArea::T, "T", OperandKind::Bit, {0x20A0, 32, 1}, {0x20A0, 32, 1}},
    {OperandArea::F, "F", OperandKind::Bit, {0x20C0, 320, 1}, {0x20C0, 320, 1}},
    {OperandArea::W, "W", OperandKind::Word, {0x2200, 256, 2}, {0x2200, 512, 2}},
    {OperandArea::D, "D", OperandKind::DoubleWord, {0x2200, 255, 2}, {0x2200, 511, 2}},
    {OperandArea::ST, "ST", OperandKind::Word, {0x2200, 256, 2}, {0x2600, 512, 2}},
    {OperandArea::LP, "LP", OperandKind::Word, {0x3C00, 256, 2}, {0x2A00, 256, 2}},
    {OperandArea::Address,
     "",
     OperandKind::Byte,
     {0, lastOperandAddress + 1, 1},
     {0, lastOperandAddress + 1, 1}},
};

const AreaRow& rowOf(OperandArea area) {
    for (const AreaRow& row : areas)
        if (row.area == area) return row;
    return areas[std::size(areas) - 1];
}

} // namespace

OperandExtent operandExtent(OperandArea area, bool dw512) {
    return dw512 ? rowOf(area).wide : rowOf(area).extent;
}

OperandKind operandKind(OperandArea area) {
    return rowOf(area).kind;
}

QString operandAreaWord(OperandArea area) {
    return QString::fromLatin1(rowOf(area).word);
}

std::optional<OperandArea> operandAreaOfWord(const QString& word) {
    for (const AreaRow& row : areas)
        if (row.area != OperandArea::Address && word == QLatin1String(row.word)) return row.area;
    return std::nullopt;
}

QString hexAddress(int address) {
    return QStringLiteral("0x") +
           QStringLiteral("%1").arg(address, 4, 16, QLatin1Char('0')).toUpper();
}

} // namespace engine
