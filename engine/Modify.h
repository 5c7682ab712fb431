#pragma once

#include "engine/History.h"
#include "engine/Operand.h"
#include "engine/Outcome.h"
#include "engine/Steps.h"

#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace engine {
class Link;
}

// One operand's value changed in a controller that may be running. The
// controller only takes memory in five-byte blocks, so the block around the
// operand is read first and its other bytes (and a bit's other bits) go back as
// read; what the running program changed meanwhile is told afterwards.
namespace engine {

// Values are what the monitor shows: a bit (of I, O, T, F, or a word bit) 0 or
// 1; a word -32768 to 32767 and a double word -2147483648 to 2147483647, as
// their two's-complement pattern, low byte first; a raw byte 0 to 255.
struct ModifyRequest {
    Operand operand = {}; // as parseOperand gave it for the same "512 DW" setting
    bool dw512 = false;
    std::int64_t value = 0;
    // When given, the write goes out only if the operand holds this value now.
    std::optional<std::int64_t> expect = {};
};

// The five bytes the write puts back, and which of their bits are the operand's.
//
// Where the block lies: from the operand's first byte on, moved back only as far
// as it must to end at the last byte of its data area. A named operand's area is
// its own (I, O, T, F each alone; W, D and word bits the W words; ST; LP), so
// that W 12 rewrites W 13 and W 14's low byte, and F 319 the four F bits before
// it. A raw address's area is the run of operand memory that holds it: 0x2000 to
// 0x23FF and LP's 0x3C00 to 0x3DFF without "512 DW", 0x2000 to 0x2BFF with it.
// No block touches the text areas, the LCD screens, what lies between the areas,
// or the program area below 0x3C00 (without "512 DW") or at all (with it). LP's
// words without "512 DW" lie past 0x3C00, where the program area's extent would
// let a program longer than 6 KiB reach: they are written as the listing names
// them, as operand memory.
struct ModifyBlock {
    std::uint16_t address = 0;
    std::array<std::uint8_t, 5> operandBits{}; // per byte: the bits the write changes
};

// Why the operand can't be written for the setting (outside the data areas, or
// made for the other "512 DW" setting); empty when it can.
QString modifyOperandProblem(const Operand& operand, bool dw512);
// Why the value is not one the operand takes: "W 12 takes -32768 to 32767, not
// 40000"; empty when it is.
QString modifyValueProblem(const Operand& operand, std::int64_t value);
// The block for an operand modifyOperandProblem accepts.
ModifyBlock modifyBlock(const Operand& operand, bool dw512);

// What else the block rewrites, by name, in address order, for the operator to
// weigh before writing: {"the other bits of W 12", "W 13", "W 14 low byte"}.
// Empty for an operand that can't be written.
std::vector<QString> modifyNeighbours(const Operand& operand, bool dw512);

// The value a text gives for the operand: decimal with an optional sign, or hex
// as the monitor shows it (HFFFF, or 0xFFFF): the pattern of the operand's bytes,
// so that HFFFF is -1 for a word. Blanks around it are ignored; a value the
// operand does not take is refused as modifyValueProblem words it.
struct ModifyValueParse {
    std::int64_t value = 0;
    QString problem; // empty when the text is a value
    bool ok() const { return problem.isEmpty(); }
};
ModifyValueParse parseModifyValue(const QString& text, const Operand& operand);

enum class ModifyEnd {
    Written,     // written and read back as written (neighbours may still differ)
    Refused,     // nothing was sent: problem says why
    NotExpected, // the operand did not hold `expect`: nothing was written
    Differs,     // written, but the operand read back otherwise
    Doubtful,    // a reply may have been another frame's: nothing is confirmed
    Failed,      // the link gave up (status)
    Stopped,     // the operator stopped it, or its owner went away
};

// A byte of the block, not the operand's, that read back otherwise than written.
struct ModifyNeighbour {
    std::uint16_t address = 0;
    std::uint8_t written = 0;
    std::uint8_t readBack = 0;
    QString name; // as the listing names the byte ("W 13 low byte", "I 6")
    friend bool operator==(const ModifyNeighbour&, const ModifyNeighbour&) = default;
};

struct ModifyResult : LinkOutcome {
    ModifyEnd end = ModifyEnd::Written;
    QString problem; // Refused: why
    Operand operand;
    std::int64_t value = 0;               // asked
    std::optional<std::int64_t> expect;   // asked
    std::uint16_t blockAddress = 0;       // none sent when Refused
    std::optional<std::int64_t> before;   // the operand's value read before the write
    std::optional<std::int64_t> readBack; // the operand's value read after it
    // The write frame went out: the controller may hold the new value, whatever
    // came back. Acknowledged: its acknowledge came, beyond doubt.
    bool writeSent = false;
    bool acknowledged = false;
    std::vector<ModifyNeighbour> neighbours; // read back otherwise than written
    // What the history keeps: command "write", the operand, its address, the
    // values before, written and read back, doubt and result word; the face
    // adds when, where and who.
    HistoryEntry entry;
};

// Reads the block's five bytes, compares the operand with `expect`, writes the
// block with the operand's bytes (or bit) set and the rest as read, and reads the
// five bytes back, as one command with no burst. A value or operand refused by
// the problems above sends nothing. A doubtful reply ends it at once: before the
// write, nothing is written; after, nothing is confirmed. Yields before each
// exchange.
ModifyResult modifyOperand(Link& link, const ModifyRequest& request, const Steps& steps);

// The result's word for scripts and the history: "ok", "bad input", "not as
// expected", "differs", "interrupted", or the link's error word.
QString modifyWord(const ModifyResult& result);

} // namespace engine
