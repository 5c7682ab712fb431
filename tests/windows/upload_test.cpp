/*
 * Drives the main window's upload button (Command1) against a simulated or scripted controller,
 * then checks the frames on the wire, the progress box and the dialogs. Each test puts a file in
 * the fixture's home folder, queues the answer to the file-name prompt, sets the area controls and
 * clicks. The click runs the whole upload before it returns, so the checks that follow see the
 * finished result. SimulatedProgram tests compare a trace of "frame -> reply" lines, while
 * ScriptedProgram tests pick each reply through port.answer and inspect port.wire and port.frames.
 * An upload frame is 13 bytes: five data bytes at 3..7 and the target address at 8..9, low byte
 * first.
 */
#include "tests/windows/TransferFixtures.h"
#include <QPushButton>

#include <QCheckBox>
#include <QCoreApplication>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace {

using Lines = std::vector<std::string>;

// One upload length with the block frames it must produce and the progress text it must leave
// behind.
struct UploadCase {
    const char* what;
    int length;
    Lines trace; // after the burst that starts every upload
    QString box; // the progress box at the end
};

// A parameterised fixture with no state of its own; each case names itself through `what`.
class UploadOnTheSimulator : public ::testing::TestWithParam<UploadCase> {};

} // namespace

// For length n the blocks carry n+1 bytes, the file and its closing 0, in fives padded with zeros.
// For example, 6 bytes give 01..05, then 06 and four zeros at offset 5, address 0x2405.
TEST_P(UploadOnTheSimulator, SendsFiveByteBlocksWithZeroFillAndShowsEachOffset) {
    const UploadCase& c = GetParam();
    SimulatedProgram p;
    // counting(n) gives the bytes 01, 02 ... n, as the expected frames show.
    p.home.write(QStringLiteral("mixer.plx"), counting(c.length));
    // The answer to the file-name prompt, so the upload reads mixer.plx from the home folder.
    p.dialogs.answers.push_back(QStringLiteral("mixer"));
    control<QPushButton>(p.w, "Command1")->click();

    // One burst before the first block, then each block once, and nothing else.
    Lines whole{"burst"};
    // The expected trace is the case's blocks behind the single burst that opens every upload.
    whole.insert(whole.end(), c.trace.begin(), c.trace.end());
    EXPECT_EQ(p.trace(), whole);
    EXPECT_EQ(progressBox(p.w), c.box);
    // Any message here would mean a refusal or failure; the stream prints them when the check
    // fails.
    EXPECT_TRUE(p.dialogs.messages.isEmpty()) << p.dialogs.messages.join(u'\n').toStdString();
}

// Twelve bytes plus the closing 0 make 13, so there are three blocks at 0x2400, 0x2405 and 0x240A.
// The last one holds 0B 0C, the 0 and two fill bytes.
INSTANTIATE_TEST_SUITE_P(Lengths, UploadOnTheSimulator,
                         ::testing::Values(
                             // A file that fills its last block gets a block of zeros for its
                             // closing 0, which the progress box does not count.
                             UploadCase{"five",
                                        5,
                                        {"06 00 00 01 02 03 04 05 00 24 00 FF FF -> A5",
                                         "00 00 00 00 00 00 00 00 05 24 00 FF FF -> A5"},
                                        "5 of 5 bytes\n100%"},
                             UploadCase{"six",
                                        6,
                                        {"06 00 00 01 02 03 04 05 00 24 00 FF FF -> A5",
                                         "06 00 00 06 00 00 00 00 05 24 00 FF FF -> A5"},
                                        "6 of 6 bytes\n100%"},
                             UploadCase{"twelve",
                                        12,
                                        {"06 00 00 01 02 03 04 05 00 24 00 FF FF -> A5",
                                         "15 00 00 06 07 08 09 0A 05 24 00 FF FF -> A5",
                                         "17 00 00 0B 0C 00 00 00 0A 24 00 FF FF -> A5"},
                                        "12 of 12 bytes\n100%"}),
                         [](const auto& info) { return std::string(info.param.what); });

// Three uploads run on one simulator, each opened by its own burst. Check1 moves the program area
// from 0x2400 to 0x3A00, Option2 sends mixer.lcd to 0xA000, and Option3 sends the same file to
// 0xBC00.
TEST(UploadAreas, FiveTwelveDwMovesTheProgramAreaAndBothTextAreasTakeTheSameLcdFile) {
    SimulatedProgram p;
    // Five bytes exactly fill one block, so each upload also sends a zero block for the closing 0.
    p.home.write(QStringLiteral("mixer.plx"), QByteArray::fromHex("0102030405"));
    p.home.write(QStringLiteral("mixer.lcd"), QByteArray::fromHex("4142434445"));

    control<QCheckBox>(p.w, "Check1")->setChecked(true);
    p.dialogs.answers.push_back(QStringLiteral("mixer"));
    control<QPushButton>(p.w, "Command1")->click();
    // Unchecked before the text uploads, so only the option buttons decide the next two areas.
    control<QCheckBox>(p.w, "Check1")->setChecked(false);

    control<QRadioButton>(p.w, "Option2")->setChecked(true);
    p.dialogs.answers.push_back(QStringLiteral("mixer"));
    control<QPushButton>(p.w, "Command1")->click();

    control<QRadioButton>(p.w, "Option3")->setChecked(true);
    p.dialogs.answers.push_back(QStringLiteral("mixer"));
    control<QPushButton>(p.w, "Command1")->click();

    EXPECT_EQ(p.trace(), (Lines{"burst", "06 00 00 01 02 03 04 05 00 3A 00 FF FF -> A5",
                                "00 00 00 00 00 00 00 00 05 3A 00 FF FF -> A5", "burst",
                                "C6 00 00 41 42 43 44 45 00 A0 00 FF FF -> A5",
                                "00 00 00 00 00 00 00 00 05 A0 00 FF FF -> A5", "burst",
                                "C6 00 00 41 42 43 44 45 00 BC 00 FF FF -> A5",
                                "00 00 00 00 00 00 00 00 05 BC 00 FF FF -> A5"}));
    EXPECT_TRUE(p.dialogs.messages.isEmpty()) << p.dialogs.messages.join(u'\n').toStdString();
}

TEST(UploadPrompt, OffersTheCurrentNameAndShowsTheAnswerInText4) {
    ScriptedProgram p;
    // The scripted port acknowledges every frame with A5.
    p.port.answer = [](const QByteArray&) { return hex("A5"); };
    p.home.write(QStringLiteral("pump.plx"), counting(3));
    // The current name is offered as the prompt's default; the answer replaces it.
    p.w.setProgramName(QStringLiteral("mixer"));
    p.dialogs.answers.push_back(QStringLiteral("pump"));

    control<QPushButton>(p.w, "Command1")->click();

    EXPECT_EQ(p.dialogs.prompts.last(), QStringLiteral("FILE NAME"));
    EXPECT_EQ(p.dialogs.defaults.last(), QStringLiteral("mixer"));
    EXPECT_EQ(p.w.programName(), QStringLiteral("pump"));
    EXPECT_EQ(control<QLineEdit>(p.w, "Text4")->text(), QStringLiteral("pump"));
}

// Blocks at 0x2400 and 0x2405 are acknowledged but the one at 0x240A is not. The expected wire
// shows that block sent three times, each try followed by a burst, and then the upload stops. 10
// of 30 bytes is 33%.
TEST(UploadFailure, ControllerSilentFromTheThirdBlockStopsThereWithOneMessage) {
    ScriptedProgram p;
    p.home.write(QStringLiteral("mixer.plx"), counting(30));
    // Acknowledges writes below 0x240A only.
    p.port.answer = [](const QByteArray& frame) {
        // The block address, read from byte 8 (low) and byte 9 (high).
        const int address =
            static_cast<unsigned char>(frame.at(8)) | static_cast<unsigned char>(frame.at(9)) << 8;
        return address < 0x240A ? hex("A5") : QByteArray();
    };
    p.dialogs.answers.push_back(QStringLiteral("mixer"));
    QString shownWithTheBox;
    // Records the progress box at the moment the message appears, so the test can check the box
    // already showed the final count then.
    p.dialogs.onMessage = [&](const QString&) { shownWithTheBox = progressBox(p.w); };

    control<QPushButton>(p.w, "Command1")->click();

    // The five-byte burst that opens an upload and follows each unanswered block.
    const QByteArray burst = hex("08 02 0A FF FF");
    const QByteArray third = hex("24 00 00 0B 0C 0D 0E 0F 0A 24 00 FF FF");
    EXPECT_EQ(p.port.wire, burst + hex("06 00 00 01 02 03 04 05 00 24 00 FF FF") +
                               hex("15 00 00 06 07 08 09 0A 05 24 00 FF FF") + third + burst +
                               third + burst + third + burst);
    // A single message for the whole failure, not one per retry.
    EXPECT_EQ(p.dialogs.messages, QStringList{QStringLiteral("No Comunication")});
    EXPECT_EQ(progressBox(p.w), QStringLiteral("10 of 30 bytes\n33%"));
    ASSERT_EQ(p.dialogs.details.size(), 1);
    EXPECT_TRUE(p.dialogs.details[0].endsWith(
        QStringLiteral("The upload broke off after 10 of 30 bytes: the program area at H2400 now "
                       "holds a partial program. Verify it, or upload again.")))
        << p.dialogs.details[0].toStdString();
    EXPECT_TRUE(shownWithTheBox.startsWith(QStringLiteral("10 of 30 bytes\n")))
        << "one figure in the box and its details: " << shownWithTheBox.toStdString();
}

TEST(UploadDoubt, AcknowledgesThatMayBeOtherFramesGetABoxThatSaysWhy) {
    ScriptedProgram p;
    p.home.write(QStringLiteral("mixer.plx"), counting(7));
    // Each reply is A5 followed by a stray 5A. Seven bytes plus the closing 0 need two blocks,
    // hence "2 replies" in the details.
    p.port.answer = [](const QByteArray&) { return hex("A5 5A"); };
    p.dialogs.answers.push_back(QStringLiteral("mixer"));
    control<QPushButton>(p.w, "Command1")->click();
    EXPECT_EQ(p.dialogs.messages,
              QStringList{QStringLiteral("The program may not have reached the PLC whole: "
                                         "acknowledges may be other frames'. Verify it.")});
    EXPECT_TRUE(p.dialogs.details.value(0).startsWith(
        QStringLiteral("2 replies came among bytes that are no reply")))
        << p.dialogs.details.value(0).toStdString();
}

TEST(UploadFailure, ADeviceThatGoesAwayGivesOneBoxThatSaysHowFarTheUploadGot) {
    ScriptedProgram p;
    p.home.write(QStringLiteral("mixer.plx"), counting(30));
    p.port.answer = [](const QByteArray&) { return hex("A5"); };
    p.port.writesUntilUnplug = 1 + 13 + 4; // the burst, one block, and into the second
    // After the unplug, reopening the port fails with NoSuchDevice. So the upload ends with only
    // the first block acknowledged: 5 of 30 bytes.
    p.port.openFailure = platform::OpenResult{
        platform::OpenError::NoSuchDevice, {}, QStringLiteral("no such device")};
    p.dialogs.answers.push_back(QStringLiteral("mixer"));
    QString shownWithTheBox;
    p.dialogs.onMessage = [&](const QString&) { shownWithTheBox = progressBox(p.w); };
    control<QPushButton>(p.w, "Command1")->click();
    EXPECT_EQ(p.dialogs.messages, QStringList{QStringLiteral("No Comunication")});
    ASSERT_EQ(p.dialogs.details.size(), 1);
    EXPECT_TRUE(p.dialogs.details[0].startsWith(QStringLiteral("The port /dev/plc went away")));
    EXPECT_TRUE(p.dialogs.details[0].contains(QStringLiteral("after 5 of 30 bytes")));
    EXPECT_TRUE(shownWithTheBox.startsWith(QStringLiteral("5 of 30 bytes\n")))
        << "the bytes acknowledged, as the details say: " << shownWithTheBox.toStdString();
}

// An empty file, often a compiler's broken-off output, would zero the head of
// the program area: it is refused like a missing one.
TEST(UploadRefusal, MissingOrEmptyFileOrCancelledPromptSendsNothingAndNamesThePath) {
    // Three refused uploads on one window; none of them may put a byte on the wire.
    ScriptedProgram p;
    p.port.answer = [](const QByteArray&) { return hex("A5"); };
    const QString folder = p.home.folder();
    p.home.write(QStringLiteral("empty.plx"), QByteArray());

    p.dialogs.answers.push_back(QStringLiteral("absent"));
    control<QPushButton>(p.w, "Command1")->click();
    p.dialogs.answers.push_back(QStringLiteral("empty"));
    control<QPushButton>(p.w, "Command1")->click();
    // nullopt cancels the prompt, leaving an empty name, so the message names the bare folder plus
    // ".plx".
    p.dialogs.answers.push_back(std::nullopt);
    control<QPushButton>(p.w, "Command1")->click();

    EXPECT_TRUE(p.port.wire.isEmpty());
    ASSERT_EQ(p.dialogs.messages.size(), 3);
    EXPECT_EQ(p.dialogs.messages[0], QStringLiteral("The program file %1absent.plx does not exist. "
                                                    "Nothing was sent to the PLC.")
                                         .arg(folder));
    EXPECT_EQ(p.dialogs.messages[1], QStringLiteral("The program file %1empty.plx is empty. "
                                                    "Nothing was sent to the PLC.")
                                         .arg(folder));
    EXPECT_TRUE(p.dialogs.messages[2].contains(folder + QStringLiteral(".plx")));
    EXPECT_TRUE(p.dialogs.messages[2].startsWith(QStringLiteral("No program name was given")));
    // No refused or cancelled upload sets Text4.
    EXPECT_EQ(control<QLineEdit>(p.w, "Text4")->text(), QString());
}

namespace {
// One area limit case. `firstBlockAddress` gives the first block's two address bytes, low byte
// first.
struct LimitCase {
    int option; // 0 program, 1 O-panel text, 2 Pmetre text
    bool wide;
    int length;
    bool accepted;
    const char* firstBlockAddress;
};
} // namespace

TEST(UploadRefusal, ImagesLongerThanTheirAreaAreRefusedBeforeAnythingIsSent) {
    // Each limit is the area's size. 0x2400..0x7FFF holds 23552 bytes, 0x3A00..0x7FFF holds 17920,
    // 0xA000..0xFFFF holds 24576 and 0xBC00..0xFFFF holds 17408. One byte more is refused, and so
    // is 70000.
    const LimitCase cases[] = {
        {0, false, 23552, true, "00 24"}, {0, false, 23553, false, ""},
        {0, true, 17920, true, "00 3A"},  {0, true, 17921, false, ""},
        {1, false, 24576, true, "00 A0"}, {1, false, 24577, false, ""},
        {2, false, 17408, true, "00 BC"}, {2, false, 17409, false, ""},
        {0, false, 70000, false, ""},
    };
    for (const LimitCase& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "area " << c.option << " wide " << c.wide << " length " << c.length);
        ScriptedProgram p;
        p.port.answer = [](const QByteArray&) { return hex("A5"); };
        // The program area takes the .plx file; both text areas take the .lcd file.
        const QString file = c.option == 0 ? "big.plx" : "big.lcd";
        p.home.write(file, QByteArray(c.length, '\x11'));
        (c.option == 0   ? control<QRadioButton>(p.w, "Option1")
         : c.option == 1 ? control<QRadioButton>(p.w, "Option2")
                         : control<QRadioButton>(p.w, "Option3"))
            ->setChecked(true);
        control<QCheckBox>(p.w, "Check1")->setChecked(c.wide);
        p.dialogs.answers.push_back(QStringLiteral("big"));

        control<QPushButton>(p.w, "Command1")->click();

        if (c.accepted) {
            EXPECT_TRUE(p.dialogs.messages.isEmpty())
                << p.dialogs.messages.join(u'\n').toStdString();
            ASSERT_GE(p.port.frames.size(), 2u);
            EXPECT_EQ(p.port.frames[1].mid(8, 2), hex(c.firstBlockAddress));
            // The burst plus one frame per five bytes, rounded up. For example, 23552 gives
            // (23552+4)/5 = 4711 blocks, so 4712 frames.
            EXPECT_EQ(p.port.frames.size(), 1u + static_cast<size_t>((c.length + 4) / 5));
            // The last block's five bytes end at the area's last byte: nothing
            // past 7FFF in the program areas, nothing wraps to 0 from FFFF.
            const QByteArray& last = p.port.frames.back();
            const int lastAddress =
                static_cast<std::uint8_t>(last.at(8)) | static_cast<std::uint8_t>(last.at(9)) << 8;
            EXPECT_EQ(lastAddress + 4, c.option == 0 ? 0x7FFF : 0xFFFF);
        } else {
            // A refused image is caught before even the burst is sent.
            EXPECT_TRUE(p.port.wire.isEmpty());
            ASSERT_EQ(p.dialogs.messages.size(), 1);
            // The message names the full path and the area's limit.
            EXPECT_TRUE(p.dialogs.messages[0].contains(p.home.folder() + file));
            EXPECT_TRUE(p.dialogs.messages[0].contains(QStringLiteral("holds at most")));
        }
    }
}

TEST(UploadYield, WindowEventsRunOnceBeforeEachBlock) {
    ScriptedProgram p;
    p.port.answer = [](const QByteArray&) { return hex("A5"); };
    p.home.write(QStringLiteral("mixer.plx"), counting(12));
    p.dialogs.answers.push_back(QStringLiteral("mixer"));
    // An event that posts itself again each time it runs, noting how much was sent by then.
    std::vector<size_t> sentWhenRun;
    // Cleared after the click so the note stops re-posting itself; otherwise the final
    // processEvents would keep queueing it.
    bool uploading = true;
    std::function<void()> note = [&] {
        sentWhenRun.push_back(p.port.frames.size());
        if (uploading) QMetaObject::invokeMethod(&p.w, note, Qt::QueuedConnection);
    };
    // Posted before the click so it is already pending when the upload first lets events run.
    QMetaObject::invokeMethod(&p.w, note, Qt::QueuedConnection);

    control<QPushButton>(p.w, "Command1")->click();
    uploading = false;
    // Runs the note still queued after the last block, which records the final 4.
    QCoreApplication::processEvents();

    // The burst, then one yield before each of the three blocks.
    EXPECT_EQ(sentWhenRun, (std::vector<size_t>{1, 2, 3, 4}));
}
