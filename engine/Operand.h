#pragma once

#include "engine/OperandAreas.h"

#include <QString>
#include <cstdint>
#include <optional>

// Operands named as a technician reads the listing, for a watch table, a write
// and a comparison's names.
namespace engine {

// One operand: what it is and where it lies, for one "512 DW" setting.
struct Operand {
    OperandArea area = OperandArea::Address;
    OperandKind kind = OperandKind::Byte;
    int number = 0;            // the bit or word number in its area; for Address the address
    std::uint16_t address = 0; // its first byte (a word bit's: its word's low byte)
    int width = 1;             // bytes: 1 for a bit or byte, 2 for a word or word bit, 4 for D
    std::optional<int> bit;    // 0 to 15, for a word bit only
    // The one way it is written: "I 5", "W 12", "W 12.3", "D 12", "ST 4",
    // "LP 7", "0x2218:word".
    QString text() const;
    friend bool operator==(const Operand&, const Operand&) = default;
};

// The grammar, one form a line:
//   I n, O n, T n, F n   a bit: bit 0 of byte base + n (I 5 is 0x2005)
//   W n                  a word: two bytes at 0x2200 + 2n, low byte first
//   W n.b                bit b (0 to 15) of word n
//   D n                  a double word: four bytes from word n on, lowest first
//   ST n, LP n           a word of ST or LP (where they lie moves with "512 DW")
//   0xHHHH:byte          a raw address in hex, 0x0000 to 0x7FFF
//   0xHHHH:word          with its width; a word or double word must end by 0x7FFF
//   0xHHHH:dword
// Numbers are decimal, whole and unsigned (leading zeros read as decimal). The
// blanks between the area and its number, around the colon and around the whole
// are optional; none may stand inside a number or around its point. Letters may
// be of either case; the text written back is as above. Each number must lie in
// its area's extent for the setting (engine/OperandAreas.h).

// The operand, or what is wrong with the text: a phrase naming the wrong part.
struct OperandParse {
    Operand operand;
    QString problem;
    bool ok() const { return problem.isEmpty(); }
};

OperandParse parseOperand(const QString& text, bool dw512);

} // namespace engine
