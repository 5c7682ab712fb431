/*
 * Checks the engine's frame builders against hand-worked wire bytes. A short frame is checksum low
 * and high, command, argument, address low and high, then 00 FF FF, and its checksum is command +
 * argument + both address bytes. Long frames sum only the command and the first three data bytes.
 */
#include "engine/Frame.h"

#include <QByteArray>
#include <gtest/gtest.h>

using namespace engine;

namespace {

// fromHex skips the spaces, so the expected bytes can be written in spaced groups.
QByteArray hex(const char* s) {
    return QByteArray::fromHex(s);
}

struct ShortCase {
    const char* name;
    std::int16_t address;
    std::uint8_t command;
    std::uint8_t argument;
    const char* wire;
};

// Worked example: "read parameter 90" sums 20 + 0 + 90 + 0 = 110 = 0x6E, giving 6E 00. The resync
// frame sums 10 + 255 + 255 + 0 = 520 = 0x0208, giving 08 02.
const ShortCase shortCases[] = {
    {"start", 0, 4, 0, "04 00 04 00 00 00 00 FF FF"},
    {"stop", 0, 3, 0, "03 00 03 00 00 00 00 FF FF"},
    {"read byte at 0x3B70", 0x3B70, 1, 0, "AC 00 01 00 70 3B 00 FF FF"},
    {"read byte with key 16", 0x3B70, 8, 16, "C3 00 08 10 70 3B 00 FF FF"},
    {"read byte with ENTER held", 0x3B70, 8, 0x23, "D6 00 08 23 70 3B 00 FF FF"},
    {"read parameter 90", 90, 20, 0, "6E 00 14 00 5A 00 00 FF FF"},
    {"write 3 to parameter 90", 90, 21, 3, "72 00 15 03 5A 00 00 FF FF"},
    {"eeprom opanel text", 0, 2, 1, "03 00 02 01 00 00 00 FF FF"},
    {"resync frame", 255, 10, 255, "08 02 0A FF FF 00 00 FF FF"},
    {"checksum of all 255 is 1020", -1, 255, 255, "FC 03 FF FF FF FF 00 FF FF"},
    {"most negative address", -32768, 1, 0, "81 00 01 00 00 80 00 FF FF"},
};

} // namespace

TEST(Frame, ShortFramesMatchTheWorkedBytes) {
    for (const auto& c : shortCases) {
        const Frame f = shortFrame(c.address, c.command, c.argument);
        // Both sides are compared as spaced hex text, so a mismatch prints readable bytes, tagged
        // with the case name.
        EXPECT_EQ(f.wire().toHex(' '), hex(c.wire).toHex(' ')) << c.name;
    }
}

// Negative values split by their 16-bit two's-complement pattern, so -1 gives FF FF. 15216 is
// 0x3B70, the address used in the table.
TEST(Frame, LowAndHighByteSplitTheTwosComplementPattern) {
    EXPECT_EQ(lowByte(520), 8);
    EXPECT_EQ(highByte(520), 2);
    EXPECT_EQ(lowByte(-1), 255);
    EXPECT_EQ(highByte(-1), 255);
    EXPECT_EQ(lowByte(15216), 0x70);
    EXPECT_EQ(highByte(15216), 0x3B);
}

// First case: 0 + 0x11 + 0x22 + 0x33 = 0x66. In the last case the address 0x7FFF and the data
// bytes 00 7F add nothing, so the sum stays 1 + 2 + 3 = 6.
TEST(Frame, LongFrameChecksumCoversCommandAndFirstThreeDataBytesOnly) {
    EXPECT_EQ(longFrame(0x0100, 0, {0x11, 0x22, 0x33, 0x44, 0x55}).wire(),
              hex("66 00 00 11 22 33 44 55 00 01 00 FF FF"));
    EXPECT_EQ(longFrame(0, 0, {1, 2, 3, 0xFF, 0xFF}).wire(),
              hex("06 00 00 01 02 03 FF FF 00 00 00 FF FF"));
    EXPECT_EQ(longFrame(0x7FFF, 0, {1, 2, 3, 0x00, 0x7F}).wire().left(2), hex("06 00"));
}
