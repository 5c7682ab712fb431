// One operand written on a scripted controller: the block read, written and read
// back, byte for byte on the wire, and everything that must send nothing.
#include "engine/Modify.h"
#include "engine/ModifyText.h"
#include "tests/engine/EngineRig.h"

#include <functional>

using namespace engine;

namespace {

// Flags a parse problem but still returns whatever operand the parse produced, so the test goes on
// and fails further down.
Operand operandOf(const char* text, bool dw512 = false) {
    const OperandParse parse = parseOperand(QString::fromLatin1(text), dw512);
    EXPECT_TRUE(parse.ok()) << text << ": " << parse.problem.toStdString();
    return parse.operand;
}

// The read of one byte: checksum, command 1, address, as on the wire.
QByteArray readFrame(int address) {
    // The checksum is 1 plus both address bytes, stored low byte then high byte. For example,
    // 0x2218 gives 1 + 0x18 + 0x22 = 0x3B, which is frame "3B 00 01 00 18 22 00 FF FF".
    const int sum = 1 + (address & 0xFF) + (address >> 8);
    QByteArray frame = hex("00 00 01 00 00 00 00 FF FF");
    frame[0] = static_cast<char>(sum & 0xFF);
    frame[1] = static_cast<char>(sum >> 8);
    frame[4] = static_cast<char>(address & 0xFF);
    frame[5] = static_cast<char>(address >> 8);
    return frame;
}

// The five consecutive one-byte reads modifyOperand sends for a block, both before the write and
// when reading it back.
QByteArray blockReads(int address) {
    QByteArray reads;
    for (int i = 0; i < 5; ++i)
        reads += readFrame(address + i);
    return reads;
}

// The rig's controller with a memory that takes writes, and a running program
// that may change it right after each write.
struct Modify : EngineRig, ::testing::WithParamInterface<ReplyMode> {
    // Runs after the memory has taken a write frame and before the acknowledge goes back, standing
    // in for the controller's own program changing memory meanwhile.
    std::function<void()> program;

    // Every test in this suite runs once per reply mode, taken from the parameter.
    void SetUp() override {
        EngineRig::SetUp();
        setReplyMode(link, GetParam());
        // A silent rig answers nothing. Otherwise command 1 returns the one addressed byte, and
        // any other command is taken as a write.
        port.answer = [this](const QByteArray& frame) {
            if (silent) return QByteArray();
            const auto command = static_cast<std::uint8_t>(frame.at(2));
            // Write frames carry their address in bytes 8 and 9, after the five data bytes at 3 to
            // 7. Read frames carry it in bytes 4 and 5, both little-endian. For example, "F8 00 00
            // D2 04 22 33 44 18 22 ..." writes D2 04 22 33 44 at 0x2218.
            const int address = command == 0 ? static_cast<std::uint8_t>(frame.at(8)) |
                                                   static_cast<std::uint8_t>(frame.at(9)) << 8
                                             : static_cast<std::uint8_t>(frame.at(4)) |
                                                   static_cast<std::uint8_t>(frame.at(5)) << 8;
            if (command == 1) return QByteArray(1, static_cast<char>(memory[address]));
            for (int i = 0; i < 5; ++i)
                memory[static_cast<std::size_t>(address + i)] =
                    static_cast<std::uint8_t>(frame.at(3 + i));
            if (program) program();
            return hex("A5");
        };
    }
    // Copies the bytes into simulated memory from the address upward, without sending anything on
    // the wire.
    void preset(int address, const QByteArray& bytes) {
        for (qsizetype i = 0; i < bytes.size(); ++i)
            memory[static_cast<std::size_t>(address + i)] = static_cast<std::uint8_t>(bytes[i]);
    }
    // Writes with no yield or stop hooks; expect, when given, must match the value read before
    // anything is written.
    ModifyResult write(const char* operand, std::int64_t value, bool dw512 = false,
                       std::optional<std::int64_t> expect = std::nullopt) {
        return modifyOperand(link, {operandOf(operand, dw512), dw512, value, expect}, {});
    }
};

// Names the two instantiations so test output shows which reply mode failed.
std::string modeName(const ::testing::TestParamInfo<ReplyMode>& info) {
    return info.param == ReplyMode::Fast ? "fast" : "fixed";
}

} // namespace

// W 12 sits at 0x2218, and its bytes 11 00 read as 17. Writing 1234 = 0x04D2 sends D2 04, then
// echoes 22 33 44 as read for the rest of the block.
TEST_P(Modify, AWordIsWrittenInTheBlockFromItsFirstByteWithItsNeighboursAsRead) {
    preset(0x2218, hex("11 00 22 33 44"));
    const ModifyResult result = write("W 12", 1234);
    EXPECT_EQ(result.end, ModifyEnd::Written);
    EXPECT_EQ(result.before, 17);
    EXPECT_EQ(result.readBack, 1234);
    EXPECT_EQ(result.blockAddress, 0x2218);
    EXPECT_TRUE(result.writeSent && result.acknowledged);
    EXPECT_TRUE(result.neighbours.empty());
    EXPECT_EQ(result.doubtfulReplies, 0);
    EXPECT_EQ(port.wire, hex("3B 00 01 00 18 22 00 FF FF"
                             "3C 00 01 00 19 22 00 FF FF"
                             "3D 00 01 00 1A 22 00 FF FF"
                             "3E 00 01 00 1B 22 00 FF FF"
                             "3F 00 01 00 1C 22 00 FF FF"
                             "F8 00 00 D2 04 22 33 44 18 22 00 FF FF"
                             "3B 00 01 00 18 22 00 FF FF"
                             "3C 00 01 00 19 22 00 FF FF"
                             "3D 00 01 00 1A 22 00 FF FF"
                             "3E 00 01 00 1B 22 00 FF FF"
                             "3F 00 01 00 1C 22 00 FF FF"));
    // In fast mode each of the 11 frames waits on the port for its reply, after clearing input
    // first. In fixed mode each frame instead sleeps the same 30 ms and never waits on the port.
    if (GetParam() == ReplyMode::Fast) {
        EXPECT_EQ(port.waits, std::vector<int>(11, 30)) << "each reply waited for, no more";
        EXPECT_TRUE(sleeper.sleeps.empty());
        EXPECT_EQ(port.calls.first(), QStringLiteral("clear")) << "cleared before the frame";
    } else {
        EXPECT_EQ(sleeper.sleeps, std::vector<int>(11, 30));
        EXPECT_TRUE(port.waits.empty());
    }
    EXPECT_EQ(modifyVerdict(result), QStringList{"W 12 = 1234 (was 17), read back 1234"});
    EXPECT_EQ(modifyWord(result), "ok");
    EXPECT_TRUE(listener.messages.isEmpty()) << listener.messages.join(u'\n').toStdString();
}

// Every kind of operand in both "512 DW" settings where they differ: where the
// block lies, and what the write frame carries with the rest of the block as read.
TEST_P(Modify, EachKindOfOperandSetsOnlyItsOwnBitsAndTheBlockStaysInItsArea) {
    // Each row gives the block's start, its five bytes before the write, and the exact write
    // frame. For W 255 at 0x23FE, the block normally starts three bytes earlier so it ends at
    // 0x23FF. With "512 DW" it starts at the word itself, and the old value 0x0504 = 1284 comes
    // from bytes 04 05.
    const struct {
        const char* operand;
        bool dw512;
        std::int64_t value;
        int block;
        QByteArray held; // the block's five bytes before
        std::int64_t before;
        QByteArray frame; // the write
    } cases[] = {
        // A bit is bit 0 of its byte: the other bits go back as read.
        {"I 5", false, 1, 0x2005, hex("F0 01 00 01 00"), 0,
         hex("F2 00 00 F1 01 00 01 00 05 20 00 FF FF")},
        {"I 5", false, 0, 0x2005, hex("FF 01 00 01 00"), 1,
         hex("FF 00 00 FE 01 00 01 00 05 20 00 FF FF")},
        // The last bit of F: the block ends at F's last byte, never in W.
        {"F 319", false, 1, 0x21FB, hex("01 00 01 00 FE"), 0,
         hex("02 00 00 01 00 01 00 FF FB 21 00 FF FF")},
        // The last word: back to end at 0x23FF without "512 DW", on into W 256 with it.
        {"W 255", false, -2, 0x23FB, hex("01 02 03 04 05"), 1284,
         hex("06 00 00 01 02 03 FE FF FB 23 00 FF FF")},
        {"W 255", true, -2, 0x23FE, hex("04 05 06 07 08"), 1284,
         hex("03 02 00 FE FF 06 07 08 FE 23 00 FF FF")},
        // A word bit: bit 11 is bit 3 of the high byte.
        {"W 12.11", false, 1, 0x2218, hex("FF 00 22 33 44"), 0,
         hex("29 01 00 FF 08 22 33 44 18 22 00 FF FF")},
        {"W 12.3", false, 0, 0x2218, hex("FF FF 22 33 44"), 1,
         hex("18 02 00 F7 FF 22 33 44 18 22 00 FF FF")},
        {"D 12", false, 305419896, 0x2218, hex("00 00 00 00 44"), 0,
         hex("02 01 00 78 56 34 12 44 18 22 00 FF FF")},
        {"D 12", false, -2, 0x2218, hex("01 00 00 00 44"), 1,
         hex("FC 02 00 FE FF FF FF 44 18 22 00 FF FF")},
        {"ST 4", false, 300, 0x2208, hex("00 00 09 09 09"), 0,
         hex("36 00 00 2C 01 09 09 09 08 22 00 FF FF")},
        {"ST 4", true, 300, 0x2608, hex("00 00 09 09 09"), 0,
         hex("36 00 00 2C 01 09 09 09 08 26 00 FF FF")},
        {"LP 7", false, -1, 0x3C0E, hex("00 00 05 06 07"), 0,
         hex("03 02 00 FF FF 05 06 07 0E 3C 00 FF FF")},
        {"LP 7", true, -1, 0x2A0E, hex("00 00 05 06 07"), 0,
         hex("03 02 00 FF FF 05 06 07 0E 2A 00 FF FF")},
        {"LP 255", false, 7, 0x3DFB, hex("01 02 03 04 05"), 1284,
         hex("06 00 00 01 02 03 07 00 FB 3D 00 FF FF")},
        {"0x2218:byte", false, 200, 0x2218, hex("11 00 22 33 44"), 17,
         hex("EA 00 00 C8 00 22 33 44 18 22 00 FF FF")},
        // A raw address keeps to its run of operand memory, which "512 DW" makes longer.
        {"0x23FF:byte", false, 200, 0x23FB, hex("01 02 03 04 05"), 5,
         hex("06 00 00 01 02 03 04 C8 FB 23 00 FF FF")},
        {"0x23FF:byte", true, 200, 0x23FF, hex("05 06 07 08 09"), 5,
         hex("D5 00 00 C8 06 07 08 09 FF 23 00 FF FF")},
        // Across two areas' border: a raw word may, being inside operand memory.
        {"0x204F:word", false, 257, 0x204F, hex("00 00 00 00 00"), 0,
         hex("02 00 00 01 01 00 00 00 4F 20 00 FF FF")},
    };
    // Per row, the operand's bits must change only within the block frame, with the block read
    // before and read back after, and nothing else on the wire. For example, D 12 = 305419896 =
    // 0x12345678 goes out as 78 56 34 12.
    for (const auto& c : cases) {
        const std::string what = std::string(c.operand) + (c.dw512 ? " with 512 DW" : "");
        // Memory and the wire are reset for every row so each expectation stands alone.
        memory.fill(0);
        preset(c.block, c.held);
        port.wire.clear();
        const ModifyResult result = write(c.operand, c.value, c.dw512);
        EXPECT_EQ(result.end, ModifyEnd::Written) << what << ": " << result.problem.toStdString();
        EXPECT_EQ(result.blockAddress, c.block) << what;
        EXPECT_EQ(result.before, c.before) << what;
        EXPECT_EQ(result.readBack, c.value) << what;
        EXPECT_TRUE(result.neighbours.empty()) << what;
        EXPECT_EQ(port.wire, blockReads(c.block) + c.frame + blockReads(c.block)) << what;
    }
}

// The expected 5 does not match the 17 read, so only the five reads go out and memory keeps 0x11.
TEST_P(Modify, AnExpectedValueThatIsNotThereSendsNoWrite) {
    preset(0x2218, hex("11 00 22 33 44"));
    const ModifyResult result = write("W 12", 1234, false, 5);
    EXPECT_EQ(result.end, ModifyEnd::NotExpected);
    EXPECT_EQ(result.before, 17);
    EXPECT_FALSE(result.writeSent);
    EXPECT_EQ(port.wire, blockReads(0x2218)) << "the five reads and nothing else";
    EXPECT_EQ(modifyVerdict(result),
              QStringList{"W 12 not written: it holds 17, not 5 as expected"});
    EXPECT_EQ(modifyWord(result), "not as expected");
    EXPECT_EQ(memory[0x2218], 0x11);

    // A matching expectation writes normally: ten 9-byte reads plus one 13-byte write, 103 bytes.
    port.wire.clear();
    const ModifyResult matched = write("W 12", 1234, false, 17);
    EXPECT_EQ(matched.end, ModifyEnd::Written);
    EXPECT_EQ(port.wire.size(), 10 * 9 + 13);
    // A word holds what the monitor shows: -1, not 65535.
    preset(0x2218, hex("FF FF"));
    EXPECT_EQ(write("W 12", 3, false, -1).end, ModifyEnd::Written);
}

// The running program changes memory between the write and the read back: each
// byte that then differs is named, the operand's own other bits too.
TEST_P(Modify, WhatTheRunningProgramChangedAfterTheWriteIsNamed) {
    // The program changes 0x221A from the 0x22 that went out to 0x23. The operand itself reads
    // back right, so the write counts as done and the neighbour is named.
    preset(0x2218, hex("11 00 22 33 44"));
    program = [this] { memory[0x221A] = 0x23; };
    const ModifyResult result = write("W 12", 1234);
    EXPECT_EQ(result.end, ModifyEnd::Written);
    ASSERT_EQ(result.neighbours.size(), 1u);
    EXPECT_EQ(result.neighbours[0], (ModifyNeighbour{0x221A, 0x22, 0x23, "W 13 low byte"}));
    EXPECT_EQ(modifyVerdict(result),
              (QStringList{"W 12 = 1234 (was 17), read back 1234",
                           "the neighbour W 13 low byte read back 0x23, written 0x22: the running "
                           "program changed it"}));
    EXPECT_EQ(modifyWord(result), "ok");
    EXPECT_EQ(result.entry.readBack, 1234);

    // The operand itself changed: the write did not hold.
    preset(0x2218, hex("11 00 22 33 44"));
    // Here the program overwrites W 12's high byte. The read back 0x05D2 = 1490 differs from 1234,
    // so the end is Differs rather than a neighbour report.
    program = [this] { memory[0x2219] = 0x05; };
    const ModifyResult overwritten = write("W 12", 1234);
    EXPECT_EQ(overwritten.end, ModifyEnd::Differs);
    EXPECT_EQ(overwritten.readBack, 0x05D2);
    EXPECT_TRUE(overwritten.neighbours.empty());
    EXPECT_EQ(modifyVerdict(overwritten), QStringList{"W 12 = 1234 (was 17), but read back 1490"});
    EXPECT_EQ(modifyWord(overwritten), "differs");

    // A bit's byte: its other bits are the program's.
    preset(0x2005, hex("00"));
    // For a bit operand its own byte's other bits count as a neighbour: written 0x01, read back
    // 0x81.
    program = [this] { memory[0x2005] |= 0x80; };
    const ModifyResult bit = write("I 5", 1);
    EXPECT_EQ(bit.end, ModifyEnd::Written);
    ASSERT_EQ(bit.neighbours.size(), 1u);
    EXPECT_EQ(bit.neighbours[0], (ModifyNeighbour{0x2005, 0x01, 0x81, "I 5"}));
    EXPECT_EQ(modifyVerdict(bit).at(1), "the other bits of I 5 read back 0x81, written 0x01: the "
                                        "running program changed it");
}

// Where a doubtful reply comes decides what may have happened, never what did.
TEST_P(Modify, ADoubtfulReplyAnywhereConfirmsNothing) {
    // The case's frame number is the count of replies read before a stray 0x77 is queued. So frame
    // 2 makes the third frame's reply doubtful, and the run stops after three frames.
    const struct {
        const char* what;
        int frame; // the frame met by a stray byte: 0-4 reads, 5 the write, 6-10 reads
        int frames;
        bool sent;
        bool acknowledged;
        const char* verdict;
    } cases[] = {
        {"a read before", 2, 3, false, false,
         "WRITE not confirmed: replies doubtful, nothing was written"},
        {"the acknowledge", 5, 6, true, false,
         "WRITE not confirmed: replies doubtful, W 12 may hold 1234 or 17: the write went out, "
         "its acknowledge did not come beyond doubt"},
        {"a read back", 7, 8, true, true,
         "WRITE not confirmed: replies doubtful, W 12 = 1234 acknowledged, not read back"},
    };
    for (const auto& c : cases) {
        memory.fill(0);
        preset(0x2218, hex("11 00 22 33 44"));
        // Frames are cleared per case and the read hook is reset after, so a stray byte cannot
        // leak into the next case.
        port.frames.clear();
        // A byte no frame owes comes after the reply before: the next reply
        // taken may be anybody's.
        int replies = 0;
        port.onRead = [&](const QByteArray&) {
            if (++replies == c.frame) port.preload(hex("77"));
        };
        const ModifyResult result = write("W 12", 1234);
        port.onRead = nullptr;
        EXPECT_EQ(result.end, ModifyEnd::Doubtful) << c.what;
        EXPECT_GT(result.doubtfulReplies, 0) << c.what;
        EXPECT_EQ(result.writeSent, c.sent) << c.what;
        EXPECT_EQ(result.acknowledged, c.acknowledged) << c.what;
        EXPECT_FALSE(result.readBack) << c.what;
        EXPECT_EQ(static_cast<int>(port.frames.size()), c.frames) << c.what << ": it ends there";
        EXPECT_EQ(modifyVerdict(result), QStringList{c.verdict}) << c.what;
        EXPECT_EQ(modifyWord(result), "doubtful replies") << c.what;
        EXPECT_EQ(result.entry.result, "doubtful replies") << c.what;
        // When the write never went out, memory must still hold the byte read before.
        if (!c.sent) {
            EXPECT_EQ(memory[0x2218], 0x11) << c.what;
        }
    }
}

// A silent rig fails on the first read, before any write frame is sent.
TEST_P(Modify, ALinkThatGivesUpOrAStopSaysHowFarTheWriteGot) {
    preset(0x2218, hex("11 00 22 33 44"));
    silent = true;
    const ModifyResult none = write("W 12", 1234);
    EXPECT_EQ(none.end, ModifyEnd::Failed);
    EXPECT_EQ(none.status, ExchangeStatus::NoReply);
    EXPECT_FALSE(none.writeSent);
    EXPECT_EQ(modifyVerdict(none), QStringList{"No Comunication (WRITE): nothing was written"});
    EXPECT_EQ(modifyWord(none), "no reply");

    // The five reads answer, the write does not.
    silent = false;
    // The wrapper answers only the first five frames through the saved answer. The write then gets
    // no reply, and the original answer is restored afterwards.
    int frames = 0;
    const auto answer = port.answer;
    port.answer = [&](const QByteArray& sent) {
        return ++frames <= 5 ? answer(sent) : QByteArray();
    };
    const ModifyResult lost = write("W 12", 1234);
    port.answer = answer;
    EXPECT_EQ(lost.end, ModifyEnd::Failed);
    EXPECT_TRUE(lost.writeSent);
    EXPECT_FALSE(lost.acknowledged);
    EXPECT_EQ(modifyVerdict(lost),
              QStringList{"No Comunication (WRITE): W 12 may hold 1234 or 17: the write went out, "
                          "its acknowledge did not come beyond doubt"});

    // Stopped at the yield before the write: the reads only.
    port.wire.clear();
    // The stop check turns true once six yields have been counted. The expected wire then holds
    // the five reads and no write frame.
    int yields = 0;
    const Steps stopBeforeTheWrite{[&] { ++yields; }, [&] { return yields >= 6; }};
    const ModifyResult stopped =
        modifyOperand(link, {operandOf("W 12"), false, 1234, std::nullopt}, stopBeforeTheWrite);
    EXPECT_EQ(stopped.end, ModifyEnd::Stopped);
    EXPECT_EQ(port.wire, blockReads(0x2218));
    EXPECT_EQ(modifyVerdict(stopped), QStringList{"WRITE stopped: nothing was written"});
    EXPECT_EQ(modifyWord(stopped), "interrupted");
}

// Whatever is refused is refused before the port hears of it.
TEST_P(Modify, AValueOutOfRangeOrAnOperandOutsideTheDataAreasSendsNothing) {
    // Parsed for the "512 DW" setting but sent with it off, so the operand is refused as made for
    // the other setting.
    const Operand st4Wide = operandOf("ST 4", true);
    const struct {
        Operand operand;
        bool dw512;
        std::int64_t value;
        std::optional<std::int64_t> expect;
        const char* problem;
    } cases[] = {
        {operandOf("I 5"), false, 2, {}, "I 5 takes 0 or 1, not 2"},
        {operandOf("W 12.3"), false, -1, {}, "W 12.3 takes 0 or 1, not -1"},
        {operandOf("0x2218:byte"), false, 256, {}, "0x2218:byte takes 0 to 255, not 256"},
        {operandOf("0x2218:byte"), false, -1, {}, "0x2218:byte takes 0 to 255, not -1"},
        {operandOf("W 12"), false, 32768, {}, "W 12 takes -32768 to 32767, not 32768"},
        {operandOf("W 12"), false, -32769, {}, "W 12 takes -32768 to 32767, not -32769"},
        {operandOf("D 12"),
         false,
         2147483648,
         {},
         "D 12 takes -2147483648 to 2147483647, not 2147483648"},
        {operandOf("W 12"), false, 1, 65535, "W 12 takes -32768 to 32767, not 65535 (expected)"},
        // The program area, the LCD screens, below the bit areas, past LP.
        {operandOf("0x2400:byte"),
         false,
         1,
         {},
         "0x2400:byte is outside the operand memory: writes go to 0x2000 to 0x23FF and 0x3C00 "
         "to 0x3DFF without \"512 DW\""},
        {operandOf("0x23FF:word"),
         false,
         1,
         {},
         "0x23FF:word is outside the operand memory: writes go to 0x2000 to 0x23FF and 0x3C00 "
         "to 0x3DFF without \"512 DW\""},
        {operandOf("0x3B70:byte"),
         false,
         1,
         {},
         "0x3B70:byte is outside the operand memory: writes go to 0x2000 to 0x23FF and 0x3C00 "
         "to 0x3DFF without \"512 DW\""},
        {operandOf("0x1FFF:byte"),
         true,
         1,
         {},
         "0x1FFF:byte is outside the operand memory: writes go to 0x2000 to 0x2BFF with \"512 "
         "DW\""},
        {operandOf("0x3C00:byte", true),
         true,
         1,
         {},
         "0x3C00:byte is outside the operand memory: writes go to 0x2000 to 0x2BFF with \"512 "
         "DW\""},
        {operandOf("0x3A00:byte", true),
         true,
         1,
         {},
         "0x3A00:byte is outside the operand memory: writes go to 0x2000 to 0x2BFF with \"512 "
         "DW\""},
        // Made for the other setting, or by hand.
        {st4Wide, false, 1, {}, "ST 4 was read for the other \"512 DW\" setting"},
        {operandOf("W 300", true),
         false,
         1,
         {},
         "W 300 is past its area: W 0 to W 255 without \"512 DW\""},
        {Operand{},
         false,
         1,
         {},
         "0x0000:byte is outside the operand memory: writes go to 0x2000 to 0x23FF and 0x3C00 "
         "to 0x3DFF without \"512 DW\""},
    };
    // Every case must be refused with its exact problem text and verdict.
    for (const auto& c : cases) {
        const ModifyResult result =
            modifyOperand(link, {c.operand, c.dw512, c.value, c.expect}, {});
        EXPECT_EQ(result.end, ModifyEnd::Refused) << c.problem;
        EXPECT_EQ(result.problem, c.problem);
        EXPECT_EQ(modifyVerdict(result),
                  QStringList{"WRITE not done: " + QString::fromLatin1(c.problem)});
        EXPECT_EQ(modifyWord(result), "bad input");
    }
    // Checked once after all cases, so any case that reached the port fails here.
    EXPECT_TRUE(port.wire.isEmpty()) << port.wire.toHex(' ').toStdString();
    EXPECT_TRUE(port.calls.isEmpty());
}

// Runs every TEST_P of the Modify suite under both reply modes.
INSTANTIATE_TEST_SUITE_P(ReplyModes, Modify, ::testing::Values(ReplyMode::Fixed, ReplyMode::Fast),
                         modeName);

// The text lists what the five-byte block rewrites besides the operand. W 12's block rewrites W 13
// and W 14's low byte, and a bit operand also names its own other bits.
TEST(ModifyNeighbours, NameWhatTheBlockRewritesBesideTheOperand) {
    const struct {
        const char* operand;
        bool dw512;
        const char* text;
    } cases[] = {
        {"W 12", false, "W 13 and W 14 low byte"},
        {"W 12.3", false, "the other bits of W 12, W 13 and W 14 low byte"},
        {"D 12", false, "W 14 low byte"},
        {"I 5", false, "the other bits of I 5, I 6, I 7, I 8 and I 9"},
        {"F 319", false, "F 315, F 316, F 317, F 318 and the other bits of F 319"},
        {"W 255", false, "W 253 high byte and W 254"},
        {"W 255", true, "W 256 and W 257 low byte"},
        {"ST 4", true, "ST 5 and ST 6 low byte"},
        {"LP 255", false, "LP 253 high byte and LP 254"},
        {"0x2219:byte", false, "W 13 and W 14"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(modifyNeighboursText(operandOf(c.operand, c.dw512), c.dw512),
                  QString::fromLatin1(c.text) +
                      QStringLiteral(" will be rewritten with the values just read"))
            << c.operand;
    // An address outside operand memory has no block, so the text is empty.
    EXPECT_TRUE(modifyNeighboursText(operandOf("0x2400:byte"), false).isEmpty());
    EXPECT_EQ(modifyNeighbours(operandOf("W 12"), false),
              (std::vector<QString>{"W 13", "W 14 low byte"}));
}

// Decimal input must fit the operand's signed range. Hex after H or 0x is read as the operand's
// bit pattern, so HFFFF gives -1 and 0x8000 gives -32768 for a word. Hex wider than the operand is
// refused with a hex range.
TEST(ModifyValue, ATypedValueIsDecimalOrTheMonitorsHexPatternOfTheOperand) {
    const struct {
        const char* operand;
        const char* typed;
        std::int64_t value;
        const char* problem;
    } cases[] = {
        {"W 12", "1234", 1234, ""},
        {"W 12", " -5 ", -5, ""},
        {"W 12", "+7", 7, ""},
        {"W 12", "HFFFF", -1, ""},
        {"W 12", "0x8000", -32768, ""},
        {"D 12", "hFFFFFFFE", -2, ""},
        {"0x2218:byte", "0xff", 255, ""},
        {"I 5", "H1", 1, ""},
        {"W 12", "65535", 0, "W 12 takes -32768 to 32767, not 65535"},
        {"W 12", "99999999999999999999", 0, "W 12 takes -32768 to 32767, not 99999999999999999999"},
        {"W 12", "H10000", 0, "W 12 takes H0 to HFFFF, not H10000"},
        {"I 5", "H2", 0, "I 5 takes H0 to H1, not H2"},
        {"W 12", "", 0, "no value given"},
        {"W 12", "12a", 0, "\"12a\" is not a value: write 1234, -5 or H4D2"},
        {"W 12", "H", 0, "\"H\" is not a value: write 1234, -5 or H4D2"},
        {"W 12", "-", 0, "\"-\" is not a value: write 1234, -5 or H4D2"},
        {"W 12", "1.5", 0, "\"1.5\" is not a value: write 1234, -5 or H4D2"},
        {"W 12", "٣", 0, "\"٣\" is not a value: write 1234, -5 or H4D2"},
    };
    // The value is compared only when parsing succeeds; otherwise the problem text alone is
    // checked.
    for (const auto& c : cases) {
        const ModifyValueParse parse =
            parseModifyValue(QString::fromUtf8(c.typed), operandOf(c.operand));
        EXPECT_EQ(parse.problem, QString::fromUtf8(c.problem)) << c.typed;
        if (parse.ok()) {
            EXPECT_EQ(parse.value, c.value) << c.typed;
        }
    }
}

// Even a refused write fills its history entry with the operand, address and asked value. oldValue
// stays empty because nothing was read.
TEST(ModifyHistory, AWriteKeepsItsOperandAndValuesAndReadsBackTheSame) {
    // As modifyOperand leaves it, for a face to complete.
    FakePort port;
    FakeSleeper sleeper{&port};
    Link link{port, sleeper};
    ModifyResult refused = modifyOperand(link, {operandOf("W 12"), false, 70000, {}}, {});
    EXPECT_EQ(refused.entry.command, "write");
    EXPECT_EQ(refused.entry.operand, "W 12");
    EXPECT_EQ(refused.entry.address, 0x2218);
    EXPECT_EQ(refused.entry.oldValue, std::nullopt);
    EXPECT_EQ(refused.entry.newValue, 70000);
    EXPECT_EQ(refused.entry.result, "bad input");
    EXPECT_TRUE(refused.entry.file.isEmpty());

    HistoryEntry entry{.time = "2026-05-04T10:18:00.000+02:00",
                       .command = "write",
                       .result = "ok",
                       .operand = "W 12",
                       .address = 0x2218,
                       .oldValue = -17,
                       .newValue = 1234,
                       .readBack = 1234};
    // The history line ends in the JSON fields of the entry and a newline, and parsing it must
    // give back an equal entry.
    const QByteArray line = historyLine(entry);
    EXPECT_TRUE(line.endsWith(R"("operand": "W 12", "address": 8728, "oldValue": -17, )"
                              R"("newValue": 1234, "readBack": 1234})"
                              "\n"))
        << line.toStdString();
    EXPECT_EQ(parseHistoryLine(line), entry);
    // Numbers no operand holds are none.
    const auto odd = parseHistoryLine(
        R"({"time": "t", "command": "write", "address": 70000, "oldValue": 2147483648, )"
        R"("newValue": 1.5, "readBack": "7"})");
    ASSERT_TRUE(odd);
    EXPECT_EQ(odd->address, std::nullopt);
    EXPECT_EQ(odd->oldValue, std::nullopt);
    EXPECT_EQ(odd->newValue, std::nullopt);
    EXPECT_EQ(odd->readBack, std::nullopt);
}
