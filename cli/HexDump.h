#pragma once

#include <QByteArray>
#include <QStringList>

namespace cli {

// Bytes read from memory at address, 16 a line: the line's address in hex, the
// bytes in hex, and their ASCII text ("." for the rest).
//   3B70  53 49 4D 20 50 4C 43 20 20 52 55 4E 4E 49 4E 47  |SIM PLC  RUNNING|
QStringList hexDump(int address, const QByteArray& bytes);

} // namespace cli
