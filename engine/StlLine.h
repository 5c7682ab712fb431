#pragma once

#include <QString>
#include <array>

namespace engine {

struct MonitorSlots;

// Fields of one listing line, indices 0 to 20: field 1 is the mnemonic, fields
// 2 and 3 its operands; field 0 is always empty.
constexpr int lineFieldCount = 21;
using LineFields = std::array<QString, lineFieldCount>;

// Splits a line the way the compiler reads it: leading spaces dropped (tabs
// kept), fields separated by runs of spaces and tabs, fields after the
// twentieth ignored. A line that starts with a tab has an empty field 1.
LineFields splitLine(const QString& line);

// Sets slot `slot` (0 to 20) of `table` from the line's mnemonic and operands.
// `dw512` is the state of the "512 DW" check box, which moves "ST" and "LP".
// The areas' addresses are the operand table's (engine/OperandAreas.h).
// A line the monitor can't read (unknown mnemonic or bit area, an operand whose
// bytes fall outside the 16-bit address range) leaves the slot of kind none.
void classifyLine(const QString& line, int slot, MonitorSlots& table, bool dw512);

} // namespace engine
