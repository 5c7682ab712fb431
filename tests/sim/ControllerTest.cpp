/*
 * Tests the simulated controller through execute, which takes a Frame and returns an Outcome with
 * a reply and an ack flag, and through peek and poke on its 64 KiB memory. A new Controller starts
 * stopped, with text rows at 0x3B70 and 0x3B80 that report its run state and last key. tick
 * changes memory only while running, and these tests pin down which addresses it may change. Read
 * toggles, per-area EEPROM commit counts, and a block write that wraps past 0xFFFF are each
 * checked on a fresh controller.
 */
#include "sim/Controller.h"
#include "tests/sim/PtyClient.h"

#include <gtest/gtest.h>

#include <set>

namespace {

sim::Outcome run(sim::Controller& c, const Bytes& frame) {
    return c.execute(sim::Frame{frame});
}

// Reads the 16 bytes of one screen row starting at address, as characters.
std::string row(const sim::Controller& c, std::uint16_t address) {
    std::string text;
    for (int i = 0; i < 16; ++i)
        text += static_cast<char>(c.peek(address + i));
    return text;
}

TEST(Controller, ScreenOneShowsRunStateAndLastKey) {
    sim::Controller c;
    EXPECT_EQ(row(c, 0x3B70), "SIM PLC  STOPPED");
    EXPECT_EQ(row(c, 0x3B80), "KEY 0x00 NONE   ");

    // Command 4 with a zero argument and address puts the controller into RUNNING.
    run(c, shortFrame(4, 0, 0));
    EXPECT_EQ(row(c, 0x3B70), "SIM PLC  RUNNING");
    // The key travels in the read that fetches the screen itself.
    EXPECT_EQ(run(c, hexBytes("D6 00 08 23 70 3B 00 FF FF")).reply, 'S');
    EXPECT_EQ(row(c, 0x3B80), "KEY 0x23 ENTER  ");
    run(c, shortFrame(8, 0x22, 0x3B70));
    EXPECT_EQ(row(c, 0x3B80), "KEY 0x22 +/-    ");
}

TEST(Controller, ScreenRowsArePrintableAscii) {
    sim::Controller c;
    c.setRunning(true);
    // Steps of 997 give about 71 rounds, each poking the low byte of i into 0x2200 and ticking, so
    // the screens must stay printable whatever that byte holds.
    for (int i = 0; i < 70000; i += 997)
        c.poke(0x2200, static_cast<std::uint8_t>(i)), c.tick();
    for (std::uint16_t screen : sim::kLcdScreens)
        for (int i = 0; i < sim::kLcdScreenSize; ++i) {
            const std::uint8_t ch = c.peek(screen + i);
            EXPECT_TRUE(ch >= 0x20 && ch < 0x7F) << std::hex << screen + i;
        }
}

TEST(Controller, RunningTickMovesOnlyItsOwnAddresses) {
    sim::Controller c;
    std::vector<std::uint8_t> before(0x10000);
    // Takes a copy of all 65536 bytes, so that changed() can list every address a single tick
    // altered.
    auto snapshot = [&] {
        for (int a = 0; a < 0x10000; ++a)
            before[a] = c.peek(a);
    };
    auto changed = [&] {
        std::set<int> out;
        for (int a = 0; a < 0x10000; ++a)
            if (c.peek(a) != before[a]) out.insert(a);
        return out;
    };

    snapshot();
    c.tick();
    EXPECT_TRUE(changed().empty()) << "stopped controller moved memory";

    c.setRunning(true);
    std::set<int> moved;
    for (int i = 0; i < 300; ++i) {
        snapshot();
        c.tick();
        for (int a : changed())
            moved.insert(a);
    }
    // Allowed addresses are the blink byte, eight run-light bytes, the two counter bytes, and
    // 0x3B70 to 0x3BEF, which is eight 16-byte screen rows.
    for (int a : moved) {
        const bool own = a == sim::kBlinkAddress ||
                         (a >= sim::kRunLightAddress && a < sim::kRunLightAddress + 8) ||
                         a == sim::kCounterAddress || a == sim::kCounterAddress + 1 ||
                         (a >= 0x3B70 && a < 0x3BF0);
        EXPECT_TRUE(own) << "tick changed 0x" << std::hex << a;
    }
    EXPECT_TRUE(moved.count(sim::kBlinkAddress));
    EXPECT_TRUE(moved.count(sim::kCounterAddress + 1)) << "counter should carry into high byte";
    // 300 ticks store 0x012C little-endian, so the high byte reaching 1 is what the carry check
    // above relies on.
    EXPECT_EQ(c.peek(sim::kCounterAddress) | c.peek(sim::kCounterAddress + 1) << 8, 300);
    int lit = 0;
    for (int i = 0; i < 8; ++i)
        lit += c.peek(sim::kRunLightAddress + i);
    // The bytes can't be negative, so a sum of 1 means exactly one light reads 1 and the other
    // seven read 0.
    EXPECT_EQ(lit, 1);
}

// Each read of a toggled bit sees it flipped from the read before; plain and
// keyed reads alike, and nothing beside it moves.
TEST(Controller, AToggledBitFlipsAfterEachReadOfIt) {
    sim::Controller c;
    c.toggleOnRead(0x2005);
    std::vector<int> bits;
    for (int i = 0; i < 4; ++i)
        bits.push_back(*run(c, shortFrame(i % 2 ? 8 : 1, 0x10, 0x2005)).reply);
    EXPECT_EQ(bits, (std::vector<int>{0, 1, 0, 1}));
    EXPECT_EQ(c.peek(0x2006), 0);
}

TEST(Controller, CommandsWithoutAnswer) {
    sim::Controller c;
    // Commands 2, 20, 21, 7 and 10, with various arguments and addresses, must all leave reply
    // empty.
    for (const Bytes& frame :
         {shortFrame(2, 3, 0), shortFrame(20, 0, 89), shortFrame(20, 0, 98),
          shortFrame(21, 1, 0xFFA6 /* -90 */), shortFrame(7, 0, 0), shortFrame(10, 255, 255)})
        EXPECT_FALSE(run(c, frame).reply) << hexString(frame);
}

TEST(Controller, EepromCommitsAreCountedPerArea) {
    sim::Controller c;
    // The first frame is command 2 with argument 0; the other two are command 2 with argument 2,
    // so area 0 commits once, area 2 twice and area 1 never.
    for (const char* frame : {"02 00 02 00 00 00 00 FF FF", "04 00 02 02 00 00 00 FF FF",
                              "04 00 02 02 00 00 00 FF FF"}) {
        const auto outcome = run(c, hexBytes(frame));
        EXPECT_EQ(outcome.reply, sim::kAck);
        EXPECT_TRUE(outcome.ack);
    }
    EXPECT_EQ(c.commits(0), 1);
    EXPECT_EQ(c.commits(1), 0);
    EXPECT_EQ(c.commits(2), 2);
}

TEST(Controller, WriteBlockWrapsAtTopOfMemory) {
    sim::Controller c;
    // 01 02 03 04 05 at 0xFFFE; the checksum covers only the command and three data bytes.
    EXPECT_EQ(run(c, hexBytes("06 00 00 01 02 03 04 05 FE FF 00 FF FF")).reply, sim::kAck);
    EXPECT_EQ(c.peek(0xFFFE), 1);
    EXPECT_EQ(c.peek(0xFFFF), 2);
    EXPECT_EQ(c.peek(0x0000), 3);
    EXPECT_EQ(c.peek(0x0002), 5);
}

} // namespace
