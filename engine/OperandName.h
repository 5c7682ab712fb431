#pragma once

#include <QString>
#include <optional>

namespace engine {

// What the listing calls the byte at an address, for one "512 DW" setting:
//   "I 5", "O 0", "T 3", "F 10"        a bit's byte
//   "W 12 low byte", "W 12 high byte"  a byte of a word (words are low byte first)
//   "ST 4 low byte", "LP 7 high byte"  the same in ST and LP
//   "LCD2 row 1 column 5"              a screen's character: rows 0 and 1, columns 0 to 15
// None for any other address (the program and text areas, and what lies between).
// Where two names share memory the word wins: without "512 DW" the ST words are
// the W words, and such a byte is named "W n". A double word is named by its
// words: D 12's bytes are W 12's and W 13's.
std::optional<QString> addressName(int address, bool dw512);

} // namespace engine
