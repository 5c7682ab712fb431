#pragma once

#include "engine/MonitorSlots.h"
#include "engine/Operand.h"

// Operands polled as the monitor polls the listing's rows, for a watch.
namespace engine {

// The slot kind that reads an operand: a bit of I, O, T or F (bit 0 of its byte),
// a word bit, a word or a double word. None for a raw byte: the monitor reads no
// byte whole.
MonitorSlots::Kind operandSlotKind(const Operand& operand);

// Sets `slot` to read the operand at its address; false, the slots left as they
// were, when no slot reads it or `slot` is not one the monitor polls.
bool setOperandSlot(MonitorSlots& table, int slot, const Operand& operand);

// The most operands one cycle polls.
constexpr int mostPolledOperands = MonitorSlots::count - 1;

} // namespace engine
