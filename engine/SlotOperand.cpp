/*
 * Names the operand a monitor slot reads by testing its address against each candidate area's
 * extent in turn; the first area holding an item that starts exactly there gives the name. The
 * width follows the kind: 1 for a bit, 4 for a double word, 2 otherwise.
 */
#include "engine/SlotOperand.h"

#include <initializer_list>

namespace engine {

namespace {

// Number n of the area whose first byte is `address`, when the area holds one there.
std::optional<int> numberAt(OperandArea area, int address, bool dw512) {
    const OperandExtent extent = operandExtent(area, dw512);
    const int offset = address - extent.base;
    // With base 100 and stride 2, address 104 gives number 2, while 103 falls between items and
    // 100 + 2 * count lies past the area.
    if (offset < 0 || offset % extent.stride != 0 || offset / extent.stride >= extent.count)
        return std::nullopt;
    return offset / extent.stride;
}

Operand named(OperandArea area, OperandKind kind, int number, int address) {
    Operand operand;
    operand.area = area;
    operand.kind = kind;
    operand.number = number;
    operand.address = static_cast<std::uint16_t>(address);
    operand.width = kind == OperandKind::Bit ? 1 : kind == OperandKind::DoubleWord ? 4 : 2;
    return operand;
}

std::optional<Operand> firstOf(std::initializer_list<OperandArea> areas, OperandKind kind,
                               int address, bool dw512) {
    for (const OperandArea area : areas)
        if (const auto n = numberAt(area, address, dw512)) return named(area, kind, *n, address);
    return std::nullopt;
}

} // namespace

std::optional<Operand> slotOperand(const MonitorSlots& table, int slot, bool dw512) {
    if (slot < 0 || slot >= MonitorSlots::count) return std::nullopt;
    const auto i = static_cast<std::size_t>(slot);
    const int address = table.slotAddress[i];
    using A = OperandArea;
    switch (table.kind(slot)) {
    case MonitorSlots::Kind::None:
        return std::nullopt;
    case MonitorSlots::Kind::Bit:
        return firstOf({A::I, A::O, A::T, A::F}, OperandKind::Bit, address, dw512);
    case MonitorSlots::Kind::Word:
        // Without "512 DW" ST lies on W, and the word wins its name.
        if (dw512) return firstOf({A::W, A::ST, A::LP}, OperandKind::Word, address, dw512);
        return firstOf({A::W, A::LP}, OperandKind::Word, address, dw512);
    case MonitorSlots::Kind::DoubleWord:
        return firstOf({A::D}, OperandKind::DoubleWord, address, dw512);
    case MonitorSlots::Kind::WordBit: {
        auto operand = firstOf({A::W}, OperandKind::WordBit, address, dw512);
        // Only the low four bits of the stored bit number are kept, so 17 names bit 1.
        if (operand) operand->bit = table.bitNumber[i] & 15;
        return operand;
    }
    }
    return std::nullopt;
}

} // namespace engine
