#pragma once

#include "engine/OperandAreas.h"

#include <QString>
#include <cstdint>

namespace engine {

// One difference, told in full: "0x3B73 (offset 3): file 0x04, not a printable
// character; PLC 0x70 'p'", on a line each.
QString differenceTip(std::int32_t address, std::int32_t offset, std::uint8_t computer,
                      std::uint8_t plc);

} // namespace engine
