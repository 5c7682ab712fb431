// Save on the engine alone: a scripted controller's memory read into a file's bytes.
#include "engine/Save.h"
#include "tests/engine/EngineRig.h"

#include <vector>

using namespace engine;

namespace {

const QByteArray burst = hex("08 02 0A FF FF");

// Twelve bytes at 0x2400, small enough to write every frame out.
const MemoryArea twelve{QStringLiteral("program area"), QStringLiteral(".plx"), 0x2400, 12};

struct Offsets : SaveListener {
    void byteRead(std::int32_t offset) override { told.push_back(offset); }
    std::vector<std::int32_t> told;
};

using Save = EngineRig;

} // namespace

TEST_F(Save, ReadsTheAreaAfterOneBurstAndKeepsItUpToItsLastNonZeroByte) {
    const std::uint8_t held[] = {0x01, 0x00, 0x07};
    std::copy(std::begin(held), std::end(held), memory.begin() + 0x2400);
    Offsets offsets;
    const auto result = engine::save(link, twelve, std::nullopt, offsets, {});
    EXPECT_EQ(result.end, SaveEnd::Saved);
    EXPECT_EQ(result.bytes, hex("01 00 07")) << "the zeros after it are upload's own fill";
    EXPECT_EQ(result.read, 12);
    EXPECT_EQ(offsets.told.size(), 12u);
    EXPECT_EQ(port.wire.left(23),
              burst + hex("25 00 01 00 00 24 00 FF FF") + hex("26 00 01 00 01 24 00 FF FF"));
    EXPECT_EQ(port.wire.right(9), hex("30 00 01 00 0B 24 00 FF FF"));
    EXPECT_EQ(port.wire.size(), 5 + 12 * 9);
    EXPECT_TRUE(listener.messages.isEmpty()) << listener.messages.join(u'\n').toStdString();
}

// What comes back for each content of the area, with and without a length.
TEST_F(Save, KeepsExactlyTheLengthAskedAndFindsNothingInAnAreaOfZeros) {
    const struct {
        const char* what;
        QByteArray area;
        std::optional<std::int32_t> length;
        SaveEnd end;
        QByteArray bytes;
    } cases[] = {
        {"zeros", QByteArray(12, '\0'), std::nullopt, SaveEnd::Empty, {}},
        {"zeros, a length", QByteArray(12, '\0'), 4, SaveEnd::Saved, hex("00 00 00 00")},
        {"a length past the last non-zero byte", hex("05 06"), 5, SaveEnd::Saved,
         hex("05 06 00 00 00")},
        {"a length before it", hex("05 06 07"), 2, SaveEnd::Saved, hex("05 06")},
        {"its last byte set", QByteArray(11, '\0') + hex("09"), std::nullopt, SaveEnd::Saved,
         QByteArray(11, '\0') + hex("09")},
    };
    for (const auto& c : cases) {
        memory.fill(0);
        std::copy(c.area.begin(), c.area.end(), memory.begin() + 0x2400);
        port.wire.clear();
        Offsets offsets;
        const auto result = engine::save(link, twelve, c.length, offsets, {});
        EXPECT_EQ(result.end, c.end) << c.what;
        EXPECT_EQ(result.bytes, c.bytes) << c.what;
        EXPECT_EQ(port.wire.size(), 5 + c.length.value_or(12) * 9) << c.what;
    }
}

TEST_F(Save, ALengthUploadWouldRefuseSendsNothing) {
    for (const std::int32_t length : {0, 13}) {
        Offsets offsets;
        EXPECT_FALSE(saveLengthProblem(length, twelve).isEmpty()) << length;
        const auto result = engine::save(link, twelve, length, offsets, {});
        EXPECT_EQ(result.end, SaveEnd::Failed) << length;
        EXPECT_TRUE(port.wire.isEmpty()) << length;
    }
    EXPECT_EQ(saveLengthProblem(13, twelve),
              QStringLiteral("13 bytes run past the program area at H2400, which holds 12 bytes."));
    EXPECT_TRUE(saveLengthProblem(12, twelve).isEmpty());
    EXPECT_TRUE(saveLengthProblem(1, twelve).isEmpty());
}

// A copy is exact or there is none: every way of ending early gives no bytes.
TEST_F(Save, ADoubtfulOrMissingReplyOrAStopEndsTheReadWithNoBytes) {
    memory[0x2400] = 1;
    memory[0x2401] = 2;
    memory[0x2402] = 3;
    {
        // Two bytes for the third read: the first is taken, and may be another frame's.
        port.answer = [this](const QByteArray& frame) {
            const int address = static_cast<std::uint8_t>(frame.at(4)) |
                                static_cast<std::uint8_t>(frame.at(5)) << 8;
            return address == 0x2402 ? hex("03 03")
                                     : QByteArray(1, static_cast<char>(memory[address]));
        };
        Offsets offsets;
        const auto result = engine::save(link, twelve, std::nullopt, offsets, {});
        EXPECT_EQ(result.end, SaveEnd::Doubtful);
        EXPECT_EQ(result.doubtfulReplies, 1);
        EXPECT_EQ(result.read, 2) << "it stops at the doubtful reply";
        EXPECT_TRUE(result.bytes.isEmpty());
    }
    {
        silent = true;
        port.answer = nullptr;
        port.script = {hex("01"), hex("02")};
        Offsets offsets;
        const auto result = engine::save(link, twelve, std::nullopt, offsets, {});
        EXPECT_EQ(result.end, SaveEnd::Failed);
        EXPECT_EQ(result.status, ExchangeStatus::NoReply);
        EXPECT_EQ(result.read, 2);
        EXPECT_TRUE(result.bytes.isEmpty());
        EXPECT_EQ(listener.messages, QStringList{QStringLiteral("No Comunication")});
    }
    {
        port.script = {hex("01"), hex("02"), hex("03")};
        port.wire.clear();
        int yields = 0;
        const Steps stopAtThird{[&] { ++yields; }, [&] { return yields >= 3; }};
        Offsets offsets;
        const auto result = engine::save(link, twelve, std::nullopt, offsets, stopAtThird);
        EXPECT_EQ(result.end, SaveEnd::Stopped);
        EXPECT_EQ(result.read, 2);
        EXPECT_TRUE(result.bytes.isEmpty());
        EXPECT_EQ(port.wire, burst + hex("25 00 01 00 00 24 00 FF FF 26 00 01 00 01 24 00 FF FF"));
    }
}
