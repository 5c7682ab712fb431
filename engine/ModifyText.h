#pragma once

#include <QString>
#include <QStringList>

namespace engine {

struct ModifyResult;
struct Operand;

// What a face asks before writing an operand of a controller that may be
// running: "W 13 and W 14 low byte will be rewritten with the values just read";
// empty for an operand that can't be written.
QString modifyNeighboursText(const Operand& operand, bool dw512);

// How a write ended, the same in the window and on the command line: its first
// line the verdict, "W 12 = 1234 (was 17), read back 1234", then a line for each
// neighbour that read back otherwise than written, "the neighbour W 13 low byte
// read back 0x05, written 0x04: the running program changed it".
QStringList modifyVerdict(const ModifyResult& result);

} // namespace engine
