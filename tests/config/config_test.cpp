/*
 * Drives the configuration window against a scripted controller that stores eight parameters and
 * answers reads and writes on the fake port. Each page of the window shows one parameter. Stepping
 * to a page reads that parameter from the controller. The small steppers only change the held
 * value in ProgramState, and SAVE writes the current page's value back as one nine-byte frame. The
 * tests check how steppers wrap, how radio selections follow held values, what a failed read or
 * write leaves behind, when SAVE refuses to send, how the window opens and closes from the main
 * program, and where its controls stand.
 */
#include "config/config.h"
#include "console/ProgramState.h"
#include "link/Link.h"
#include "tests/support/FakeDialogs.h"
#include "tests/support/FakePort.h"
#include "tests/support/ProgramRigs.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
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
    // Indexed by parameter number minus 90. The starting values are what the tests read back; for
    // example, page 1 reads 4 and page 3 reads 1.
    std::array<std::uint8_t, 8> params{2, 4, 2, 1, 4, 1, 1, 1};
    // While set, every frame gets an empty reply, which the window reports as "No Comunication".
    bool silent = false;

    // Frame bytes as used here: byte 2 picks read (0x14) or write, byte 3 carries the value to
    // write, and byte 4 is the parameter number. So 15 09 5A in bytes 2..4 writes 9 to parameter
    // 90.
    QByteArray operator()(const QByteArray& frame) {
        if (silent) return {};
        // Parameter 90 maps to index 0 and parameter 97 to index 7.
        const int n = static_cast<std::uint8_t>(frame[4]) - 90;
        // A read is answered by the single stored byte, with no acknowledgement byte.
        if (frame[2] == 0x14) return QByteArray(1, static_cast<char>(params[n]));
        // Any other command is taken as a write. The value is stored so a later read returns it,
        // and A5 acknowledges it.
        params[n] = static_cast<std::uint8_t>(frame[3]);
        return hex("A5");
    }
};

// Each test gets a fresh link opened at 9600 on a fake device. The config window shares that link,
// the program state and the dialogs.
struct ConfigWindow : ::testing::Test {
    FakePort port;
    FakeSleeper sleeper{&port};
    FakeDialogs dialogs;
    plc::Link link{port, sleeper, dialogs};
    ProgramState state;
    config w{link, state, dialogs};
    ParamController plc;

    void SetUp() override {
        // Supplies the reply delay the link asks for, here 30.
        link.setReplyDelaySource([] { return QStringLiteral("30"); });
        ASSERT_TRUE(link.openPort9600(QStringLiteral("/dev/plc")).ok());
        // Every frame written from here on is answered by plc.
        port.answer = [this](const QByteArray& f) { return plc(f); };
    }
    // Each Command2 click moves one page and reads that page's parameter, so the trip can read
    // several parameters. For example, going from page 6 to page 0 also reads page 7. The target
    // must be a page Command2 reaches, or the loop does not end.
    void toPage(int page) {
        while (state.config.paramNo != page)
            w.Command2->click();
    }
    // Nine-byte frames sent, upper-case hex, bursts left out.
    QStringList sent() const {
        QStringList out;
        for (const auto& f : port.frames)
            if (f.size() == 9) out << QString::fromLatin1(f.toHex(' ').toUpper());
        return out;
    }
};

// Builds a rate such as 9.6 with the system locale's decimal point, so the expected text matches
// under any locale's separator.
QString kilobaud(const char* whole, const char* tenth) {
    return QLatin1String(whole) + QLocale::system().decimalPoint() + QLatin1String(tenth);
}

} // namespace

// Form_Load is never called here, so no page has been read. Each case sets a held value directly
// and clicks its stepper. The cases show the wrap points: address 0..10, baud code 1..6 with 0
// stepping to 1, read count 0..4, and write count 0..2. A held 255 also wraps to 0.
TEST_F(ConfigWindow, SteppersWrapFromTheirMaximumAndSendNothing) {
    const struct {
        QPushButton* stepper;
        std::uint8_t* held;
        std::uint8_t from, to;
        QLineEdit* text;
        QString shown;
    } cases[] = {
        {w.Command5, &state.config.modbusAddress, 10, 0, w.Text4, QStringLiteral("0")},
        {w.Command5, &state.config.modbusAddress, 9, 10, w.Text4, QStringLiteral("10")},
        {w.Command6, &state.config.baudCode, 6, 1, w.Text5, kilobaud("9", "6")},
        {w.Command6, &state.config.baudCode, 0, 1, w.Text5, kilobaud("9", "6")},
        {w.Command6, &state.config.baudCode, 4, 5, w.Text5, kilobaud("57", "6")},
        {w.Command3, &state.config.dopReadCount, 4, 0, w.Text2, QStringLiteral("0")},
        {w.Command3, &state.config.dopReadCount, 255, 0, w.Text2, QStringLiteral("0")},
        {w.Command4, &state.config.dopWriteCount, 2, 0, w.Text3, QStringLiteral("0")},
        {w.Command4, &state.config.dopWriteCount, 1, 2, w.Text3, QStringLiteral("2")},
    };
    // The starting value goes into each failure message so the failing case can be told apart.
    for (const auto& c : cases) {
        *c.held = c.from;
        c.stepper->click();
        EXPECT_EQ(*c.held, c.to) << int(c.from);
        EXPECT_EQ(c.text->text(), c.shown) << int(c.from);
    }
    // Steppers change only the held value and its text; nothing reaches the port.
    EXPECT_TRUE(port.wire.isEmpty());
}

TEST_F(ConfigWindow, AStepperCountsFromTheHeldValueNotFromTypedText) {
    w.Form_Load();
    toPage(1); // reads 4
    w.Text2->setText(QStringLiteral("200"));
    w.Command3->click();
    // The typed 200 is ignored. The held 4 is the read count's top, so the click wraps to 0.
    EXPECT_EQ(w.Text2->text(), QStringLiteral("0"));
}

// Codes 1..4 of parameter 90 select Option1..Option4. When a page is revisited, a code with no
// button leaves the earlier selection checked.
TEST_F(ConfigWindow, AValueWithoutAButtonKeepsTheSelectionShownAndIsSavedBackUnchanged) {
    w.Form_Load();
    ASSERT_TRUE(w.Option2->isChecked());
    plc.params[0] = 9;
    toPage(1);
    // Leaving and coming back re-reads parameter 90, which now gives 9.
    toPage(0);
    EXPECT_EQ(state.config.rs485Mode, 9);
    EXPECT_TRUE(w.Option2->isChecked());
    // SAVE on page 0 writes the held 9, not the 2 of the checked button.
    w.Command1->click();
    EXPECT_EQ(sent().last(), QStringLiteral("78 00 15 09 5A 00 00 FF FF"));
}

TEST_F(ConfigWindow, LoadingWithAValueWithoutAButtonSelectsNone) {
    for (std::uint8_t value : {0, 5, 255}) {
        // Checking Option3 first shows that Form_Load clears an earlier selection, unlike the page
        // revisit in the test above.
        w.Option3->click();
        plc.params[0] = value;
        w.Form_Load();
        EXPECT_EQ(state.config.rs485Mode, value);
        for (QRadioButton* o : {w.Option1, w.Option2, w.Option3, w.Option4})
            EXPECT_FALSE(o->isChecked()) << int(value);
    }
}

// Codes 1..6 map to 9.6 up to 115.2 kilobaud. Codes 0 and 7 leave the text from the previous code,
// which in this order is 115.2 from code 6. The held code still becomes 0 or 7.
TEST_F(ConfigWindow, TheBaudPageShowsKilobaudAndKeepsItsTextForOtherCodes) {
    w.Form_Load();
    const struct {
        std::uint8_t code;
        QString shown;
    } cases[] = {
        {1, kilobaud("9", "6")},   {2, kilobaud("14", "4")},  {3, kilobaud("19", "2")},
        {4, kilobaud("38", "4")},  {5, kilobaud("57", "6")},  {6, kilobaud("115", "2")},
        {0, kilobaud("115", "2")}, {7, kilobaud("115", "2")},
    };
    for (const auto& c : cases) {
        plc.params[7] = c.code;
        toPage(7);
        EXPECT_EQ(w.Text5->text(), c.shown) << int(c.code);
        EXPECT_EQ(state.config.baudCode, c.code);
        // Going back to page 0 makes the next toPage(7) read parameter 97 again.
        toPage(0);
    }
}

TEST_F(ConfigWindow, AFailedReadShowsZeroOnANumberPageAndKeepsAnOptionPageSelection) {
    w.Form_Load();
    toPage(3); // COM3 reads 1
    ASSERT_TRUE(w.Option5->isChecked());
    toPage(6);
    plc.silent = true;
    // Reading 97 fails here, which raises the first of three dialogs.
    toPage(7);
    toPage(0); // 90 fails
    // A failed read holds 0, but the option page keeps its earlier button checked.
    EXPECT_EQ(state.config.rs485Mode, 0);
    EXPECT_TRUE(w.Option2->isChecked());
    toPage(1); // 91 fails
    EXPECT_EQ(w.Text2->text(), QStringLiteral("0"));
    // One dialog for each failed read: 97, 90 and 91.
    EXPECT_EQ(dialogs.count(QStringLiteral("No Comunication")), 3);
}

// After a failed read the held 0 is no controller value: writing it could cut
// the controller off, so SAVE refuses until the operator has chosen a value.
TEST_F(ConfigWindow, AfterAFailedReadSaveSendsNothingUntilAValueIsChosen) {
    const struct {
        const char* how;
        int page;
        std::function<void()> choose;
        const char* frame;
    } cases[] = {
        {"the option already shown", 0, [&] { w.Option2->click(); }, "71 00 15 02 5A 00 00 FF FF"},
        {"another option", 4, [&] { w.Option16->click(); }, "7A 00 15 07 5E 00 00 FF FF"},
        {"typed count", 1, [&] { QTest::keyClicks(w.Text2, "3"); }, "73 00 15 03 5B 00 00 FF FF"},
        {"stepper", 2, [&] { w.Command4->click(); }, "72 00 15 01 5C 00 00 FF FF"},
        {"baud stepper", 7, [&] { w.Command6->click(); }, "77 00 15 01 61 00 00 FF FF"},
    };
    w.Form_Load();
    for (const auto& c : cases) {
        // Step off the page first so that arriving at it reads the parameter again. Page 0 is left
        // by way of page 1.
        toPage(c.page == 0 ? 1 : 0);
        plc.silent = true;
        toPage(c.page);
        plc.silent = false;
        // Counts are taken after the failed reads, so only the effect of SAVE is measured.
        const auto before = sent().size();
        const auto messages = dialogs.messages.size();
        w.Command1->click();
        EXPECT_EQ(sent().size(), before) << c.how;
        // Each refusal adds exactly one message. It names the parameter as 90 plus the page, for
        // example 97 for the baud page.
        ASSERT_EQ(dialogs.messages.size(), messages + 1) << c.how;
        EXPECT_TRUE(dialogs.messages.last().contains(QString::number(90 + c.page))) << c.how;
        // Each of these counts as a choice: clicking the already-checked button, typing into the
        // count box, or stepping from the held 0. The stepper cases write 1, the value after 0.
        c.choose();
        w.Command1->click();
        // Exactly one frame follows, carrying the chosen value and the page's parameter. For
        // example, Option16 sends 07 to parameter 94 (0x5E).
        EXPECT_EQ(sent().mid(before), QStringList{QLatin1String(c.frame)}) << c.how;
    }
}

// Unlike the count box, typing into the address box is not taken as a choice after parameter 96
// failed to read.
TEST_F(ConfigWindow, TextTypedIntoTheAddressBoxIsNoChoiceAndASuccessfulReadUnlocksSave) {
    w.Form_Load();
    plc.silent = true;
    toPage(6);
    plc.silent = false;
    QTest::keyClicks(w.Text4, "5");
    const auto before = sent().size();
    w.Command1->click();
    EXPECT_EQ(sent().size(), before);

    // A later successful read of 96 holds 3, and that lets SAVE send it.
    plc.params[6] = 3;
    toPage(5);
    toPage(6);
    w.Command1->click();
    EXPECT_EQ(sent().last(), QStringLiteral("78 00 15 03 60 00 00 FF FF"));
}

// A write with no reply shows one dialog and changes nothing, so the same SAVE can be pressed
// again.
TEST_F(ConfigWindow, AFailedWriteLeavesEverythingAndSaveMayBePressedAgain) {
    w.Form_Load();
    w.Option4->click();
    plc.silent = true;
    w.Command1->click();
    EXPECT_EQ(dialogs.count(QStringLiteral("No Comunication")), 1);
    plc.silent = false;
    w.Command1->click();
    EXPECT_EQ(plc.params[0], 4);
    // The successful retry adds no message.
    EXPECT_EQ(dialogs.messages.size(), 1);
}

// Command10 on the main program opens the config window, which reads parameter 90 when it loads.
TEST(ConfigLifecycle, ConfigOpensOnceReadsOnLoadAndKeepsHeldValuesOverAClose) {
    FakeProgram f;
    ParamController plc;
    f.port.answer = [&](const QByteArray& frame) { return plc(frame); };
    f.load();
    f.program.Command10_Click();
    config* first = f.program.configWindow();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(first->windowTitle(), QStringLiteral("PLC CONFIGURATION"));
    first->Command2->click();
    first->Command3->click();    // dopReadCount 4 -> 0, not saved
    f.program.Command10_Click(); // brought forward, nothing read
    // Only two frames so far: parameter 90 on opening and 91 from Command2. The second Command10
    // read nothing.
    EXPECT_EQ(f.port.frames.size(), 2u);
    EXPECT_EQ(f.program.state.config.paramNo, 1);

    first->close();
    // Running deferred deletes lets the closed window go away, after which the program reports no
    // config window.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(f.program.configWindow(), nullptr);
    // The stepped 0 survives in ProgramState, although it was never saved.
    EXPECT_EQ(f.program.state.config.dopReadCount, 0);
    f.program.Command10_Click();
    ASSERT_NE(f.program.configWindow(), nullptr);
    // A reopened window starts again on page 0 and reads parameter 90 once more, as the third
    // frame.
    EXPECT_EQ(f.program.state.config.paramNo, 0);
    EXPECT_EQ(f.program.configWindow()->Text1->text(), QStringLiteral("0"));
    EXPECT_EQ(f.port.frames.size(), 3u);
    EXPECT_EQ(f.port.frames.back(), hex("6E 00 14 00 5A 00 00 FF FF"));
}

TEST_F(ConfigWindow, ControlsHaveTheirNamesCaptionsAndFitTheWindow) {
    EXPECT_EQ(w.size(), QSize(683, 399)); // 10245 x 5985 twips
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
    int lastTop = -1;
    for (const auto& g : groups) {
        auto* frame = w.findChild<QGroupBox*>(g.frame);
        ASSERT_NE(frame, nullptr) << g.frame;
        EXPECT_EQ(frame->title(), QLatin1String(g.caption));
        // Each group must lie wholly inside the window and each option wholly inside its group.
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
    // Two pairs of groups share a row, each pair left then right: the read and write counts, and
    // the address and baud rate.
    EXPECT_EQ(w.Frame2->y(), w.Frame3->y());
    EXPECT_LT(w.Frame2->x(), w.Frame3->x());
    EXPECT_EQ(w.Frame7->y(), w.Frame8->y());
    EXPECT_LT(w.Frame7->x(), w.Frame8->x());
    // Every number box sits left of its ++ stepper, in the same parent.
    for (auto [text, stepper] : {std::pair{w.Text2, w.Command3}, std::pair{w.Text3, w.Command4},
                                 std::pair{w.Text4, w.Command5}, std::pair{w.Text5, w.Command6}}) {
        EXPECT_EQ(text->parentWidget(), stepper->parentWidget());
        EXPECT_LT(text->x() + text->width(), stepper->x());
        EXPECT_EQ(stepper->text(), QStringLiteral("++"));
    }
    EXPECT_EQ(w.Label1->text(), QStringLiteral("PARAMNO"));
    EXPECT_EQ(w.Command2->text(), QStringLiteral("++"));
    EXPECT_EQ(w.Command1->text(), QStringLiteral("SAVE"));
    // y() + height() - 1 is Frame8's last pixel row, so the label starts below it. The bottom row
    // then runs label, page box, page stepper, SAVE.
    EXPECT_GT(w.Label1->y(), w.Frame8->y() + w.Frame8->height() - 1);
    EXPECT_LT(w.Label1->x(), w.Text1->x());
    EXPECT_LT(w.Text1->x(), w.Command2->x());
    EXPECT_LT(w.Command2->x(), w.Command1->x());
}
