#pragma once

#include <QString>
#include <cstdint>
#include <optional>

// The controller's operand memory: one table of the areas the listing names
// (bits I, O, T, F; words W, double words D, words ST and LP), for the listing's
// classifier, the operand grammar and the names of addresses.
namespace engine {

// An area as the listing writes it; Address is a raw address with a width.
enum class OperandArea { I, O, T, F, W, D, ST, LP, Address };

// What an operand is read as. A bit of I, O, T or F is bit 0 of one byte; a
// word bit is one of the 16 bits of a word; words are low byte first.
enum class OperandKind { Bit, Byte, Word, DoubleWord, WordBit };

// Where an area lies for one "512 DW" setting: number n's first byte is at
// base + stride * n, for n from 0 to count - 1.
struct OperandExtent {
    std::uint16_t base;
    int count;
    int stride; // 1 for the bit areas, 2 for the word areas
};

// The extents, all in bytes of the 0x0000-0x7FFF range:
//   I 0x2000, 80 bits      O 0x2050, 80 bits     T 0x20A0, 32 bits    F 0x20C0, 320 bits
//   W 0x2200, 256 words (512 with "512 DW"), up to the program area
//   D at W's words, each two words long: D 0 to D 254 (D 510)
//   ST the words W (with "512 DW" 0x2600, 512 words of its own)
//   LP 0x3C00, 256 words (with "512 DW" 0x2A00, 256 words)
// Address has no extent: its base is 0 and its count the 0x8000 addresses.
OperandExtent operandExtent(OperandArea area, bool dw512);
OperandKind operandKind(OperandArea area);

// The area's word as the listing writes it: "I", "W", "ST"; empty for Address.
QString operandAreaWord(OperandArea area);
// The area a word names, compared exactly (upper case, as in the listing).
std::optional<OperandArea> operandAreaOfWord(const QString& word);

// The highest address an operand may touch: the link sends addresses as 16-bit
// signed numbers, and nothing above this is operand memory.
constexpr int lastOperandAddress = 0x7FFF;

// "0x2218": an address as operands and comparisons write it.
QString hexAddress(int address);

} // namespace engine
