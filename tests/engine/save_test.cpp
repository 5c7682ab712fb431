// Save on the engine alone: a scripted controller's memory read into a file's bytes.
#include "engine/CommandVerdict.h"
#include "engine/Save.h"
#include "tests/engine/EngineRig.h"

#include <utility>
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
        // Two bytes for every read of the third: the first is taken, and may be
        // another frame's. Read again three times, it stays doubtful.
        port.answer = [this](const QByteArray& frame) {
            const int address = static_cast<std::uint8_t>(frame.at(4)) |
                                static_cast<std::uint8_t>(frame.at(5)) << 8;
            return address == 0x2402 ? hex("03 03")
                                     : QByteArray(1, static_cast<char>(memory[address]));
        };
        Offsets offsets;
        const auto result = engine::save(link, twelve, std::nullopt, offsets, {});
        EXPECT_EQ(result.end, SaveEnd::Doubtful);
        EXPECT_EQ(result.doubtfulReplies, 1)
            << "the value taken; the reads it replaced count no more";
        EXPECT_EQ(result.reReads, 3);
        EXPECT_EQ(result.read, 2) << "it stops at the doubtful byte";
        EXPECT_TRUE(result.bytes.isEmpty());
        const QByteArray third = hex("27 00 01 00 02 24 00 FF FF");
        EXPECT_EQ(port.wire, burst + hex("25 00 01 00 00 24 00 FF FF 26 00 01 00 01 24 00 FF FF") +
                                 third + third + third + third);
        port.wire.clear();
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

// A doubtful reply is read again once the link has settled it; the first read
// without doubt is taken, and the doubt no longer counts. Bytes waiting before a
// frame doubt the value taken before it: that byte is read again too.
TEST_F(Save, ADoubtfulByteReadAgainWithoutDoubtIsTakenAndLeavesNoDoubt) {
    memory[0x2400] = 1;
    memory[0x2401] = 2;
    memory[0x2402] = 3;
    const auto addressOf = [](const QByteArray& frame) {
        return static_cast<std::uint8_t>(frame.at(4)) | static_cast<std::uint8_t>(frame.at(5)) << 8;
    };
    const QByteArray first = hex("25 00 01 00 00 24 00 FF FF");
    const QByteArray second = hex("26 00 01 00 01 24 00 FF FF");
    const QByteArray third = hex("27 00 01 00 02 24 00 FF FF");
    const QByteArray fourth = hex("28 00 01 00 03 24 00 FF FF");
    {
        // The third byte's first answer comes with a byte no frame owes, and is
        // not its own value: the read again gives 03.
        bool once = true;
        port.answer = [&](const QByteArray& frame) {
            const int address = addressOf(frame);
            if (address == 0x2402 && std::exchange(once, false)) return hex("09 03");
            return QByteArray(1, static_cast<char>(memory[static_cast<size_t>(address)]));
        };
        Offsets offsets;
        const auto result = engine::save(link, twelve, std::nullopt, offsets, {});
        EXPECT_EQ(result.end, SaveEnd::Saved);
        EXPECT_EQ(result.bytes, hex("01 02 03"));
        EXPECT_EQ(result.reReads, 1);
        EXPECT_EQ(result.doubtfulReplies, 0);
        EXPECT_EQ(result.noisyReplies, 0);
        EXPECT_EQ(offsets.told.size(), 12u) << "each byte told once";
        EXPECT_EQ(port.wire.left(5 + 5 * 9), burst + first + second + third + third + fourth);
        EXPECT_EQ(port.wire.size(), 5 + 13 * 9);
    }
    {
        // The second byte's answer is another frame's (09); its own comes late
        // and waits before the third byte's frame: both are read again.
        port.wire.clear();
        bool once = true;
        port.answer = [&](const QByteArray& frame) {
            const int address = addressOf(frame);
            if (address == 0x2401 && std::exchange(once, false)) return hex("09");
            return QByteArray(1, static_cast<char>(memory[static_cast<size_t>(address)]));
        };
        bool late = true;
        port.onRead = [&](const QByteArray& taken) {
            if (taken == hex("09") && std::exchange(late, false)) port.preload(hex("02"));
        };
        Offsets offsets;
        const auto result = engine::save(link, twelve, std::nullopt, offsets, {});
        port.onRead = nullptr;
        EXPECT_EQ(result.end, SaveEnd::Saved);
        EXPECT_EQ(result.bytes, hex("01 02 03")) << "not 01 09 03";
        EXPECT_EQ(result.reReads, 2);
        EXPECT_EQ(result.doubtfulReplies, 0);
        EXPECT_EQ(port.wire.left(5 + 6 * 9),
                  burst + first + second + third + third + second + fourth);
    }
    {
        // As above, and a byte waits again before the second byte is read again:
        // the third's value may then be another frame's, and there is no end to
        // going back. The doubt stays.
        port.wire.clear();
        bool once = true;
        port.answer = [&](const QByteArray& frame) {
            const int address = addressOf(frame);
            if (address == 0x2401 && std::exchange(once, false)) return hex("09");
            return QByteArray(1, static_cast<char>(memory[static_cast<size_t>(address)]));
        };
        int threes = 0;
        port.onRead = [&](const QByteArray& taken) {
            if (taken == hex("09")) port.preload(hex("02"));
            if (taken == hex("03") && ++threes == 2) port.preload(hex("77"));
        };
        Offsets offsets;
        const auto result = engine::save(link, twelve, std::nullopt, offsets, {});
        port.onRead = nullptr;
        EXPECT_EQ(result.end, SaveEnd::Doubtful);
        EXPECT_TRUE(result.bytes.isEmpty());
        EXPECT_EQ(result.read, 2);
        EXPECT_GT(result.doubtfulReplies, 0) << "a doubtful end counts its doubt";
    }
    EXPECT_TRUE(listener.messages.isEmpty()) << listener.messages.join(u'\n').toStdString();
}

namespace {

// Four LCD screens' text from 0x3B70, and an LP word at 0x3C10.
void fillLiveMemory(std::array<std::uint8_t, 65536>& memory) {
    for (int i = 0; i < 4 * 32; ++i)
        memory[static_cast<size_t>(0x3B70 + i)] = static_cast<std::uint8_t>('A' + i % 26);
    memory[0x3C10] = 0x2A;
}

QByteArray counting(int length, int from = 1) {
    QByteArray bytes;
    for (int i = 0; i < length; ++i)
        bytes.append(static_cast<char>((from + i) % 251 + 1));
    return bytes;
}

} // namespace

// The program ends before live memory: the file ends with it, and the live
// memory past it is named. The LP words are live only without "512 DW"; with it
// 0x3C10 is program memory.
TEST_F(Save, AFileEndsAtTheProgramAndNamesTheLiveMemoryLeftOut) {
    const LiveRegion lcd{QStringLiteral("the LCD screens"), 0x3B70, 0x3BF0};
    const LiveRegion lp{QStringLiteral("the LP words"), 0x3C00, 0x3E00};
    const struct {
        const char* what;
        bool dw512;
        std::optional<std::int32_t> length;
        bool withProgram;
        SaveEnd end;
        std::int32_t fileLength;
        std::vector<LiveRegion> leftOut;
        std::vector<LiveRegion> kept;
        const char* note;
    } cases[] = {
        {"a short program",
         false,
         std::nullopt,
         true,
         SaveEnd::Saved,
         40,
         {lcd, lp},
         {},
         "the LCD screens at 0x3B70 and the LP words at 0x3C00 were left out: the controller "
         "rewrites them"},
        {"a short program, 512 DW",
         true,
         std::nullopt,
         true,
         SaveEnd::Saved,
         0x3C11 - 0x3A00,
         {},
         {lcd},
         "the file holds the LCD screens at 0x3B70, which the controller rewrites while it "
         "runs"},
        {"a length over live memory",
         false,
         0x3C20 - 0x2400,
         true,
         SaveEnd::Saved,
         0x3C20 - 0x2400,
         {},
         {lcd, lp},
         "the file holds the LCD screens at 0x3B70 and the LP words at 0x3C00, which the "
         "controller rewrites while it runs"},
        {"a length before it", true, 100, true, SaveEnd::Saved, 100, {}, {}, ""},
        {"no program, live text",
         false,
         std::nullopt,
         false,
         SaveEnd::Empty,
         0,
         {lcd, lp},
         {},
         "the LCD screens at 0x3B70 and the LP words at 0x3C00 were left out: the controller "
         "rewrites them"},
    };
    for (const auto& c : cases) {
        memory.fill(0);
        const MemoryArea area = programArea(c.dw512);
        const QByteArray program = counting(40);
        if (c.withProgram) std::copy(program.begin(), program.end(), memory.begin() + area.base);
        fillLiveMemory(memory);
        port.wire.clear();
        Offsets offsets;
        const auto result = engine::save(link, area, c.length, offsets, {});
        EXPECT_EQ(result.end, c.end) << c.what;
        const QByteArray held(reinterpret_cast<const char*>(memory.data()) + area.base,
                              c.fileLength);
        EXPECT_EQ(result.bytes, c.end == SaveEnd::Saved ? held : QByteArray()) << c.what;
        EXPECT_EQ(result.liveLeftOut, c.leftOut) << c.what;
        EXPECT_EQ(result.liveKept, c.kept) << c.what;
        EXPECT_EQ(saveLiveNote(result), QLatin1String(c.note)) << c.what;
        const std::int32_t read = c.length.value_or(area.limit);
        EXPECT_EQ(result.read, read) << c.what;
        EXPECT_EQ(port.wire.size(), 5 + read * 9) << c.what << ": the whole area is read";
    }

    // Live memory that holds only zeros was never part of a file: nothing to tell.
    memory.fill(0);
    const QByteArray program = counting(40);
    std::copy(program.begin(), program.end(), memory.begin() + 0x2400);
    Offsets offsets;
    const auto quiet = engine::save(link, programArea(false), std::nullopt, offsets, {});
    EXPECT_EQ(quiet.bytes, program);
    EXPECT_EQ(quiet.liveLeftOut, std::vector<LiveRegion>{});
    EXPECT_EQ(saveLiveNote(quiet), QString());
}
