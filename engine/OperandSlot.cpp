/*
 * Fills one monitor slot so that a watch operand is polled like a listing row. The operand's kind
 * picks the slot kind, and setOperandSlot writes that slot's flags, address and bit number.
 */
#include "engine/OperandSlot.h"

namespace engine {

MonitorSlots::Kind operandSlotKind(const Operand& operand) {
    switch (operand.kind) {
    case OperandKind::Bit:
        return MonitorSlots::Kind::Bit;
    case OperandKind::WordBit:
        return MonitorSlots::Kind::WordBit;
    case OperandKind::Word:
        return MonitorSlots::Kind::Word;
    case OperandKind::DoubleWord:
        return MonitorSlots::Kind::DoubleWord;
    case OperandKind::Byte:
        break;
    }
    return MonitorSlots::Kind::None;
}

bool setOperandSlot(MonitorSlots& table, int slot, const Operand& operand) {
    const MonitorSlots::Kind kind = operandSlotKind(operand);
    // All checks run before any write, so a refusal leaves the table untouched. A slot at or above
    // mostPolledOperands (20) is refused, so slot 20 is never set.
    if (kind == MonitorSlots::Kind::None || slot < 0 || slot >= mostPolledOperands) return false;
    // A slot's address is a signed 16-bit number: operands end by 0x7FFF.
    if (operand.address > lastOperandAddress) return false;
    const auto i = static_cast<std::size_t>(slot);
    // Exactly one flag is set, to -1 (True as the listing writes it); the others are cleared, so
    // MonitorSlots::kind sees only this kind.
    table.isBit[i] = kind == MonitorSlots::Kind::Bit ? -1 : 0;
    table.isWordBit[i] = kind == MonitorSlots::Kind::WordBit ? -1 : 0;
    table.isWord[i] = kind == MonitorSlots::Kind::Word ? -1 : 0;
    table.isDoubleWord[i] = kind == MonitorSlots::Kind::DoubleWord ? -1 : 0;
    table.slotAddress[i] = static_cast<std::int16_t>(operand.address);
    // Operands other than a word bit store bit 0.
    table.bitNumber[i] = static_cast<std::int16_t>(operand.bit.value_or(0));
    return true;
}

} // namespace engine
