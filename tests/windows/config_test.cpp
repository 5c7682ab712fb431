/*
 * Tests the configuration window against a fake port whose answers come from ParamController, a
 * small in-memory controller holding parameters 90 to 97. The ConfigWindow fixture attaches a
 * dialog listener to the link, opens it, and routes every frame written through the controller.
 * Tests can therefore change the controller's values or silence it between clicks, then check the
 * nine-byte frames sent, the held values, the dialogs, the status label and the lines handed to
 * FakeHistory. Other tests cover the Read all overview, saving to and loading from JSON files and
 * the layout; ConfigLifecycle instead uses FakeProgram to open, close and reopen the window.
 */
#include "engine/ConfigParams.h"
#include "engine/Link.h"
#include "platform/Files.h"
#include "tests/support/Controls.h"
#include "tests/support/FakeDialogs.h"
#include "tests/support/FakeHistory.h"
#include "tests/support/FakePort.h"
#include "tests/support/LinkSetup.h"
#include "tests/support/ProgramRigs.h"
#include "windows/ConfigWindow.h"
#include "windows/DialogLinkListener.h"
#include "windows/HistoryKeeper.h"

#include <QCryptographicHash>
#include <QFile>
#include <QGroupBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <array>
#include <gtest/gtest.h>

// Readable failures.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace {

// A controller behind the fake port that keeps parameters 90..97 and can fall silent.
struct ParamController {
    // Index 0 holds parameter 90 and index 7 parameter 97; the starting values are the simulator's
    // 2 4 2 1 4 1 1 1.
    std::array<std::uint8_t, 8> params{2, 4, 2, 1, 4, 1, 1, 1};
    // While silent every frame gets an empty reply, which the window reports as a failed read or
    // write.
    bool silent = false;

    QByteArray operator()(const QByteArray& frame) {
        if (silent) return {};
        // Byte 4 carries the parameter number, so 0x5A (90) maps to index 0.
        const int n = static_cast<std::uint8_t>(frame[4]) - 90;
        // Byte 2 equal to 0x14 makes a read, answered with the one stored byte; any other value is
        // taken as a write.
        if (frame[2] == 0x14) return QByteArray(1, static_cast<char>(params[n]));
        // A write stores byte 3 and is acknowledged with A5.
        params[n] = static_cast<std::uint8_t>(frame[3]);
        return hex("A5");
    }
};

struct ConfigWindow : ::testing::Test {
    FakePort port;
    FakeSleeper sleeper{&port};
    FakeDialogs dialogs;
    windows::DialogLinkListener listener{dialogs};
    engine::Link link{port, sleeper};
    engine::Values values;
    platform::DiskFiles files;
    FakeHistory kept;
    windows::HistoryKeeper history{&kept};
    windows::ConfigWindow w{link, values, {dialogs, files, history}};
    ParamController plc;

    void SetUp() override {
        link.setListener(&listener);
        setReplyDelay(link, 30);
        ASSERT_TRUE(openLink(link, QStringLiteral("/dev/plc"), 9600).ok());
        // The hook captures this, so a test's change to plc.silent or plc.params applies to the
        // very next frame.
        port.answer = [this](const QByteArray& f) { return plc(f); };
    }
    void toPage(int page) {
        // Clicks the page button until paramNo equals page, each click reading the newly shown
        // parameter; page must be 0..7, and asking for the current page clicks and reads nothing.
        while (values.paramNo != page)
            control<QPushButton>(w, "Command2")->click();
    }
    // Nine-byte frames sent, upper-case hex, bursts left out.
    QStringList sent() const {
        QStringList out;
        // Only nine-byte frames are kept, which drops the bursts the fake port also records; each
        // is written as spaced upper-case hex to compare with the string literals.
        for (const auto& f : port.frames)
            if (f.size() == 9) out << QString::fromLatin1(f.toHex(' ').toUpper());
        return out;
    }
};

// Same locale-aware baud text as in the simulator tests, e.g. "57" and "6" give 57.6 with the
// system's decimal point.
QString kilobaud(const char* whole, const char* tenth) {
    return QLatin1String(whole) + QLocale::system().decimalPoint() + QLatin1String(tenth);
}

} // namespace

TEST_F(ConfigWindow, SteppersWrapFromTheirMaximumAndSendNothing) {
    // Each row sets a held value directly, clicks one stepper and expects the new value and text:
    // Command5 takes 9 to 10 and wraps 10 to 0; Command6 takes 6 and the out-of-range 0 both to 1;
    // Command3 takes 4 and 255 to 0; Command4 wraps 2 to 0.
    const struct {
        QPushButton* stepper;
        std::uint8_t* held;
        std::uint8_t from, to;
        QLineEdit* text;
        QString shown;
    } cases[] = {
        {control<QPushButton>(w, "Command5"), &values.held[6], 10, 0,
         control<QLineEdit>(w, "Text4"), QStringLiteral("0")},
        {control<QPushButton>(w, "Command5"), &values.held[6], 9, 10,
         control<QLineEdit>(w, "Text4"), QStringLiteral("10")},
        {control<QPushButton>(w, "Command6"), &values.held[7], 6, 1, control<QLineEdit>(w, "Text5"),
         kilobaud("9", "6")},
        {control<QPushButton>(w, "Command6"), &values.held[7], 0, 1, control<QLineEdit>(w, "Text5"),
         kilobaud("9", "6")},
        {control<QPushButton>(w, "Command6"), &values.held[7], 4, 5, control<QLineEdit>(w, "Text5"),
         kilobaud("57", "6")},
        {control<QPushButton>(w, "Command3"), &values.held[1], 4, 0, control<QLineEdit>(w, "Text2"),
         QStringLiteral("0")},
        {control<QPushButton>(w, "Command3"), &values.held[1], 255, 0,
         control<QLineEdit>(w, "Text2"), QStringLiteral("0")},
        {control<QPushButton>(w, "Command4"), &values.held[2], 2, 0, control<QLineEdit>(w, "Text3"),
         QStringLiteral("0")},
        {control<QPushButton>(w, "Command4"), &values.held[2], 1, 2, control<QLineEdit>(w, "Text3"),
         QStringLiteral("2")},
    };
    for (const auto& c : cases) {
        *c.held = c.from;
        c.stepper->click();
        EXPECT_EQ(*c.held, c.to) << int(c.from);
        EXPECT_EQ(c.text->text(), c.shown) << int(c.from);
    }
    // Nothing reached the port: stepping changes only held values and text, and no page was shown,
    // so nothing was read either.
    EXPECT_TRUE(port.wire.isEmpty());
}

TEST_F(ConfigWindow, AStepperCountsFromTheHeldValueNotFromTypedText) {
    w.showFirstPage();
    toPage(1); // reads 4
    control<QLineEdit>(w, "Text2")->setText(QStringLiteral("200"));
    // The stepper counts from held[1], the 4 read on arrival, so it shows 0 rather than stepping
    // on from the typed 200.
    control<QPushButton>(w, "Command3")->click();
    EXPECT_EQ(control<QLineEdit>(w, "Text2")->text(), QStringLiteral("0"));
}

TEST_F(ConfigWindow, AValueWithoutAButtonKeepsTheSelectionShownAndIsSavedBackUnchanged) {
    w.showFirstPage();
    ASSERT_TRUE(control<QRadioButton>(w, "Option2")->isChecked());
    // The controller now holds 9, which no RS 485 option stands for.
    plc.params[0] = 9;
    toPage(1);
    toPage(0);
    // Returning to page 0 reads 9 into held[0] but leaves Option2 checked.
    EXPECT_EQ(values.held[0], 9);
    EXPECT_TRUE(control<QRadioButton>(w, "Option2")->isChecked());
    control<QPushButton>(w, "Command1")->click();
    // SAVE writes the held 9 back unchanged and then reads 90 again; those are the last two
    // nine-byte frames.
    EXPECT_EQ(sent().mid(sent().size() - 2),
              (QStringList{"78 00 15 09 5A 00 00 FF FF", "6E 00 14 00 5A 00 00 FF FF"}));
}

TEST_F(ConfigWindow, LoadingWithAValueWithoutAButtonSelectsNone) {
    for (std::uint8_t value : {0, 5, 255}) {
        // Checking Option3 first shows that showFirstPage clears an earlier selection when the
        // read value has no button, for 0, 5 and 255 alike.
        control<QRadioButton>(w, "Option3")->click();
        plc.params[0] = value;
        w.showFirstPage();
        EXPECT_EQ(values.held[0], value);
        for (QRadioButton* o :
             {control<QRadioButton>(w, "Option1"), control<QRadioButton>(w, "Option2"),
              control<QRadioButton>(w, "Option3"), control<QRadioButton>(w, "Option4")})
            EXPECT_FALSE(o->isChecked()) << int(value);
    }
}

TEST_F(ConfigWindow, TheBaudPageShowsKilobaudAndKeepsItsTextForOtherCodes) {
    w.showFirstPage();
    const struct {
        std::uint8_t code;
        QString shown;
    } cases[] = {
        {1, kilobaud("9", "6")},   {2, kilobaud("14", "4")},  {3, kilobaud("19", "2")},
        {4, kilobaud("38", "4")},  {5, kilobaud("57", "6")},  {6, kilobaud("115", "2")},
        {0, kilobaud("115", "2")}, {7, kilobaud("115", "2")},
    };
    // Codes 1..6 map to 9.6 up to 115.2 kbaud; codes 0 and 7 have no text, so the box keeps the
    // 115.2 left by code 6 while held[7] still takes the read code, which is why the row order
    // matters.
    for (const auto& c : cases) {
        plc.params[7] = c.code;
        toPage(7);
        EXPECT_EQ(control<QLineEdit>(w, "Text5")->text(), c.shown) << int(c.code);
        EXPECT_EQ(values.held[7], c.code);
        // Going back to page 0 makes the next toPage(7) click round again and read the newly set
        // code.
        toPage(0);
    }
}

TEST_F(ConfigWindow, AFailedReadShowsZeroOnANumberPageAndKeepsAnOptionPageSelection) {
    w.showFirstPage();
    toPage(3); // COM3 reads 1
    ASSERT_TRUE(control<QRadioButton>(w, "Option5")->isChecked());
    toPage(6);
    plc.silent = true;
    // Silence starts on page 6, so the reads of 97, then 90 and 91 below, all fail.
    toPage(7);
    toPage(0); // 90 fails
    EXPECT_EQ(values.held[0], 0);
    // The failed read puts 0 in held[0] but leaves Option2, selected at load, checked.
    EXPECT_TRUE(control<QRadioButton>(w, "Option2")->isChecked());
    toPage(1); // 91 fails
    EXPECT_EQ(control<QLineEdit>(w, "Text2")->text(), QStringLiteral("0"));
    // Three failed reads (97, 90 and 91) give three messages.
    EXPECT_EQ(dialogs.count(QStringLiteral("No Comunication")), 3);
}

// After a failed read the held 0 is no controller value: writing it could cut
// the controller off, so SAVE refuses until the operator has chosen a value.
TEST_F(ConfigWindow, AfterAFailedReadSaveSendsNothingUntilAValueIsChosen) {
    // Each row is a page, a way of choosing a value there, and the write SAVE must send
    // afterwards; re-clicking Option2, which is already shown, checks that a click counts as a
    // choice even when nothing visible changes.
    const struct {
        const char* how;
        int page;
        std::function<void()> choose;
        const char* frame;
    } cases[] = {
        {"the option already shown", 0, [&] { control<QRadioButton>(w, "Option2")->click(); },
         "71 00 15 02 5A 00 00 FF FF"},
        {"another option", 4, [&] { control<QRadioButton>(w, "Option16")->click(); },
         "7A 00 15 07 5E 00 00 FF FF"},
        {"typed count", 1, [&] { QTest::keyClicks(control<QLineEdit>(w, "Text2"), "3"); },
         "73 00 15 03 5B 00 00 FF FF"},
        {"stepper", 2, [&] { control<QPushButton>(w, "Command4")->click(); },
         "72 00 15 01 5C 00 00 FF FF"},
        {"baud stepper", 7, [&] { control<QPushButton>(w, "Command6")->click(); },
         "77 00 15 01 61 00 00 FF FF"},
    };
    w.showFirstPage();
    for (const auto& c : cases) {
        // Leaving the page first makes the next toPage read it again, now while silent, so the
        // page arrives with a failed read.
        toPage(c.page == 0 ? 1 : 0);
        plc.silent = true;
        toPage(c.page);
        // The controller answers again before SAVE, so the refusal comes from the window, not from
        // the wire.
        plc.silent = false;
        const auto before = sent().size();
        const auto messages = dialogs.messages.size();
        control<QPushButton>(w, "Command1")->click();
        EXPECT_EQ(sent().size(), before) << c.how;
        ASSERT_EQ(dialogs.messages.size(), messages + 1) << c.how;
        // The refusal names the parameter, 90 plus the page, e.g. 94 for the Option16 row.
        EXPECT_TRUE(dialogs.messages.last().contains(QString::number(90 + c.page))) << c.how;
        c.choose();
        control<QPushButton>(w, "Command1")->click();
        // value(before) is the first frame after the refused attempt and must be the chosen
        // value's write, e.g. 07 for Option16 and 01 for the baud stepper.
        EXPECT_EQ(sent().value(before), QLatin1String(c.frame)) << c.how;
    }
}

// What the address box shows is what SAVE writes; the baud box takes no typing.
TEST_F(ConfigWindow, ATypedAddressIsSavedReadBackSaidAndKept) {
    w.showFirstPage();
    toPage(6); // reads 1
    auto* box = control<QLineEdit>(w, "Text4");
    // selectAll makes the typed 17 replace the 1 read on arrival instead of being appended to it.
    box->selectAll();
    QTest::keyClicks(box, "17");
    ASSERT_EQ(box->text(), QStringLiteral("17"));
    // With the list cleared, sent() holds only the save's write and its read-back.
    port.frames.clear();
    control<QPushButton>(w, "Command1")->click();
    // The write carries 0x11, that is 17, for parameter 96 (0x60), and the read-back follows.
    EXPECT_EQ(sent(), (QStringList{"86 00 15 11 60 00 00 FF FF", "74 00 14 00 60 00 00 FF FF"}));
    EXPECT_EQ(plc.params[6], 17);
    EXPECT_EQ(box->text(), QStringLiteral("17"));
    EXPECT_EQ(control<QLabel>(w, "Status")->text(),
              QStringLiteral("Saved MODBUS Address (96) = 17, read back. The controller's MODBUS "
                             "address is now 17: address it as 17."));
    // A successful save adds one history line, a JSON object with the command, parameter and
    // value.
    ASSERT_EQ(kept.lines.size(), 1u);
    const QJsonObject line = QJsonDocument::fromJson(kept.lines[0]).object();
    EXPECT_EQ(line.value("command").toString(), "param set");
    EXPECT_EQ(line.value("parameter").toInt(), 96);
    EXPECT_EQ(line.value("value").toInt(), 17);
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join(u'\n').toStdString();

    // A value the controller can't store is refused before anything is sent.
    box->setText(QStringLiteral("300"));
    // 300 does not fit in a byte: the window refuses before sending, and the same text goes to a
    // dialog and to the status label.
    port.frames.clear();
    control<QPushButton>(w, "Command1")->click();
    EXPECT_TRUE(sent().isEmpty());
    EXPECT_EQ(dialogs.messages.value(0),
              QStringLiteral("MODBUS Address must be a number from 0 to 255. Nothing was saved."));
    EXPECT_EQ(control<QLabel>(w, "Status")->text(), dialogs.messages.value(0));

    // The baud box is read-only, so baud changes only through its stepper; the count box takes
    // typing.
    EXPECT_TRUE(control<QLineEdit>(w, "Text5")->isReadOnly());
    EXPECT_FALSE(control<QLineEdit>(w, "Text2")->isReadOnly());
}

TEST_F(ConfigWindow, TextTypedIntoTheAddressBoxIsAChoiceAfterAFailedRead) {
    w.showFirstPage();
    plc.silent = true;
    toPage(6);
    plc.silent = false;
    // Text typed after a failed read counts as a choice, so SAVE sends the typed 5.
    QTest::keyClicks(control<QLineEdit>(w, "Text4"), "5");
    const auto before = sent().size();
    control<QPushButton>(w, "Command1")->click();
    EXPECT_EQ(sent().value(before), QStringLiteral("7A 00 15 05 60 00 00 FF FF"));
}

// "Read all" fills the overview with every parameter and what its value means.
TEST_F(ConfigWindow, ReadAllShowsEveryParameterWithItsMeaning) {
    // Code 9 on the extension port and 17 as the address exercise the unknown-code and
    // plain-number meanings.
    plc.params = {2, 4, 2, 3, 9, 1, 17, 6};
    port.frames.clear();
    control<QPushButton>(w, "ReadAll")->click();
    // Read all reads each of the eight parameters once and writes none.
    EXPECT_EQ(sent().size(), 8);
    auto* table = control<QTableWidget>(w, "Overview");
    ASSERT_EQ(table->rowCount(), 8);
    QStringList rows;
    for (int r = 0; r < table->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < table->columnCount(); ++c)
            cells << table->item(r, c)->text();
        rows << cells.join(u'|');
    }
    // Each row is number, name, raw value and meaning; count and address rows repeat the number,
    // and a code without a meaning reads "unknown code 9".
    EXPECT_EQ(rows, (QStringList{"90|RS 485|2|RTU Slave", "91|DOP Read Word Count|4|4",
                                 "92|DOP Write Word Count|2|2", "93|COM3|3|RS485",
                                 "94|Extension Port|9|unknown code 9",
                                 "95|Follow Mode|1|Independent Axis", "96|MODBUS Address|17|17",
                                 "97|Baud Rate|6|115.2 kbaud"}));
    EXPECT_EQ(control<QLabel>(w, "Status")->text(), QStringLiteral("All 8 parameters read."));
    EXPECT_TRUE(kept.lines.empty()) << "a read changes nothing";
}

// The file against the controller, changed rows marked; No sends nothing.
TEST_F(ConfigWindow, LoadFromFileShowsTheChangesFirstAndNoWritesNothing) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("p.json"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The file lists only 97 and 90, in that order, and 90 holds the controller's own 2.
    file.write(R"({"parameters": [{"number": 97, "value": 3}, {"number": 90, "value": 2}]})");
    file.close();
    port.frames.clear();
    dialogs.files.push_back(path);
    // The first confirmation is answered No, so only the comparison reads may go out.
    dialogs.confirmations.push_back(false);
    control<QPushButton>(w, "LoadFromFile")->click();
    // All eight parameters are read to compare, whatever the file lists; byte 2 of each frame is
    // 0x14, the read code.
    EXPECT_EQ(sent().size(), 8) << "the controller's eight read, none written";
    for (const QString& f : sent())
        EXPECT_EQ(f.mid(6, 2), QStringLiteral("14")) << f.toStdString();
    // Two parameters would be written, and only 97, going from 1 to 3, changes what the controller
    // holds.
    EXPECT_EQ(dialogs.questions,
              QStringList{QStringLiteral("Write the 2 parameters of %1 to the PLC? 1 of them "
                                         "change what it holds.|Write")
                              .arg(path)});
    auto* table = control<QTableWidget>(w, "Overview");
    ASSERT_EQ(table->columnCount(), 5);
    auto row = [&](int r) {
        QStringList cells;
        for (int c = 0; c < 5; ++c)
            cells << table->item(r, c)->text();
        return cells.join(u'|');
    };
    EXPECT_EQ(row(0), QStringLiteral("90|RS 485|2 (RTU Slave)|2 (RTU Slave)|same"));
    // A parameter missing from the file shows "not in file" and an empty change column.
    EXPECT_EQ(row(1), QStringLiteral("91|DOP Read Word Count|4|not in file|"));
    EXPECT_EQ(row(7), QStringLiteral("97|Baud Rate|1 (9.6 kbaud)|3 (19.2 kbaud)|changed"));
    // Only a changed row's file value is bold.
    EXPECT_TRUE(table->item(7, 3)->font().bold());
    EXPECT_FALSE(table->item(0, 3)->font().bold());
    EXPECT_EQ(control<QLabel>(w, "Status")->text(),
              QStringLiteral("Nothing was written: the PLC keeps its parameters."));
    EXPECT_TRUE(kept.lines.empty());

    // Yes writes both, reads them back, and says each one's result.
    port.frames.clear();
    dialogs.files.push_back(path);
    dialogs.confirmations.push_back(true);
    control<QPushButton>(w, "LoadFromFile")->click();
    // After the eight comparison reads, the writes follow the file's order, 97 then 90, and both
    // read-backs come after both writes, in the same order.
    EXPECT_EQ(sent().mid(8),
              (QStringList{"79 00 15 03 61 00 00 FF FF", "71 00 15 02 5A 00 00 FF FF",
                           "75 00 14 00 61 00 00 FF FF", "6E 00 14 00 5A 00 00 FF FF"}));
    EXPECT_EQ(table->horizontalHeaderItem(4)->text(), QStringLiteral("Result"));
    EXPECT_EQ(table->item(7, 4)->text(), QStringLiteral("ok"));
    EXPECT_EQ(table->item(0, 4)->text(), QStringLiteral("ok"));
    EXPECT_TRUE(
        control<QLabel>(w, "Status")
            ->text()
            .contains(QLatin1String("baud rate is now 19.2 kbaud: talk to it at that speed")));
    // Both writes get a history line, even 90's, whose value did not change.
    ASSERT_EQ(kept.lines.size(), 2u) << "a line for each parameter written";

    // A code the table does not know is refused before anything is read or sent.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Baud code 9 has no meaning, so the load is refused before any comparison read; no
    // confirmation is queued because none is asked for.
    file.write(R"({"parameters": [{"number": 97, "value": 9}]})");
    file.close();
    port.frames.clear();
    dialogs.files.push_back(path);
    control<QPushButton>(w, "LoadFromFile")->click();
    EXPECT_TRUE(sent().isEmpty());
    EXPECT_TRUE(dialogs.messages.last().contains(QLatin1String("parameter 97 (Baud Rate) takes 1")))
        << dialogs.messages.last().toStdString();
}

TEST_F(ConfigWindow, ASaveWhoseAcknowledgeMayBeAnotherFramesSaysSo) {
    w.showFirstPage();
    // Writes (byte 2 is 21, that is 0x15) get the two bytes A5 5A and reads get 02, so a save sees
    // more than its acknowledge and must warn instead of reporting success.
    port.answer = [](const QByteArray& f) { return f.at(2) == 21 ? hex("A5 5A") : hex("02"); };
    control<QPushButton>(w, "Command1")->click();
    EXPECT_EQ(dialogs.messages, QStringList{QStringLiteral("Parameter 90 may not have been saved: "
                                                           "its acknowledge may be another "
                                                           "frame's.")});
    // The details begin by counting the replies found among the received bytes.
    EXPECT_TRUE(dialogs.details.value(0).startsWith(QStringLiteral("1 reply came among bytes")));
}

TEST_F(ConfigWindow, AFailedWriteLeavesEverythingAndSaveMayBePressedAgain) {
    w.showFirstPage();
    control<QRadioButton>(w, "Option4")->click();
    plc.silent = true;
    // The write of Option4's value fails while the controller is silent, giving one message.
    control<QPushButton>(w, "Command1")->click();
    EXPECT_EQ(dialogs.count(QStringLiteral("No Comunication")), 1);
    plc.silent = false;
    // The choice survives the failure, so a second SAVE writes 4 with no further message.
    control<QPushButton>(w, "Command1")->click();
    EXPECT_EQ(plc.params[0], 4);
    EXPECT_EQ(dialogs.messages.size(), 1);
}

TEST(ConfigLifecycle, ConfigOpensOnceReadsOnLoadAndKeepsHeldValuesOverAClose) {
    FakeProgram f;
    ParamController plc;
    f.port.answer = [&](const QByteArray& frame) { return plc(frame); };
    f.load();
    // showConfig creates the window, and its first show reads page 0.
    f.program.showConfig();
    windows::ConfigWindow* first = f.program.configWindow();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(first->windowTitle(), QStringLiteral("PLC CONFIGURATION"));
    // The page click reads 91, the second frame.
    control<QPushButton>(*first, "Command2")->click();
    control<QPushButton>(*first, "Command3")->click(); // dopReadCount 4 -> 0, not saved
    f.program.showConfig();                            // brought forward, nothing read
    // Still two frames: bringing the open window forward reads nothing and keeps page 1.
    EXPECT_EQ(f.port.frames.size(), 2u);
    EXPECT_EQ(f.program.configValues.paramNo, 1);

    first->close();
    // close only schedules deletion; delivering the posted DeferredDelete events destroys the
    // window, after which configWindow returns null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(f.program.configWindow(), nullptr);
    // configValues outlive the window and keep the stepped, unsaved 0 for 91.
    EXPECT_EQ(f.program.configValues.held[1], 0);
    f.program.showConfig();
    ASSERT_NE(f.program.configWindow(), nullptr);
    // A new window starts again at page 0 and reads 90 as the third frame, even though held values
    // carried over.
    EXPECT_EQ(f.program.configValues.paramNo, 0);
    EXPECT_EQ(control<QLineEdit>(*f.program.configWindow(), "Text1")->text(), QStringLiteral("0"));
    ASSERT_EQ(f.port.frames.size(), 3u);
    EXPECT_EQ(f.port.frames.back(), hex("6E 00 14 00 5A 00 00 FF FF"));
}

TEST_F(ConfigWindow, ControlsHaveTheirNamesCaptionsAndFitTheWindow) {
    EXPECT_EQ(w.size(), QSize(1229, 399)); // 18435 x 5985 twips: the pages and the overview
    const struct {
        const char* frame;
        const char* caption;
        std::vector<std::pair<const char*, const char*>> options;
    } groups[] = {
        {"Frame1",
         "RS 485",
         {{"Option1", "RTU Master"},
          {"Option2", "RTU Slave"},
          {"Option3", "DOP HMI"},
          {"Option4", "DIVAV MB"}}},
        {"Frame2", "DOP Read Word Count", {}},
        {"Frame3", "DOP Write Word Count", {}},
        {"Frame4",
         "COM3",
         {{"Option5", "I/O Expansion"},
          {"Option6", "ESP8266"},
          {"Option7", "RS485"},
          {"Option8", "GRBL"},
          {"Option9", "MB I/O"},
          {"Option20", "Nodemcu"},
          {"Option21", "HuskyLens"}}},
        {"Frame5",
         "Extension Port",
         {{"Option10", "STEP2"},
          {"Option11", "Color Sensor"},
          {"Option12", "HX711"},
          {"Option13", "LCD"},
          {"Option14", "SCD30"},
          {"Option15", "DHT22"},
          {"Option16", "T/C"}}},
        {"Frame6",
         "Follow Mode",
         {{"Option17", "Independent Axis"},
          {"Option18", "Y follow X"},
          {"Option19", "X follow Encoder"}}},
        {"Frame7", "MODBUS Address", {}},
        {"Frame8", "Baud Rate", {}},
    };
    // Groups must run top to bottom in the listed order, with each group's options left to right,
    // code 1 first, all inside their group.
    int lastTop = -1;
    for (const auto& g : groups) {
        auto* frame = w.findChild<QGroupBox*>(g.frame);
        ASSERT_NE(frame, nullptr) << g.frame;
        EXPECT_EQ(frame->title(), QLatin1String(g.caption));
        EXPECT_TRUE(w.rect().contains(frame->geometry())) << g.frame;
        EXPECT_GE(frame->y(), lastTop) << g.frame; // top to bottom in this order
        lastTop = frame->y();
        int lastLeft = -1;
        for (const auto& [name, caption] : g.options) {
            auto* o = frame->findChild<QRadioButton*>(name);
            ASSERT_NE(o, nullptr) << name;
            EXPECT_EQ(o->text(), QLatin1String(caption));
            EXPECT_GT(o->x(), lastLeft) << name; // code 1 at the left
            EXPECT_TRUE(frame->rect().contains(o->geometry())) << name;
            lastLeft = o->x();
        }
    }
    // Frames 2 and 3, and 7 and 8, sit side by side on one row.
    EXPECT_EQ(control<QGroupBox>(w, "Frame2")->y(), control<QGroupBox>(w, "Frame3")->y());
    EXPECT_LT(control<QGroupBox>(w, "Frame2")->x(), control<QGroupBox>(w, "Frame3")->x());
    EXPECT_EQ(control<QGroupBox>(w, "Frame7")->y(), control<QGroupBox>(w, "Frame8")->y());
    EXPECT_LT(control<QGroupBox>(w, "Frame7")->x(), control<QGroupBox>(w, "Frame8")->x());
    // Each number box shares a parent with its ++ stepper, which starts to the right of the box's
    // right edge.
    for (auto [text, stepper] :
         {std::pair{control<QLineEdit>(w, "Text2"), control<QPushButton>(w, "Command3")},
          std::pair{control<QLineEdit>(w, "Text3"), control<QPushButton>(w, "Command4")},
          std::pair{control<QLineEdit>(w, "Text4"), control<QPushButton>(w, "Command5")},
          std::pair{control<QLineEdit>(w, "Text5"), control<QPushButton>(w, "Command6")}}) {
        EXPECT_EQ(text->parentWidget(), stepper->parentWidget());
        EXPECT_LT(text->x() + text->width(), stepper->x());
        EXPECT_EQ(stepper->text(), QStringLiteral("++"));
    }
    EXPECT_EQ(control<QLabel>(w, "Label1")->text(), QStringLiteral("PARAMNO"));
    EXPECT_EQ(control<QPushButton>(w, "Command2")->text(), QStringLiteral("++"));
    EXPECT_EQ(control<QPushButton>(w, "Command1")->text(), QStringLiteral("SAVE"));
    // Label1 must start at or below Frame8's bottom edge: y greater than y + height - 1 means y is
    // at least y + height.
    EXPECT_GT(control<QLabel>(w, "Label1")->y(),
              control<QGroupBox>(w, "Frame8")->y() + control<QGroupBox>(w, "Frame8")->height() - 1);
    // Along that row the order is label, page box, page button, SAVE.
    EXPECT_LT(control<QLabel>(w, "Label1")->x(), control<QLineEdit>(w, "Text1")->x());
    EXPECT_LT(control<QLineEdit>(w, "Text1")->x(), control<QPushButton>(w, "Command2")->x());
    EXPECT_LT(control<QPushButton>(w, "Command2")->x(), control<QPushButton>(w, "Command1")->x());
}

TEST_F(ConfigWindow, SaveToFileAndLoadFromFileSitBesideSaveCoveringNothing) {
    for (const char* name : {"SaveToFile", "LoadFromFile"}) {
        auto* button = control<QPushButton>(w, name);
        EXPECT_TRUE(w.rect().contains(button->geometry())) << name;
        // A button narrower than its size hint would cut off its caption.
        EXPECT_GE(button->width(), button->sizeHint().width()) << name << ": caption cut";
        // Only direct children are compared, because controls inside a group box have geometry
        // relative to that group, not to the window.
        for (QWidget* other : w.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (other == button) continue;
            EXPECT_FALSE(button->geometry().intersects(other->geometry()))
                << name << " covers " << other->objectName().toStdString();
        }
    }
    EXPECT_EQ(control<QPushButton>(w, "SaveToFile")->text(), QStringLiteral("Save to file"));
    EXPECT_EQ(control<QPushButton>(w, "LoadFromFile")->text(), QStringLiteral("Load from file"));
}

// The file holds what the controller holds; loading it writes each value, reads
// each back, and adds one history line naming the file.
TEST_F(ConfigWindow, AFileSavedFromTheControllerLoadsBackWithAReadBackAndAHistoryLine) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("press3.json"));
    port.frames.clear();
    // saveAnswers supplies the path the save dialog returns.
    dialogs.saveAnswers.push_back(path);
    control<QPushButton>(w, "SaveToFile")->click();
    // The saved file lists every parameter in number order, then the complete, doubtful and error
    // fields and a trailing newline; the whole byte content is compared.
    const QByteArray saved =
        R"({"parameters": [{"number": 90, "value": 2}, {"number": 91, "value": 4}, )"
        R"({"number": 92, "value": 2}, {"number": 93, "value": 1}, {"number": 94, "value": 4}, )"
        R"({"number": 95, "value": 1}, {"number": 96, "value": 1}, {"number": 97, "value": 1}], )"
        R"("complete": true, "doubtful": 0, "error": null})"
        "\n";
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), saved);
    EXPECT_EQ(sent().size(), 8) << "every parameter read, none written";
    EXPECT_TRUE(kept.lines.empty()) << "a read changes nothing";

    // Setting 96 to 9 makes one of the eight writes a real change back to the file's 1.
    plc.params[6] = 9;
    port.frames.clear();
    dialogs.files.push_back(path);
    dialogs.confirmations.push_back(true);
    control<QPushButton>(w, "LoadFromFile")->click();
    // Eight reads to compare, then eight writes and eight read-backs, so 96's write is at index 14
    // and its read-back at 22.
    EXPECT_EQ(sent().size(), 8 + 16) << "read to compare, then written and read back";
    EXPECT_EQ(sent()[8 + 6], QStringLiteral("76 00 15 01 60 00 00 FF FF"));  // write 96 = 1
    EXPECT_EQ(sent()[8 + 14], QStringLiteral("74 00 14 00 60 00 00 FF FF")); // read 96
    EXPECT_EQ(plc.params[6], 1);
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join(u'\n').toStdString();
    // A line for each parameter written, in the file's order, each naming the file.
    ASSERT_EQ(kept.lines.size(), 8u);
    for (int n = 0; n < 8; ++n) {
        const QJsonObject line = QJsonDocument::fromJson(kept.lines[n]).object();
        EXPECT_EQ(line.value("command").toString(), "param set");
        EXPECT_EQ(line.value("face").toString(), "window");
        EXPECT_EQ(line.value("file").toString(), path);
        // Each line carries the hex SHA-256 of the loaded file's bytes.
        EXPECT_EQ(line.value("sha256").toString(),
                  QString::fromLatin1(
                      QCryptographicHash::hash(saved, QCryptographicHash::Sha256).toHex()));
        EXPECT_EQ(line.value("parameter").toInt(), 90 + n);
        // toInt(-1) makes a missing value fail instead of matching a stored 0.
        EXPECT_EQ(line.value("value").toInt(-1), plc.params[static_cast<std::size_t>(n)]);
        EXPECT_EQ(line.value("result").toString(), "ok");
    }

    // SAVE of one page is a line of its own.
    control<QPushButton>(w, "Command1")->click();
    ASSERT_EQ(kept.lines.size(), 9u);
    const QJsonObject one = QJsonDocument::fromJson(kept.lines[8]).object();
    EXPECT_EQ(one.value("command").toString(), "param set");
    // A page save has a null file field, which sets it apart from a file load.
    EXPECT_TRUE(one.value("file").isNull());
    EXPECT_EQ(one.value("parameter").toInt(), 90 + values.paramNo);
    EXPECT_EQ(one.value("value").toInt(-1), plc.params[static_cast<size_t>(values.paramNo)]);
    EXPECT_EQ(one.value("result").toString(), "ok");
}

TEST_F(ConfigWindow, ABadFileIsRefusedWithNothingSentAndAHistoryThatCantBeWrittenIsSaidOnce) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bad.json"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // 99 is not a parameter, so the whole file is refused even though its first entry is valid.
    file.write(R"({"parameters": [{"number": 90, "value": 1}, {"number": 99, "value": 1}]})");
    file.close();
    kept.refusal = QStringLiteral("the folder /x/tamsel can't be made");
    port.frames.clear();
    // The same path answers both clicks, and each load is refused on its own with nothing sent.
    dialogs.files = {path, path};
    control<QPushButton>(w, "LoadFromFile")->click();
    control<QPushButton>(w, "LoadFromFile")->click();
    EXPECT_TRUE(sent().isEmpty());
    const QString refused = path + QStringLiteral(" is refused: parameters[1]: the number is 99, "
                                                  "not a parameter 90..97. Nothing was sent to "
                                                  "the PLC.");
    // The history message appears once and first, although two loads follow; each refused load
    // repeats its own message.
    EXPECT_EQ(dialogs.messages,
              (QStringList{"The history was not written: the folder /x/tamsel can't be made.",
                           refused, refused}));
}
