// Upload, verify, run control and the configuration parameters on the engine
// alone: a scripted port, recording listeners, no window.
#include "engine/ConfigParams.h"
#include "engine/RunControl.h"
#include "engine/Upload.h"
#include "engine/Verify.h"
#include "tests/engine/EngineRig.h"

#include <functional>
#include <vector>

using namespace engine;

namespace {

// The burst that upload and verify send before their first block or read. It is five bytes, and
// each wire check below starts with it.
const QByteArray burst = hex("08 02 0A FF FF");

// Seven program bytes and the trailing 0, for the program area at 0x2400.
Image sevenBytes() {
    Image image;
    image.bytes = hex("01 02 03 04 05 06 07 00");
    // length counts the program alone, seven bytes, while bytes also holds the closing 0, which
    // verify compares as an eighth byte.
    image.length = 7;
    return image;
}

// One listener serves both operations. Upload's block offsets and verify's compared offsets go
// into the same offsets vector, and each difference becomes a row of offset, file byte and
// controller byte.
struct Recorder : UploadListener, VerifyListener {
    void sendingBlock(std::int32_t offset) override { offsets.push_back(offset); }
    void difference(std::int32_t offset, std::uint8_t computer, std::uint8_t plc) override {
        rows.push_back({offset, computer, plc});
    }
    void byteCompared(std::int32_t offset) override { offsets.push_back(offset); }
    std::vector<std::int32_t> offsets;
    std::vector<std::array<int, 3>> rows;
};

// engine::Steps that count the yields and say stop from the given yield on (0: never).
struct CountedSteps {
    int yields = 0;
    int stopAt = 0;
    engine::Steps steps() {
        // The first function counts a yield. The second says stop only when stopAt is nonzero and
        // at least that many yields have happened, so stopAt 2 stops from the second yield on.
        return {[this] { ++yields; }, [this] { return stopAt && yields >= stopAt; }};
    }
};

using Operations = EngineRig;

} // namespace

TEST_F(Operations, UploadSendsOneBurstThenAcknowledgedBlocksAndTellsEachOffset) {
    Recorder recorder;
    CountedSteps counted;
    const auto result = upload(link, sevenBytes(), programArea(false), recorder, counted.steps());
    EXPECT_EQ(result.end, TransferEnd::Done);
    EXPECT_EQ(result.written, 7);
    // Seven bytes make two 13-byte blocks: five bytes at offset 0, then the last two at offset 5
    // with the closing 0 and zeros filling the block.
    EXPECT_EQ(port.wire, burst + hex("06 00 00 01 02 03 04 05 00 24 00 FF FF") +
                             hex("0D 00 00 06 07 00 00 00 05 24 00 FF FF"));
    EXPECT_EQ(recorder.offsets, (std::vector<std::int32_t>{0, 5}));
    EXPECT_EQ(counted.yields, 2) << "one yield before each block";
    EXPECT_TRUE(listener.messages.isEmpty()) << listener.messages.join(u'\n').toStdString();
}

// The program ends at its first 0, which verify compares: a file that fills its
// last block gets a block of zeros after it; progress and `written` count the
// file alone. A file that fills its area has no room for it.
TEST_F(Operations, AFileThatFillsItsLastBlockGetsABlockOfZerosForItsClosingZero) {
    const struct {
        const char* what;
        QByteArray file;
        MemoryArea area;
        QByteArray blocks; // after the burst
        std::vector<std::int32_t> told;
    } cases[] = {
        {"ten bytes",
         hex("01 02 03 04 05 06 07 08 09 0A"),
         programArea(false),
         hex("06 00 00 01 02 03 04 05 00 24 00 FF FF") +
             hex("15 00 00 06 07 08 09 0A 05 24 00 FF FF") +
             hex("00 00 00 00 00 00 00 00 0A 24 00 FF FF"),
         {0, 5}},
        {"empty",
         QByteArray(),
         programArea(false),
         hex("00 00 00 00 00 00 00 00 00 24 00 FF FF"),
         {0}},
        {"the whole area",
         hex("01 02 03 04 05"),
         MemoryArea{QStringLiteral("area"), QStringLiteral(".plx"), 0x2400, 5},
         hex("06 00 00 01 02 03 04 05 00 24 00 FF FF"),
         {0}},
    };
    for (const auto& c : cases) {
        // The wire keeps everything sent through the shared rig, so each case clears it before
        // comparing.
        port.wire.clear();
        Image image;
        // The file plus its closing 0, with length leaving the 0 out. Ten bytes give blocks at
        // offsets 0 and 5 and a third block of zeros at 10 that the listener is not told of. The
        // empty file gives only a zero block, told as offset 0.
        image.bytes = c.file + '\0';
        image.length = static_cast<std::int32_t>(c.file.size());
        Recorder recorder;
        const auto result = upload(link, image, c.area, recorder, {});
        EXPECT_EQ(result.end, TransferEnd::Done) << c.what;
        // written equals the file's length, never counting the closing 0 or the fill.
        EXPECT_EQ(result.written, image.length) << c.what;
        EXPECT_EQ(port.wire, burst + c.blocks) << c.what;
        EXPECT_EQ(recorder.offsets, c.told) << c.what;
    }
}

// No area is a whole number of blocks. Where the next block would run past the
// area's last byte, it goes back to end there, repeating bytes already written;
// a file that fills the area has no closing 0, and verify does not read past it.
// Each file is 0x11s ending in 21..28.
TEST_F(Operations, NothingIsWrittenOrReadPastTheAreasLastByte) {
    const struct {
        const char* what;
        MemoryArea area;
        std::int32_t length;
        const char* lastTwo; // the last two blocks
        size_t blocks;
        std::int32_t lastTold;
        std::int32_t compared; // 0: not verified (text areas)
        const char* lastRead;
    } cases[] = {
        {"23547 bytes: its 0 and the fill end at H7FFD", programArea(false), 23547,
         "69 00 00 22 23 24 25 26 F4 7F 00 FF FF  4F 00 00 27 28 00 00 00 F9 7F 00 FF FF", 4710,
         23545, 23548, "7B 01 01 00 FB 7F 00 FF FF"},
        {"23550 bytes: the block of its 0 goes back to H7FFB", programArea(false), 23550,
         "6F 00 00 24 25 26 27 28 F9 7F 00 FF FF  75 00 00 26 27 28 00 00 FB 7F 00 FF FF", 4711,
         23545, 23551, "7E 01 01 00 FE 7F 00 FF FF"},
        {"23551 bytes: its 0 at H7FFF", programArea(false), 23551,
         "6C 00 00 23 24 25 26 27 F9 7F 00 FF FF  72 00 00 25 26 27 28 00 FB 7F 00 FF FF", 4711,
         23547, 23552, "7F 01 01 00 FF 7F 00 FF FF"},
        {"23552 bytes fill the area: no 0", programArea(false), 23552,
         "69 00 00 22 23 24 25 26 F9 7F 00 FF FF  6F 00 00 24 25 26 27 28 FB 7F 00 FF FF", 4711,
         23547, 23552, "7F 01 01 00 FF 7F 00 FF FF"},
        {"17920 bytes fill the wide area", programArea(true), 17920,
         "43 00 00 11 11 21 22 23 F6 7F 00 FF FF  6F 00 00 24 25 26 27 28 FB 7F 00 FF FF", 3584,
         17915, 17920, "7F 01 01 00 FF 7F 00 FF FF"},
        {"24576 bytes fill the O-panel text area to HFFFF", uploadArea(1, false), 24576,
         "6C 00 00 23 24 25 26 27 FA FF 00 FF FF  6F 00 00 24 25 26 27 28 FB FF 00 FF FF", 4916,
         24571, 0, ""},
        {"17408 bytes fill the Pmetre text area to HFFFF", uploadArea(2, false), 17408,
         "66 00 00 21 22 23 24 25 F8 FF 00 FF FF  6F 00 00 24 25 26 27 28 FB FF 00 FF FF", 3482,
         17403, 0, ""},
    };
    for (const auto& c : cases) {
        Image image;
        // c.length - 8 fill bytes, then 0x21..0x28, then a closing 0 beyond length. For 23552 that
        // is 23544 fill bytes, eight marked bytes and a 0 the full area has no room for.
        image.bytes = QByteArray(c.length - 8, '\x11') + hex("21 22 23 24 25 26 27 28 00");
        image.length = c.length;
        // frames holds one entry per frame sent, so the count checked below is the burst plus
        // c.blocks.
        port.frames.clear();
        Recorder recorder;
        const auto sent = upload(link, image, c.area, recorder, {});
        EXPECT_EQ(sent.end, TransferEnd::Done) << c.what;
        EXPECT_EQ(sent.written, c.length) << c.what;
        ASSERT_EQ(port.frames.size(), 1 + c.blocks) << c.what;
        EXPECT_EQ(port.frames[port.frames.size() - 2] + port.frames.back(), hex(c.lastTwo))
            << c.what;
        // The last told offset follows the block that went back. For 23552 bytes it is 23547, so
        // that block's five bytes end at 23551, the area's last offset.
        EXPECT_EQ(recorder.offsets.back(), c.lastTold) << c.what;
        for (size_t i = 1; i < port.frames.size(); ++i) {
            // The block's address comes from bytes 8 and 9, low byte first. address + 4 is the
            // last of its five bytes and must not pass base + limit - 1, the area's last byte.
            const int address = static_cast<std::uint8_t>(port.frames[i].at(8)) |
                                static_cast<std::uint8_t>(port.frames[i].at(9)) << 8;
            ASSERT_LE(address + 4, c.area.base + c.area.limit - 1) << c.what << ", block " << i;
        }
        // Text-area cases carry compared 0 and are only uploaded.
        if (c.compared == 0) continue;
        // Cleared so verify's frames are counted from its own burst.
        port.frames.clear();
        const auto compared = verify(link, image, c.area, recorder, {});
        EXPECT_EQ(compared.compared, c.compared) << c.what;
        // One read frame per compared byte after the burst. For 23547 bytes that is 23548 reads:
        // the file and its 0.
        EXPECT_EQ(port.frames.size(), 1u + static_cast<size_t>(c.compared)) << c.what;
        EXPECT_EQ(port.frames.back(), hex(c.lastRead)) << c.what;
    }
}

TEST_F(Operations, UploadStopsAtTheStepBoundaryWithWholeFramesOnly) {
    Recorder recorder;
    // The first yield lets the block at offset 0 go. The second yield says stop before the block
    // at 5, so five bytes are written and the wire ends with a whole first block.
    CountedSteps counted{0, 2};
    const auto result = upload(link, sevenBytes(), programArea(false), recorder, counted.steps());
    EXPECT_EQ(result.end, TransferEnd::Stopped);
    EXPECT_EQ(result.written, 5);
    EXPECT_EQ(port.wire, burst + hex("06 00 00 01 02 03 04 05 00 24 00 FF FF"));
}

TEST_F(Operations, UploadThatLosesTheControllerFailsWithOneMessageAndSaysHowFarItGot) {
    // Only the first block gets the scripted reply. With no answer function after it, the second
    // block goes unanswered, so written stays at 5.
    port.script = {hex("A5")};
    port.answer = nullptr; // silent after the first block
    Recorder recorder;
    const auto result = upload(link, sevenBytes(), programArea(false), recorder, {});
    EXPECT_EQ(result.end, TransferEnd::Failed);
    EXPECT_EQ(result.written, 5);
    // Exactly one message for the lost controller, not one per unanswered block.
    EXPECT_EQ(listener.messages, QStringList{QStringLiteral("No Comunication")});
}

// The zeros after the closing 0 fill the last block, but never into live
// memory: there the block goes back to end at the closing 0. The LP words at
// 0x3C00 are live only without "512 DW".
TEST_F(Operations, UploadPadsTheLastBlockWithZerosButNeverIntoLiveMemory) {
    const struct {
        const char* what;
        bool dw512;
        int closingZero; // its address
        QByteArray lastBlocks;
    } cases[] = {
        {"before the LCD screens", true, 0x3B6E,
         hex("33 00 00 11 11 11 11 11 68 3B 00 FF FF 33 00 00 11 11 11 11 00 6A 3B 00 FF FF")},
        {"before the LP words", false, 0x3BFE,
         hex("33 00 00 11 11 11 11 11 F7 3B 00 FF FF 33 00 00 11 11 11 11 00 FA 3B 00 FF FF")},
        {"512 DW: no LP words there", true, 0x3BFE,
         hex("33 00 00 11 11 11 11 11 F9 3B 00 FF FF 00 00 00 00 00 00 00 00 FE 3B 00 FF FF")},
    };
    for (const auto& c : cases) {
        const MemoryArea area = programArea(c.dw512);
        Image image;
        // The file runs from the area's base up to closingZero, so its 0 lands at that address.
        image.length = c.closingZero - area.base;
        image.bytes = QByteArray(image.length, '\x11') + QByteArray(1, '\0');
        port.wire.clear();
        Recorder recorder;
        const auto result = upload(link, image, area, recorder, {});
        EXPECT_EQ(result.end, TransferEnd::Done) << c.what;
        EXPECT_EQ(result.written, image.length) << c.what;
        // The last two 13-byte blocks. Before live memory, the final block goes back to end at the
        // 0 and overlaps the one before it. With 512 DW, the last case ends on a whole block that
        // starts with the 0 and is zero-filled.
        EXPECT_EQ(port.wire.right(26), c.lastBlocks) << c.what;
    }
}

TEST_F(Operations, VerifyComparesEveryByteAndTheTrailingZeroAndReportsEachDifference) {
    const std::uint8_t program[] = {1, 2, 3, 4, 5, 6, 7, 0};
    // The memory the rig reads from holds the program and its 0 at 0x2400, the program area, so an
    // unchanged run verifies.
    std::copy(std::begin(program), std::end(program), memory.begin() + 0x2400);
    const struct {
        const char* what;
        std::function<void()> change;
        VerifyEnd end;
        std::vector<std::array<int, 3>> rows;
    } cases[] = {
        {"same", [] {}, VerifyEnd::Verified, {}},
        {"two differ",
         [&] {
             memory[0x2401] = 99;
             memory[0x2407] = 7; // where the file has its trailing 0
         },
         VerifyEnd::Differs,
         {{1, 2, 99}, {7, 0, 7}}},
    };
    // The cases share one memory and a change is never undone, so the unchanged case has to run
    // first.
    for (const auto& c : cases) {
        c.change();
        port.wire.clear();
        Recorder recorder;
        const auto result = verify(link, sevenBytes(), programArea(false), recorder, {});
        EXPECT_EQ(result.end, c.end) << c.what;
        EXPECT_EQ(result.compared, 8) << c.what;
        // The row {7, 0, 7} compares the file's trailing 0 with the 7 placed after the program.
        EXPECT_EQ(recorder.rows, c.rows) << c.what;
        EXPECT_EQ(port.wire.left(14), burst + hex("25 00 01 00 00 24 00 FF FF")) << c.what;
        // The 5-byte burst and eight 9-byte reads, one per byte, the closing 0 included.
        EXPECT_EQ(port.wire.size(), 5 + 8 * 9) << c.what;
    }
    EXPECT_TRUE(listener.messages.isEmpty()) << listener.messages.join(u'\n').toStdString();
}

TEST_F(Operations, VerifyOnASilentControllerFailsWithOneMessageAndNoRows) {
    // With the rig silent not one read is answered, so nothing is compared and no row is told.
    silent = true;
    Recorder recorder;
    const auto result = verify(link, sevenBytes(), programArea(true), recorder, {});
    EXPECT_EQ(result.end, VerifyEnd::Failed);
    EXPECT_EQ(result.compared, 0);
    EXPECT_TRUE(recorder.rows.empty());
    EXPECT_EQ(listener.messages, QStringList{QStringLiteral("No Comunication")});
}

TEST_F(Operations, RunControlSendsItsFramesByteByByteAndReturnsTheReply) {
    memory[0] = 0x12; // what the error status read answers
    // Frames with 5 in byte 2 get 0x12 and all others get 0xA5. Each case's reply is checked
    // against these.
    port.answer = [](const QByteArray& frame) { return frame.at(2) == 5 ? hex("12") : hex("A5"); };
    const struct {
        const char* what;
        std::function<engine::ReplyResult()> run;
        const char* wire;
        int reply;
    } cases[] = {
        {"START", [&] { return engine::startPlc(link); }, "04 00 04 00 00 00 00 FF FF", 0xA5},
        {"STOP", [&] { return engine::stopPlc(link); }, "03 00 03 00 00 00 00 FF FF", 0xA5},
        {"EEPROM", [&] { return engine::saveEeprom(link, [] { return std::uint8_t{2}; }); },
         "04 00 02 02 00 00 00 FF FF", 0xA5},
        {"ERROR", [&] { return engine::readErrorStatus(link); }, "05 00 05 00 00 00 00 FF FF",
         0x12},
    };
    for (const auto& c : cases) {
        port.wire.clear();
        port.writes.clear();
        const engine::ReplyResult result = c.run();
        EXPECT_TRUE(result.ok()) << c.what;
        EXPECT_EQ(result.reply, c.reply) << c.what;
        EXPECT_EQ(port.wire, hex(c.wire)) << c.what;
        // Nine writes for a nine-byte frame: each byte is written on its own.
        EXPECT_EQ(port.writes.size(), 9u) << c.what;
    }
    // The status 0x12 that the read returned maps to these two messages, in this order.
    EXPECT_EQ(engine::errorMessages(0x12),
              (QStringList{QStringLiteral("Program Defect"), QStringLiteral("PC-Stop")}));
}

TEST_F(Operations, AConfigurationReadHoldsTheValueOrMarksThePageUnread) {
    engine::Values values;
    port.answer = [](const QByteArray&) { return hex("04"); };
    // With every reply 0x04, page 1 holds 4 and is not marked failed. The last frame sent is that
    // read.
    EXPECT_TRUE(engine::readPage(link, values, 1).ok());
    EXPECT_EQ(values.held[1], 4);
    EXPECT_FALSE(values.readFailed[1]);
    ASSERT_FALSE(port.frames.empty());
    EXPECT_EQ(port.frames.back(), hex("6F 00 14 00 5B 00 00 FF FF"));

    // With no answer at all, page 7 keeps 0, is marked as a failed read, and exactly one message
    // is given.
    port.answer = nullptr;
    EXPECT_FALSE(engine::readPage(link, values, 7).ok());
    EXPECT_EQ(values.held[7], 0);
    EXPECT_TRUE(values.readFailed[7]);
    EXPECT_EQ(listener.count(QStringLiteral("No Comunication")), 1);
}

TEST_F(Operations, AConfigurationWriteSendsTheParameterAndItsValue) {
    EXPECT_TRUE(engine::writeParameter(link, 0, 3).ok());
    EXPECT_EQ(port.wire, hex("72 00 15 03 5A 00 00 FF FF"));
}

TEST(ConfigParams, SteppersWrapWithinTheirPagesRange) {
    const struct {
        int page;
        int from, to;
    } cases[] = {{1, 3, 4}, {1, 4, 0}, {2, 2, 0}, {6, 9, 10}, {6, 10, 0}, {7, 6, 1}, {7, 0, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(engine::stepped(c.page, static_cast<std::uint8_t>(c.from)), c.to)
            << c.page << " from " << c.from;
}

TEST(ConfigParams, ATypedCountIsItsLeadingNumberRoundedAndWithin0To255) {
    const struct {
        const char* text;
        int value; // -1: refused
    } cases[] = {{"4", 4},    {" 255 ", 255}, {"2.5", 2},   {"3.5", 4},
                 {"256", -1}, {"-1", -1},     {"12ab", 12}, {"", 0}};
    for (const auto& c : cases) {
        const auto typed = engine::typedCount(QString::fromLatin1(c.text));
        // -1 marks a refused count, since a typed count is never negative.
        EXPECT_EQ(typed ? int{*typed} : -1, c.value) << c.text;
    }
}
