// Writing an operand from the monitor's values and from WATCH, and WATCH's
// operands read in the monitor's cycle after the listing's rows.
#include "engine/History.h"
#include "engine/SlotOperand.h"
#include "engine/StlLine.h"
#include "platform/Places.h"
#include "platform/WatchLists.h"
#include "tests/windows/MonitorRig.h"
#include "windows/WatchWindow.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Reads a frame byte as 0..255; a plain char above 0x7F would go negative and spoil the address
// arithmetic.
int u8(const QByteArray& frame, int i) {
    return static_cast<std::uint8_t>(frame.at(i));
}

// The monitor rig's controller, taking block writes (command 0) and
// acknowledging every command that is no read.
struct Watch : ::testing::Test {
    // Receives the watch lists: the constructor points XDG_DATA_HOME here, so
    // platform::watchListPath lands inside, and the destructor unsets it again.
    QTemporaryDir data;
    MonitorRig rig;
    // Block writes taken by the controller. Tests that expect nothing sent check it stays 0.
    int writes = 0;

    Watch() {
        qputenv("XDG_DATA_HOME", data.path().toLocal8Bit());
        rig.port.answer = [this](const QByteArray& frame) {
            const int command = u8(frame, 2);
            // Commands 1 and 8 return the memory byte at the address in bytes 4..5, low byte
            // first.
            if (command == 1 || command == 8)
                return QByteArray(
                    1, static_cast<char>(
                           rig.memory[static_cast<std::size_t>(u8(frame, 4) | u8(frame, 5) << 8)]));
            // Command 0 copies data bytes 3..7 into memory from the address in bytes 8..9, so a
            // later read sees the written value.
            if (command == 0) {
                ++writes;
                const int address = u8(frame, 8) | u8(frame, 9) << 8;
                for (int i = 0; i < 5; ++i)
                    rig.memory[static_cast<std::size_t>(address + i)] =
                        static_cast<std::uint8_t>(frame.at(3 + i));
            }
            return hex("A5");
        };
    }
    ~Watch() override { qunsetenv("XDG_DATA_HOME"); }

    void page(const QStringList& lines, const QString& name = QStringLiteral("m")) {
        // Installs the listing as the program's .stl file in the program folder and names the
        // program after it.
        rig.files.texts[platform::programFolder() + name + QStringLiteral(".stl")] = lines;
        rig.window().setProgramName(name);
        rig.key(112);
    }
    // List9 shows the monitor's values; monitorWith waits until it has rows.
    QListWidget* values() { return control<QListWidget>(rig.window(), "List9"); }
    // Runs the monitor; at the first yield after a cycle showed values, `act`,
    // and at the yield after that the monitor is stopped.
    void monitorWith(const std::function<void()>& act) {
        bool acted = false;
        AtYields probe([&] {
            // No rows yet means no cycle has shown values, so the probe keeps waiting.
            if (values()->count() == 0) return false;
            if (!acted) {
                acted = true;
                // The frame count before `act`, so framesSinceMark returns only what `act` and the
                // rest of the run sent.
                marked = rig.port.frames.size();
                act();
                return false;
            }
            // The second yield with values: pressing the button again stops the monitor, and true
            // ends the probe.
            rig.monitorButton();
            return true;
        });
        // Starts the monitor; the probe made above must already exist to see its yields.
        rig.monitorButton();
    }
    // Emits the double-click signal directly, the same path an operator's double-click takes.
    void doubleClickValue(int row) { emit values()->itemDoubleClicked(values()->item(row)); }
    std::vector<QByteArray> framesSinceMark() {
        return {rig.port.frames.begin() + static_cast<std::ptrdiff_t>(marked),
                rig.port.frames.end()};
    }
    // Clicking Watch opens the window; the program then hands it back.
    windows::WatchWindow& watch() {
        control<QPushButton>(rig.window(), "Watch")->click();
        return *rig.program.watchWindow();
    }
    // Set by monitorWith when `act` runs; it stays 0 until then.
    std::size_t marked = 0;
};

QByteArray readFrame(int address) {
    // The first two bytes hold 1 + the address's low and high bytes. For example, 0x2218 gives
    // 0x3B, so the frame is "3B 00 01 00 18 22 00 FF FF", as the write test expects.
    const int sum = 1 + (address & 0xFF) + (address >> 8);
    QByteArray frame = hex("00 00 01 00 00 00 00 FF FF");
    frame[0] = static_cast<char>(sum & 0xFF);
    frame[1] = static_cast<char>(sum >> 8);
    frame[4] = static_cast<char>(address & 0xFF);
    frame[5] = static_cast<char>(address >> 8);
    return frame;
}

} // namespace

TEST(SlotOperand, EachKindOfListingRowNamesItsOperandAsTheGrammarWritesIt) {
    struct Case {
        const char* line;
        bool dw512;
        const char* operand; // nullptr: none
    };
    const Case cases[] = {
        {"A I 5", false, "I 5"},
        {"= O 3", false, "O 3"},
        {"A F 319", false, "F 319"},
        {"LDW 12", false, "W 12"},
        {"LDW 300", true, "W 300"},
        {"ST 4", false, "W 4"},
        {"ST 4", true, "ST 4"},
        {"LP 7", false, "LP 7"},
        {"LP 7", true, "LP 7"},
        {"LDW32 12", false, "D 12"},
        {"DA 12 3", false, "W 12.3"},
        {"DA 12 11", false, "W 12.11"},
        // Named by the byte it reads: I's numbers past its extent run on into F.
        {"A I 500", false, "F 308"},
        {"LDW 300", false, nullptr},
        {"A I 600", false, nullptr},
        {"LDW32 255", false, nullptr},
        {"NOP", false, nullptr},
    };
    for (const Case& c : cases) {
        engine::MonitorSlots table;
        // Classifies each row into slot 3 and reads the operand back from that slot. The expected
        // text goes through parseOperand, so both sides come from the same grammar.
        engine::classifyLine(QString::fromLatin1(c.line), 3, table, c.dw512);
        const auto operand = engine::slotOperand(table, 3, c.dw512);
        if (!c.operand) {
            EXPECT_FALSE(operand) << c.line;
            continue;
        }
        ASSERT_TRUE(operand) << c.line;
        EXPECT_EQ(*operand, engine::parseOperand(QString::fromLatin1(c.operand), c.dw512).operand)
            << c.line;
    }
}

TEST_F(Watch, ADoubleClickedWordIsWrittenAtTheMonitorsYieldAndKeptInTheHistory) {
    // W 12 lives at 0x2218/0x2219, holding 0x11 and 0 = 17. Bytes 0x221A..0x221C are W 13 and W
    // 14's low byte, which the five-byte write must carry along.
    rig.memory[0x2218] = 0x11, rig.memory[0x221A] = 0x22, rig.memory[0x221B] = 0x33,
    rig.memory[0x221C] = 0x44;
    page({QStringLiteral("LDW 0"), QStringLiteral("LDW 12")});
    rig.dialogs.answers.push_back(QStringLiteral("1234"));
    rig.dialogs.confirmations.push_back(true);
    monitorWith([&] { doubleClickValue(1); });

    ASSERT_EQ(rig.dialogs.prompts.size(), 2); // the port, then the value
    EXPECT_EQ(rig.dialogs.prompts.last(), QStringLiteral("New value for W 12"));
    EXPECT_EQ(rig.dialogs.defaults.last(), QStringLiteral("17")) << "the value shown offered";
    ASSERT_EQ(rig.dialogs.questions.size(), 1) << "the run state is not a known STOP";
    EXPECT_TRUE(rig.dialogs.questions.first().contains(
        QStringLiteral("W 13 and W 14 low byte will be rewritten with the values just read")))
        << rig.dialogs.questions.first().toStdString();

    // The block read, written and read back, after the cycle's end and before
    // the next cycle's reads.
    const auto frames = framesSinceMark();
    ASSERT_GE(frames.size(), 11u);
    QByteArray wire;
    for (std::size_t i = 0; i < 11; ++i)
        wire += frames[i];
    // Five reads at 0x2218..0x221C, then the write of D2 04 (1234, low byte first) followed by the
    // 22 33 44 just read. The same five reads then follow as the read-back.
    EXPECT_EQ(wire, hex("3B 00 01 00 18 22 00 FF FF"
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
    // Only if the run went on to another cycle does the next read start at W 0, 0x2200.
    if (frames.size() > 11) {
        EXPECT_EQ(frames[11], readFrame(0x2200)) << "then the next cycle";
    }

    const QLabel* status = control<QLabel>(rig.window(), "StatusLine");
    EXPECT_TRUE(status->text().contains(QStringLiteral("W 12 = 1234 (was 17), read back 1234")))
        << status->text().toStdString();
    ASSERT_FALSE(rig.history.lines.empty());
    const auto entry = engine::parseHistoryLine(rig.history.lines.back());
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->command, QStringLiteral("write"));
    EXPECT_EQ(entry->operand, QStringLiteral("W 12"));
    // The history keeps the word's address, old and new value, and the value read back.
    EXPECT_EQ(entry->address, 0x2218);
    EXPECT_EQ(entry->oldValue, 17);
    EXPECT_EQ(entry->newValue, 1234);
    EXPECT_EQ(entry->readBack, 1234);
    EXPECT_EQ(entry->result, QStringLiteral("ok"));
}

// Nothing reaches the wire for a refused value, or when the operator answers No.
TEST_F(Watch, ARefusedValueOrANoToTheQuestionSendsNothing) {
    page({QStringLiteral("LDW 12"), QStringLiteral("A I 5")});
    struct Case {
        int row;
        const char* typed;
        bool confirmed;
        const char* said; // the message, or nullptr for none
    };
    // A range refusal, a non-number, a value refused for the I 5 row without a stated reason, and
    // a No to the question.
    const Case cases[] = {
        {0, "40000", true, "W 12 takes -32768 to 32767, not 40000"},
        {0, "twelve", true, nullptr},
        {1, "2", true, nullptr},
        {0, "5", false, nullptr},
    };
    for (const Case& c : cases) {
        // Cleared each round so the checks see only this case's dialogs.
        rig.dialogs.messages.clear();
        rig.dialogs.questions.clear();
        rig.dialogs.answers.push_back(QString::fromLatin1(c.typed));
        rig.dialogs.confirmations.push_back(c.confirmed);
        const auto historyBefore = rig.history.lines.size();
        monitorWith([&] { doubleClickValue(c.row); });
        for (const QByteArray& frame : framesSinceMark())
            EXPECT_EQ(u8(frame, 2), 1) << c.typed << ": only the monitor's reads";
        EXPECT_EQ(writes, 0) << c.typed;
        EXPECT_EQ(rig.history.lines.size(), historyBefore) << c.typed;
        // A case refused before the question leaves its confirmation unused; clearing it keeps it
        // from answering the next case's question.
        rig.dialogs.confirmations.clear();
        if (c.confirmed) {
            ASSERT_EQ(rig.dialogs.messages.size(), 1) << c.typed;
            EXPECT_TRUE(rig.dialogs.messages.first().endsWith(
                QStringLiteral("Nothing was sent to the PLC.")));
            if (c.said) {
                EXPECT_TRUE(rig.dialogs.messages.first().startsWith(c.said));
            }
            EXPECT_TRUE(rig.dialogs.questions.isEmpty()) << "refused before any question";
        } else {
            ASSERT_EQ(rig.dialogs.questions.size(), 1);
            EXPECT_EQ(rig.dialogs.questions.first(),
                      QStringLiteral("The PLC may be running. W 12 = 5: W 13 and W 14 low byte "
                                     "will be rewritten with the values just read. Write "
                                     "it?|Write"));
        }
    }
}

TEST_F(Watch, AfterAKnownStopTheWriteGoesOutWithoutAQuestion) {
    page({QStringLiteral("A I 5")});
    // An acknowledged STOP makes the run state known, so the write to I 5 (0x2005) needs no
    // question.
    control<QPushButton>(rig.window(), "Command4")->click(); // STOP, acknowledged
    rig.dialogs.answers.push_back(QStringLiteral("1"));
    monitorWith([&] { doubleClickValue(0); });
    EXPECT_TRUE(rig.dialogs.questions.isEmpty());
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(rig.memory[0x2005], 1);
}

TEST_F(Watch, ItsOperandsAreReadAfterTheListingsRowsAndABadNameIsRefused) {
    page({QStringLiteral("LDW 0")});
    rig.memory[0x2218] = 0x07;
    rig.memory[0x2005] = 0x01;
    windows::WatchWindow& w = watch();
    // Lower case is accepted and kept as "W 12".
    EXPECT_TRUE(w.addOperand(QStringLiteral("w 12")));
    EXPECT_TRUE(w.addOperand(QStringLiteral("I 5")));
    EXPECT_FALSE(w.addOperand(QStringLiteral("W 99999")));
    // A refused rename leaves row 1 as "I 5".
    EXPECT_FALSE(w.renameOperand(1, QStringLiteral("Q 5")));
    EXPECT_EQ(w.operands(), (QStringList{QStringLiteral("W 12"), QStringLiteral("I 5")}));
    ASSERT_EQ(rig.dialogs.messages.size(), 2);
    EXPECT_TRUE(rig.dialogs.messages.at(0).startsWith(QStringLiteral("W 99999 is no operand")));
    EXPECT_TRUE(rig.dialogs.messages.at(1).startsWith(QStringLiteral("Q 5 is no operand")));

    monitorWith([&] {});
    // One whole cycle: LDW 0's two bytes, the 19 rows of no operand read
    // nothing, then W 12's two bytes and I 5.
    const auto frames = framesSinceMark();
    ASSERT_GE(frames.size(), 5u);
    // The cycle's reads: LDW 0 at 0x2200/0x2201, then W 12 at 0x2218/0x2219, then I 5 at 0x2005.
    const std::vector<QByteArray> expected = {readFrame(0x2200), readFrame(0x2201),
                                              readFrame(0x2218), readFrame(0x2219),
                                              readFrame(0x2005)};
    EXPECT_EQ(std::vector<QByteArray>(frames.begin(), frames.begin() + 5), expected);
    const auto* table = w.findChild<QTableWidget*>(QStringLiteral("WatchTable"));
    // Stopped: the values are emptied, as the monitor's are.
    EXPECT_EQ(table->item(0, 1)->text(), QString());

    // Hidden, it is not read.
    w.hide();
    // With the window hidden, every read must fall below 0x2202, which leaves only LDW 0's two
    // bytes.
    monitorWith([&] {});
    for (const QByteArray& frame : framesSinceMark())
        EXPECT_LT(u8(frame, 4) | u8(frame, 5) << 8, 0x2202);
}

TEST_F(Watch, ItsValuesShowAndADoubleClickedValueIsWritten) {
    page({QStringLiteral("LDW 0")});
    rig.memory[0x2218] = 0x07;
    windows::WatchWindow& w = watch();
    ASSERT_TRUE(w.addOperand(QStringLiteral("W 12")));
    auto* table = w.findChild<QTableWidget*>(QStringLiteral("WatchTable"));
    QString shown;
    rig.dialogs.answers.push_back(QStringLiteral("-2"));
    rig.dialogs.confirmations.push_back(true);
    monitorWith([&] {
        shown = table->item(0, 1)->text();
        emit table->cellDoubleClicked(0, 1);
    });
    EXPECT_EQ(shown, QStringLiteral("7"));
    EXPECT_EQ(rig.dialogs.defaults.last(), QStringLiteral("7"));
    EXPECT_EQ(writes, 1);
    // -2 is written as 0xFFFE, low byte first: FE at 0x2218, FF at 0x2219.
    EXPECT_EQ(rig.memory[0x2218], 0xFE);
    EXPECT_EQ(rig.memory[0x2219], 0xFF);
}

TEST_F(Watch, TheListComesBackForTheSameProgramName) {
    page({QStringLiteral("LDW 0")}, QStringLiteral("pump"));
    windows::WatchWindow& w = watch();
    ASSERT_TRUE(w.addOperand(QStringLiteral("W 12")));
    ASSERT_TRUE(w.addOperand(QStringLiteral("W 3.4")));
    const QString path = platform::watchListPath(QStringLiteral("pump"));
    // The path lies under the XDG_DATA_HOME that the fixture set.
    EXPECT_EQ(path, data.path() + QStringLiteral("/tamsel/watch/pump.txt"));
    // Each add saves the whole list, one operand per line.
    ASSERT_EQ(rig.files.written.value(path), QByteArray("W 12\nW 3.4\n"));
    // Copies what was saved into the files that can be read, so switching back to the name finds
    // it.
    rig.files.bytes = rig.files.written;

    // Another program name has no saved list, so the window empties; returning to "pump" reloads
    // it.
    rig.window().setProgramName(QStringLiteral("fan"));
    EXPECT_TRUE(w.operands().isEmpty());
    rig.window().setProgramName(QStringLiteral("pump"));
    EXPECT_EQ(w.operands(), (QStringList{QStringLiteral("W 12"), QStringLiteral("W 3.4")}));
    EXPECT_TRUE(rig.dialogs.messages.isEmpty());

    // A kept line that is no operand is told and left out.
    rig.files.bytes[path] = "W 12\nbogus\n";
    // Switching away and back rereads the altered file.
    rig.window().setProgramName(QStringLiteral("fan"));
    rig.window().setProgramName(QStringLiteral("pump"));
    EXPECT_EQ(w.operands(), QStringList{QStringLiteral("W 12")});
    ASSERT_EQ(rig.dialogs.messages.size(), 1);
    EXPECT_TRUE(rig.dialogs.messages.first().endsWith(QStringLiteral("bogus")));
}
