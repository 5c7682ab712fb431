#pragma once

#include "engine/MonitorSlots.h"
#include "engine/Operand.h"

#include <optional>

namespace engine {

// The operand a listing row's slot reads, as the operand grammar writes it, for
// the same "512 DW" setting the table were set with: a bit of I, O, T or F, a
// word of W, ST (with "512 DW") or LP, a D, or a word bit of W. Without "512 DW"
// an ST word is a W word and is named so. None for a slot of no operand, or one
// whose address lies outside its kind's areas (the listing's numbers are not
// kept to the areas' extents, and one past its area is named by the byte it
// reads: "I 500" is F 308).
std::optional<Operand> slotOperand(const MonitorSlots& table, int slot, bool dw512);

} // namespace engine
