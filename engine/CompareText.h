#pragma once

#include "engine/Compare.h"

#include <QStringList>

namespace engine {

// A comparison as lines for a terminal. Each run: a line with its addresses, its
// length, the names of its first and last byte where the listing has them, "live"
// for live memory, and how many positions each side is missing; then its bytes,
// 16 a line from the run's first address, in hex ("--" where a side is missing)
// and as text (printable ASCII, "." for other bytes, a blank where missing):
//
//   0x3B73-0x3B75  3 bytes  LCD1 row 0 column 3 to LCD1 row 0 column 5  live
//     A 3B73  48 65 6C                                         |Hel|
//     B 3B73  57 6F 72                                         |Wor|
//
// `wide` puts A and B on one line, A first (some 140 columns):
//
//     3B73  A 48 65 6C                                         |Hel|               B 57 ...
//
// The last lines sum up: "Equal: 40 bytes compared from 0x2400 to 0x2427", or
// "4 bytes differ in 2 runs (3 in live memory) of 40 bytes compared from ...",
// and "Not compared: 2 bytes past the area's end at 0x7FFF" when a side is longer
// than the area.
QStringList compareText(const Comparison& comparison, bool wide);

} // namespace engine
