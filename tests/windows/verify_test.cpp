/*
 * Drives the verify button (Command2). It reads the program area back one byte at a time and
 * compares it with the named .plx file plus a trailing 0. Each difference becomes a row in List1
 * (offset), List2 (file byte) and List3 (controller byte), and a verdict message ends the run.
 * Simulated tests seed the simulator's memory with preset and compare its trace; scripted tests
 * choose each read's reply through port.answer. A read frame is 9 bytes: command 1 at byte 2 and
 * the address at bytes 4..5, low byte first.
 */
#include "tests/windows/TransferFixtures.h"
#include <QPushButton>

#include <QCheckBox>
#include <QCoreApplication>
#include <QListWidget>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace {

// The list's item texts in row order, so whole columns can be compared at once.
QStringList rows(const QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

// --set arguments that put bytes into the simulator's memory from address on.
std::vector<std::string> preset(int address, const QByteArray& bytes) {
    // Each byte becomes a "--set" and an "address=value" pair, both in decimal. For example,
    // preset(0x3A00, "\x01") gives "--set", "14848=1".
    std::vector<std::string> args;
    for (int i = 0; i < bytes.size(); ++i) {
        args.push_back("--set");
        args.push_back(std::to_string(address + i) + "=" +
                       std::to_string(static_cast<unsigned char>(bytes[i])));
    }
    return args;
}

} // namespace

// The 7 file bytes and the trailing 0 give 8 reads, at 0x2400..0x2407; hence "8 of 8 bytes".
TEST(VerifyOnTheSimulator, UploadThenVerifyReadsEveryByteAndTheTrailingZero) {
    SimulatedProgram p;
    p.home.write(QStringLiteral("mixer.plx"), counting(7));
    p.dialogs.answers = {QStringLiteral("mixer"), QStringLiteral("mixer")};

    control<QPushButton>(p.w, "Command1")->click();
    // The option group steers upload only; verify always checks the program area.
    control<QRadioButton>(p.w, "Option2")->setChecked(true);
    control<QPushButton>(p.w, "Command2")->click();

    // A full match ends with "Program Verify" and leaves List1 empty.
    EXPECT_EQ(p.dialogs.messages, QStringList{QStringLiteral("Program Verify")});
    EXPECT_EQ(progressBox(p.w), QStringLiteral("8 of 8 bytes\n100%"));
    EXPECT_EQ(p.trace(), (std::vector<std::string>{
                             "burst",
                             "06 00 00 01 02 03 04 05 00 24 00 FF FF -> A5",
                             "0D 00 00 06 07 00 00 00 05 24 00 FF FF -> A5",
                             "burst",
                             "25 00 01 00 00 24 00 FF FF -> 01",
                             "26 00 01 00 01 24 00 FF FF -> 02",
                             "27 00 01 00 02 24 00 FF FF -> 03",
                             "28 00 01 00 03 24 00 FF FF -> 04",
                             "29 00 01 00 04 24 00 FF FF -> 05",
                             "2A 00 01 00 05 24 00 FF FF -> 06",
                             "2B 00 01 00 06 24 00 FF FF -> 07",
                             "2C 00 01 00 07 24 00 FF FF -> 00",
                         }));
    EXPECT_EQ(control<QListWidget>(p.w, "List1")->count(), 0);
}

TEST(VerifyOnTheSimulator, DifferencesAtThreeAndSevenGiveTwoRowsInOrder) {
    QByteArray held = counting(10);
    held[3] = '\x70';
    held[7] = '\x00';
    // The simulator starts with the altered bytes at 0x3A00, the program area that Check1 selects.
    SimulatedProgram p(preset(0x3A00, held));
    p.home.write(QStringLiteral("mixer.plx"), counting(10));
    control<QCheckBox>(p.w, "Check1")->setChecked(true);
    // A stale row that verify must clear before it lists its own differences.
    control<QListWidget>(p.w, "List1")->addItem(QStringLiteral("left from before"));
    p.dialogs.answers = {QStringLiteral("mixer")};

    control<QPushButton>(p.w, "Command2")->click();

    EXPECT_EQ(rows(control<QListWidget>(p.w, "List1")), (QStringList{"3", "7"}));
    EXPECT_EQ(rows(control<QListWidget>(p.w, "List2")), (QStringList{"4", "8"}));
    // The controller's bytes: 0x70 is 112 and the zeroed byte is 0.
    EXPECT_EQ(rows(control<QListWidget>(p.w, "List3")), (QStringList{"112", "0"}));
    EXPECT_EQ(p.dialogs.messages, QStringList{QStringLiteral("Program Dont Verify")});
    const auto frames = p.frames();
    // Ten bytes plus the trailing 0 make 11 reads. The first is at 0x3A00, with 3B = 1 + 0x00 +
    // 0x3A in its first byte.
    ASSERT_EQ(frames.size(), 11u);
    EXPECT_EQ(frames.front(), "3B 00 01 00 00 3A 00 FF FF -> 01");
}

TEST(VerifyOnTheSimulator, NonZeroByteAfterTheFileIsADifference) {
    // The controller holds the file and then 0x2A (42) where the trailing 0 is expected.
    SimulatedProgram p(preset(0x2400, counting(10) + QByteArray(1, '\x2A')));
    p.home.write(QStringLiteral("mixer.plx"), counting(10));
    p.dialogs.answers = {QStringLiteral("mixer")};

    control<QPushButton>(p.w, "Command2")->click();

    EXPECT_EQ(rows(control<QListWidget>(p.w, "List1")), QStringList{"10"});
    EXPECT_EQ(rows(control<QListWidget>(p.w, "List2")), QStringList{"0"});
    EXPECT_EQ(rows(control<QListWidget>(p.w, "List3")), QStringList{"42"});
    EXPECT_EQ(p.dialogs.messages, QStringList{QStringLiteral("Program Dont Verify")});
}

TEST(VerifyFailure, ControllerSilentAtOffsetTwentyStopsWithoutARowForIt) {
    ScriptedProgram p;
    p.home.write(QStringLiteral("mixer.plx"), counting(40));
    // Holds the file except at offset 5, and stops answering at offset 20.
    p.port.answer = [](const QByteArray& frame) {
        // The byte's offset in the program area: the frame's address minus 0x2400.
        const int offset = (static_cast<unsigned char>(frame.at(4)) |
                            static_cast<unsigned char>(frame.at(5)) << 8) -
                           0x2400;
        if (offset >= 20) return QByteArray();
        return QByteArray(1, static_cast<char>(offset == 5 ? 0x77 : offset + 1));
    };
    p.dialogs.answers = {QStringLiteral("mixer")};

    control<QPushButton>(p.w, "Command2")->click();

    EXPECT_EQ(rows(control<QListWidget>(p.w, "List1")), QStringList{"5"});
    EXPECT_EQ(p.dialogs.messages, (QStringList{QStringLiteral("No Comunication"),
                                               QStringLiteral("Program Dont Verify")}));
    // 20 bytes were compared out of 40 plus the trailing 0; 20*100/41 = 48.78, shown as 48%.
    EXPECT_EQ(progressBox(p.w), QStringLiteral("20 of 41 bytes\n48%"));
    // Offset 20 was asked three times; nothing after it.
    ASSERT_FALSE(p.port.frames.empty());
    // After the third unanswered read comes a burst and nothing more. The read before it is at
    // 0x2414, offset 20.
    EXPECT_EQ(p.port.frames.back(), hex("08 02 0A FF FF"));
    EXPECT_EQ(p.port.frames[p.port.frames.size() - 2], hex("39 00 01 00 14 24 00 FF FF"));
}

TEST(VerifyRefusal, MissingFileComparesNothingAndGivesNoVerdict) {
    ScriptedProgram p;
    p.port.answer = [](const QByteArray&) { return hex("00"); };
    // Verify clears this row even though the missing file stops it before any read.
    control<QListWidget>(p.w, "List1")->addItem(QStringLiteral("3"));
    p.dialogs.answers = {QStringLiteral("absent")};

    control<QPushButton>(p.w, "Command2")->click();

    EXPECT_TRUE(p.port.wire.isEmpty());
    EXPECT_EQ(p.dialogs.messages,
              QStringList{QStringLiteral("The program file %1absent.plx does not exist. Nothing "
                                         "was compared.")
                              .arg(p.home.folder())});
    EXPECT_EQ(control<QListWidget>(p.w, "List1")->count(), 0);
}

TEST(VerifyYield, WindowEventsRunOnceBeforeEachByte) {
    ScriptedProgram p;
    p.port.answer = [](const QByteArray&) { return hex("00"); };
    // Three zero bytes plus the trailing 0 make four reads, all matched by the 00 replies.
    p.home.write(QStringLiteral("mixer.plx"), QByteArray(3, '\0'));
    p.dialogs.answers = {QStringLiteral("mixer")};
    std::vector<size_t> sentWhenRun;
    bool verifying = true;
    std::function<void()> note = [&] {
        sentWhenRun.push_back(p.port.frames.size());
        if (verifying) QMetaObject::invokeMethod(&p.w, note, Qt::QueuedConnection);
    };
    QMetaObject::invokeMethod(&p.w, note, Qt::QueuedConnection);

    control<QPushButton>(p.w, "Command2")->click();
    verifying = false;
    QCoreApplication::processEvents();

    // The burst, then one yield before each of the four reads.
    EXPECT_EQ(sentWhenRun, (std::vector<size_t>{1, 2, 3, 4, 5}));
    EXPECT_EQ(p.dialogs.messages, QStringList{QStringLiteral("Program Verify")});
}

TEST(VerifyDoubt, RepliesThatMayBeAnotherFramesAreSaidInTheVerdictsDetails) {
    ScriptedProgram p;
    p.home.write(QStringLiteral("mixer.plx"), counting(3));
    // Each right byte with a stray one behind it: the first is taken, and doubted;
    // two bytes where one reply could come are noise, not a late reply.
    p.port.answer = [](const QByteArray& frame) {
        const int offset = static_cast<unsigned char>(frame.at(4));
        // Byte 4 alone gives the offset, since the addresses run 0x2400..0x2403. The trailing 0 is
        // read at offset 3, so 3 file bytes plus it give the 4 doubtful replies.
        return QByteArray(1, static_cast<char>(offset < 3 ? offset + 1 : 0)) + '\x5A';
    };
    p.dialogs.answers.push_back(QStringLiteral("mixer"));
    control<QPushButton>(p.w, "Command2")->click();
    // A match seen in doubtful replies is no match: it is said as a maybe.
    EXPECT_EQ(p.dialogs.messages,
              QStringList{QStringLiteral("The program may match: 4 replies were doubtful")});
    EXPECT_EQ(p.dialogs.details,
              QStringList{QStringLiteral(
                  "4 replies came among bytes that are no reply: noise on the line, or a speed "
                  "mismatch; values may be wrong. Check the cable and that the \"115Kb\" box "
                  "matches the controller; Fast reply refuses such replies.")});
}
