/*
 * Checks the main window through a FakeProgram rig. Its fake port records the device, speed, open
 * count and bytes written, and its dialogs play scripted answers in order. The tests follow the
 * port through its whole life: the start-up prompt, command-time prompts after a cancel or failed
 * open, reopens at the baud switch, and the close on unload. The rest pins the layout in twips and
 * captions, the Fast reply preference, the TREND window, the no-communication details, and the man
 * page's main-window section.
 */
#include "tests/support/ProgramRigs.h"
#include "windows/Placing.h"

#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

using windows::twips;

namespace {

// Every port prompt starts with this text; a retry adds a blank line and the reason, such as the
// ports found or what is wrong with the address.
const QString portPrompt =
    QStringLiteral("SERI PORT NO\ne.g. 1, /dev/ttyUSB0 or rfc2217://host:4001");

// While set as the fake port's openFailure, each open fails with this error; its text ends the
// could-not-be-opened message, with a period added.
const platform::OpenResult noDevice{
    platform::OpenError::NoSuchDevice, {}, QStringLiteral("no such device")};

} // namespace

TEST(MainWindow, StartUpAsksForThePortAndOpensItAt9600WithTheDelayBoxAt30) {
    FakeProgram f;
    // A pressed panel key and a running monitor are set beforehand so the checks below show that
    // start-up clears both.
    f.program.panelKey.press(7);
    f.program.monitor.running = true;
    f.load(QStringLiteral("3"));
    EXPECT_EQ(f.dialogs.prompts, QStringList{portPrompt});
    EXPECT_EQ(f.dialogs.defaults, QStringList{QString()});
    // A port number n names /dev/ttyS(n-1): 3 gives /dev/ttyS2, just as 9 gives /dev/ttyS8 and 2
    // gives /dev/ttyS1 in the tests below.
    EXPECT_EQ(f.port.device, QStringLiteral("/dev/ttyS2"));
    EXPECT_EQ(f.port.baud, 9600);
    EXPECT_TRUE(f.port.isOpen());
    EXPECT_EQ(f.w.portText(), QStringLiteral("3"));
    EXPECT_EQ(f.w.programName(), QString());
    EXPECT_EQ(f.program.panelKey.code(), 0);
    EXPECT_FALSE(f.program.monitor.running);
    EXPECT_TRUE(control<QRadioButton>(f.w, "Option4")->isChecked());
    EXPECT_TRUE(control<QRadioButton>(f.w, "Option1")->isChecked());
    EXPECT_FALSE(control<QCheckBox>(f.w, "Check1")->isChecked());
    EXPECT_FALSE(control<QCheckBox>(f.w, "Check3")->isChecked());
    EXPECT_EQ(control<QLineEdit>(f.w, "Text3")->text(), QStringLiteral("30"));
    EXPECT_EQ(control<QLineEdit>(f.w, "Text2")->text(), QStringLiteral("Line No"));
    EXPECT_TRUE(f.dialogs.messages.isEmpty()) << f.dialogs.messages.join(u'\n').toStdString();
}

TEST(MainWindow, AFailedOpenIsExplainedAndThePromptAsksAgainListingThePorts) {
    FakeProgram f;
    f.port.openFailure = noDevice;
    // Answers run in order: 9 fails to open, and the empty answer means no port. The second
    // message clears the failure, so /dev/ttyUSB0 opens at the third prompt.
    f.dialogs.answers = {QStringLiteral("9"), QString(), QStringLiteral("/dev/ttyUSB0")};
    f.dialogs.onMessage = [&](const QString&) {
        if (f.dialogs.messages.size() == 2) f.port.openFailure.reset();
    };
    f.w.askForPortAndStart();
    ASSERT_EQ(f.dialogs.messages.size(), 2);
    // A port number is named with the device it stands for.
    EXPECT_EQ(f.dialogs.messages[0], QStringLiteral("The serial port /dev/ttyS8 (port 9) could not "
                                                    "be opened: no such device."));
    // After a failed open the next prompt also lists the serial ports found.
    EXPECT_TRUE(f.dialogs.messages[1].startsWith(QStringLiteral("No port number was given.")));
    ASSERT_EQ(f.dialogs.prompts.size(), 3);
    EXPECT_TRUE(
        f.dialogs.prompts[1].startsWith(portPrompt + QStringLiteral("\n\nSerial ports found: ")));
    EXPECT_TRUE(f.port.isOpen());
    EXPECT_EQ(f.port.device, QStringLiteral("/dev/ttyUSB0"));
    EXPECT_EQ(control<QLineEdit>(f.w, "Text3")->text(), QStringLiteral("30"));
}

TEST(MainWindow, APortGivenAtStartUpOpensWithoutAskingAndOneThatFailsIsExplainedThenAsked) {
    FakeProgram given;
    given.program.monitor.running = true;
    // A port given at start-up opens at 9600 without a prompt and still stops the monitor.
    given.w.startOn(platform::parsePortAddress(QStringLiteral("2")));
    EXPECT_TRUE(given.dialogs.prompts.isEmpty());
    EXPECT_TRUE(given.dialogs.messages.isEmpty())
        << given.dialogs.messages.join(u'\n').toStdString();
    EXPECT_TRUE(given.port.isOpen());
    EXPECT_EQ(given.port.device, QStringLiteral("/dev/ttyS1"));
    EXPECT_EQ(given.port.baud, 9600);
    EXPECT_EQ(given.w.portText(), QStringLiteral("2"));
    EXPECT_FALSE(given.program.monitor.running);
    EXPECT_EQ(control<QLineEdit>(given.w, "Text3")->text(), QStringLiteral("30"));

    FakeProgram failing;
    failing.port.openFailure = noDevice;
    failing.dialogs.answers = {QStringLiteral("/dev/ttyUSB0")};
    failing.dialogs.onMessage = [&](const QString&) { failing.port.openFailure.reset(); };
    // A given port that fails is explained, then asked for again with the plain prompt and no
    // reason appended.
    failing.w.startOn(platform::parsePortAddress(QStringLiteral("/dev/ttyUSB9")));
    EXPECT_EQ(failing.dialogs.messages,
              QStringList{QStringLiteral(
                  "The serial port /dev/ttyUSB9 could not be opened: no such device.")});
    EXPECT_EQ(failing.dialogs.prompts, QStringList{portPrompt});
    EXPECT_TRUE(failing.port.isOpen());
    EXPECT_EQ(failing.port.device, QStringLiteral("/dev/ttyUSB0"));
    EXPECT_EQ(control<QLineEdit>(failing.w, "Text3")->text(), QStringLiteral("30"));
}

TEST(MainWindow, AMalformedAddressIsAskedAgainWithWhatIsWrongAndTheTextToMend) {
    const QString wrong = portPrompt + QStringLiteral("\n\nNot a port address: ");
    FakeProgram f;
    // Neither rfc2217 address opens anything. Each re-prompt says what is wrong and offers the
    // text as typed as its default, so only /dev/plc is opened (openCount 1).
    f.dialogs.answers = {QStringLiteral("rfc2217://127.0.0.1"),
                         QStringLiteral("rfc2217://127.0.0.1:65536"), QStringLiteral("/dev/plc")};
    f.w.askForPortAndStart();
    ASSERT_EQ(f.dialogs.prompts.size(), 3);
    EXPECT_TRUE(f.dialogs.prompts[1].startsWith(wrong + "no TCP port after the host.\n"))
        << f.dialogs.prompts[1].toStdString();
    EXPECT_TRUE(f.dialogs.prompts[2].startsWith(wrong + "port 65536 is above 65535.\n"));
    EXPECT_EQ(f.dialogs.defaults, (QStringList{QString(), QStringLiteral("rfc2217://127.0.0.1"),
                                               QStringLiteral("rfc2217://127.0.0.1:65536")}));
    EXPECT_EQ(f.port.openCount, 1) << "nothing opened for a malformed address";
    EXPECT_EQ(f.port.device, QStringLiteral("/dev/plc"));
    EXPECT_TRUE(f.dialogs.messages.isEmpty()) << f.dialogs.messages.join(u'\n').toStdString();

    // Given at start-up (tamsel --port): the first prompt says why.
    FakeProgram given;
    given.dialogs.answers = {QStringLiteral("2")};
    // An address given at start-up that doesn't parse becomes the first prompt's default;
    // answering 2 opens /dev/ttyS1.
    given.w.startOn(platform::parsePortAddress(QStringLiteral("socket://gw:4001?x=1")));
    ASSERT_EQ(given.dialogs.prompts.size(), 1);
    EXPECT_TRUE(given.dialogs.prompts[0].startsWith(
        wrong + "an option ('?x=1') is not taken: give HOST:PORT alone.\n"));
    EXPECT_EQ(given.dialogs.defaults, QStringList{QStringLiteral("socket://gw:4001?x=1")});
    EXPECT_EQ(given.port.device, QStringLiteral("/dev/ttyS1"));

    // At a command after a Cancel: asked again until well formed, then the command goes on.
    FakeProgram later;
    later.port.answer = [](const QByteArray&) { return hex("A5"); };
    later.w.askForPortAndStart();
    // Three prompts follow: start-up (cancelled), the one Command3 asks, and a retry for 1abc.
    // Then START goes out on /dev/plc.
    later.dialogs.answers = {QStringLiteral("1abc"), QStringLiteral("/dev/plc")};
    control<QPushButton>(later.w, "Command3")->click();
    ASSERT_EQ(later.dialogs.prompts.size(), 3);
    EXPECT_TRUE(later.dialogs.prompts[2].startsWith(wrong + "'abc' after the port number"));
    // These nine bytes are what Command3 writes; Command4 writes 03 00 03 00 00 00 00 FF FF in the
    // tests below.
    EXPECT_EQ(later.port.wire, hex("04 00 04 00 00 00 00 FF FF"));
}

TEST(MainWindow, AfterCancelAtStartUpEachCommandThatTalksToThePlcAsksForThePortOnce) {
    // Eight commands that talk to the PLC, CONFIG (Command10) among them.
    const char* commands[] = {"Command1", "Command2", "Command3", "Command4",
                              "Command5", "Command6", "Command7", "Command10"};
    for (const char* name : commands) {
        FakeProgram f;
        f.w.askForPortAndStart(); // no scripted answer: cancelled
        EXPECT_FALSE(f.port.isOpen());
        EXPECT_EQ(control<QLineEdit>(f.w, "Text3")->text(), QStringLiteral("30"));
        // The command's prompt adds why it asks. Cancelling it sends nothing, shows no message,
        // leaves MONITOR as the caption and opens no config window.
        control<QPushButton>(f.w, name)->click(); // asked, and cancelled again
        ASSERT_EQ(f.dialogs.prompts.size(), 2) << name;
        EXPECT_TRUE(f.dialogs.prompts[1].startsWith(
            portPrompt + QStringLiteral("\n\nThis command needs the serial port.")))
            << name;
        EXPECT_TRUE(f.port.wire.isEmpty()) << name;
        EXPECT_TRUE(f.dialogs.messages.isEmpty()) << name;
        EXPECT_EQ(control<QPushButton>(f.w, "Command6")->text(), QStringLiteral("MONITOR"));
        EXPECT_FALSE(f.program.configWindow()) << name;
    }
}

TEST(MainWindow, ThePortTypedAtACommandOpensAtTheChosenSpeedAndTheCommandGoesOn) {
    FakeProgram f;
    f.port.answer = [](const QByteArray&) { return hex("A5"); };
    f.w.askForPortAndStart();
    // With no port open, the speed switch only records 115200; the port opened later at Command3
    // uses it.
    control<QCheckBox>(f.w, "Check3")->click(); // no port yet: the speed waits for one
    EXPECT_TRUE(f.dialogs.messages.isEmpty()) << f.dialogs.messages.join(u'\n').toStdString();
    f.dialogs.answers.push_back(QStringLiteral("/dev/ttyUSB0"));
    control<QPushButton>(f.w, "Command3")->click();
    EXPECT_EQ(f.port.device, QStringLiteral("/dev/ttyUSB0"));
    EXPECT_EQ(f.port.baud, 115200);
    EXPECT_EQ(f.port.wire, hex("04 00 04 00 00 00 00 FF FF"));
    // Once a port is open no further prompt comes: two prompts in all, and both frames reach the
    // wire in order.
    control<QPushButton>(f.w, "Command4")->click(); // a port is chosen: no more prompts
    EXPECT_EQ(f.dialogs.prompts.size(), 2);
    EXPECT_EQ(f.port.wire, hex("04 00 04 00 00 00 00 FF FF 03 00 03 00 00 00 00 FF FF"));
    EXPECT_TRUE(f.dialogs.messages.isEmpty()) << f.dialogs.messages.join(u'\n').toStdString();
}

TEST(MainWindow, APortThatFailsAtACommandIsExplainedAndTheNextCommandAsksAgain) {
    FakeProgram f;
    f.port.answer = [](const QByteArray&) { return hex("A5"); };
    f.port.openFailure = noDevice;
    // Tried at start-up and given up: Cancel runs without that port too.
    f.dialogs.answers = {QStringLiteral("/dev/ttyUSB9"), std::nullopt,
                         QStringLiteral("/dev/ttyUSB8"), QString()};
    f.w.askForPortAndStart();
    control<QPushButton>(f.w, "Command3")->click();
    control<QPushButton>(f.w, "Command3")->click(); // OK on an empty prompt
    EXPECT_EQ(f.dialogs.prompts.size(), 4);
    // A failure at start-up asks again at once, so its message lacks the sentence about the next
    // command; failures at a command don't re-prompt, so they add it.
    EXPECT_EQ(
        f.dialogs.messages,
        (QStringList{
            QStringLiteral("The serial port /dev/ttyUSB9 could not be opened: no such device."),
            QStringLiteral("The serial port /dev/ttyUSB8 could not be opened: no such device. "
                           "The next command that talks to the PLC asks again."),
            QStringLiteral("No port number was given. Type a port number (1 for the first "
                           "serial port) or a device such as /dev/ttyUSB0. The next command "
                           "that talks to the PLC asks again."),
        }));
    EXPECT_TRUE(f.port.wire.isEmpty());
    f.port.openFailure.reset();
    f.dialogs.answers.push_back(QStringLiteral("/dev/ttyUSB0"));
    control<QPushButton>(f.w, "Command3")->click();
    // With the failure cleared, the next command prompts a fifth time and then sends its frame.
    EXPECT_EQ(f.dialogs.prompts.size(), 5);
    EXPECT_EQ(f.port.wire, hex("04 00 04 00 00 00 00 FF FF"));
}

TEST(MainWindow, TheBaudSwitchReopensTheSameDeviceBothWays) {
    FakeProgram f;
    f.load(QStringLiteral("/dev/ttyUSB0"));
    control<QCheckBox>(f.w, "Check3")->click();
    EXPECT_EQ(f.port.baud, 115200);
    EXPECT_EQ(f.port.device, QStringLiteral("/dev/ttyUSB0"));
    control<QCheckBox>(f.w, "Check3")->click();
    EXPECT_EQ(f.port.baud, 9600);
    EXPECT_EQ(f.port.device, QStringLiteral("/dev/ttyUSB0"));
    // Three opens: the one at load and one for each switch of speed.
    EXPECT_EQ(f.port.openCount, 3);
    EXPECT_TRUE(f.port.isOpen());
    EXPECT_TRUE(f.port.wire.isEmpty()); // nothing is sent to the controller
}

TEST(MainWindow, APortThatCantTakeTheSpeedSaysSoOnceWhenTheBaudSwitchIsUsed) {
    FakeProgram f;
    f.port.openNote =
        QStringLiteral("socket://gw:2000 is a raw TCP gateway: the speed can't be set");
    f.load(QStringLiteral("socket://gw:2000"));
    EXPECT_TRUE(f.dialogs.messages.isEmpty()) << "nothing to say before the speed is changed";
    // Three clicks end at 115200; the note is shown only once, at the first switch, with a period
    // added.
    for (int click = 0; click < 3; ++click)
        control<QCheckBox>(f.w, "Check3")->click();
    EXPECT_EQ(f.dialogs.messages,
              QStringList{QStringLiteral(
                  "socket://gw:2000 is a raw TCP gateway: the speed can't be set.")});
    EXPECT_EQ(f.port.baud, 115200);
}

TEST(MainWindow, AFailedBaudSwitchIsReportedAndTheWindowStaysUsable) {
    FakeProgram f;
    f.load(QStringLiteral("/dev/ttyUSB0"));
    f.port.openFailure = noDevice;
    // The failed reopen is reported, and the speed stays at 115200; the next command opens the
    // port at that speed once the failure is cleared.
    control<QCheckBox>(f.w, "Check3")->click();
    EXPECT_EQ(f.dialogs.messages,
              QStringList{QStringLiteral(
                  "The serial port /dev/ttyUSB0 could not be opened: no such device.")});
    f.port.openFailure.reset();
    f.port.answer = [](const QByteArray&) { return hex("A5"); };
    control<QPushButton>(f.w, "Command3")->click();
    EXPECT_EQ(f.port.baud, 115200);
    EXPECT_EQ(f.port.wire, hex("04 00 04 00 00 00 00 FF FF"));
}

TEST(MainWindow, UnloadClosesThePortThenStopsTheMonitorThenHidesThePanelThenClosesTheListing) {
    FakeProgram f;
    f.load();
    f.program.showPanel();
    ASSERT_TRUE(f.program.panelWindow()->isVisible());
    f.program.monitor.running = true;
    QStringList order;
    // The onClose hook and the unloading signal record the order. The port closes while the
    // monitor still runs; by the time unloading is emitted, the monitor is stopped and the port
    // closed. The listing file is found closed afterwards.
    f.port.onClose = [&] {
        order << QStringLiteral("port closed");
        EXPECT_TRUE(f.program.monitor.running) << "the port closes first";
    };
    QObject::connect(&f.w, &windows::MainWindow::unloading, [&] {
        order << QStringLiteral("panel hidden");
        EXPECT_FALSE(f.port.isOpen());
        EXPECT_FALSE(f.program.monitor.running) << "the monitor stops before the panel hides";
    });
    f.w.unload();
    EXPECT_EQ(order, (QStringList{QStringLiteral("port closed"), QStringLiteral("panel hidden")}));
    EXPECT_FALSE(f.program.panelWindow()->isVisible());
    EXPECT_FALSE(f.program.pager.fileOpen());
}

TEST(MainWindow, ClosingTheMainWindowClosesTheOtherWindows) {
    FakeProgram f;
    f.port.answer = [](const QByteArray&) { return hex("00"); };
    f.load();
    f.w.show();
    f.program.showPanel();
    f.program.showConfig();
    ASSERT_TRUE(f.program.configWindow());
    // Closing the main window closes the port and hides the panel; the config window is either
    // gone or hidden.
    f.w.close();
    EXPECT_FALSE(f.port.isOpen());
    EXPECT_FALSE(f.program.panelWindow()->isVisible());
    EXPECT_TRUE(!f.program.configWindow() || !f.program.configWindow()->isVisible());
}

TEST(MainWindow, ControlsStandAtTheirPlacesWithTheirCaptions) {
    FakeProgram f;
    // Geometry is in twips, converted with windows::twips; an empty caption means no text is
    // expected.
    const struct {
        const char* name;
        const char* caption;
        int left, top, width, height;
    } table[] = {
        {"Command1", "UPLOAD", 480, 6480, 975, 495},
        {"Command6", "MONITOR", 6600, 6480, 975, 495},
        {"Command10", "CONFIG", 9840, 6480, 975, 495},
        {"Command12", "COMPILE", 12240, 6480, 855, 495},
        {"Command9", "PC ++", 3000, 4560, 735, 255},
        {"Command13", "Open File", 3960, 5040, 975, 495},
        {"Check3", "115Kb", 240, 4440, 1215, 255},
        {"Check1", "512 DW", 240, 4800, 1215, 255},
        {"Option1", "PLC Prgram", 240, 5280, 1215, 195},
        {"Option3", "Pmetre Text", 240, 5880, 1215, 255},
        {"Option6", "LCD1", 240, 120, 855, 195},
        {"Option9", "LCD4", 240, 840, 855, 195},
        {"Option4", "PLC", 240, 1080, 975, 195},
        {"Frame1", "", 9840, 240, 1335, 1335},
        {"List7", "", 6600, 1680, 6615, 4380},
        {"List9", "", 5520, 1680, 975, 4380},
        {"List1", "", 1920, 720, 735, 2985},
        {"Text5", "", 6600, 600, 2535, 495},
        {"Label2", "Adress", 1920, 240, 855, 255},
        {"Label5", " Filename / Change-F5", 2880, 5040, 855, 495},
        {"Label6", "Scroll Keys - F1,F2,F3,F4,(F6)", 6480, 1320, 2175, 255},
        {"Text2", "Line No", 8880, 1320, 855, 285},
    };
    // Size in pixels: 482 for the form plus 21 for the status line.
    EXPECT_EQ(f.w.size(), QSize(897, 482 + 21)) << "the status line adds its height";
    EXPECT_EQ(f.w.windowTitle(), QStringLiteral("Tamsel"));
    for (const auto& c : table) {
        auto* widget = f.w.findChild<QWidget*>(QLatin1String(c.name));
        ASSERT_TRUE(widget) << c.name;
        EXPECT_EQ(widget->geometry(),
                  QRect(twips(c.left), twips(c.top), twips(c.width), twips(c.height)))
            << c.name;
        QString text;
        // Captions are read from buttons, labels or line edits; any other widget is compared as an
        // empty string.
        if (auto* b = qobject_cast<QAbstractButton*>(widget))
            text = b->text();
        else if (auto* l = qobject_cast<QLabel*>(widget))
            text = l->text();
        else if (auto* e = qobject_cast<QLineEdit*>(widget))
            text = e->text();
        EXPECT_EQ(text, QLatin1String(c.caption)) << c.name;
    }
    // Qt makes radio buttons exclusive per parent, so the LCD options in Frame1 form one group and
    // those on the window itself another.
    EXPECT_EQ(control<QRadioButton>(f.w, "Option6")->parentWidget(),
              control<QGroupBox>(f.w, "Frame1"));
    EXPECT_EQ(control<QRadioButton>(f.w, "Option1")->parentWidget(), &f.w);
    EXPECT_TRUE(control<QListWidget>(f.w, "List7")->font().bold());
    EXPECT_EQ(control<QListWidget>(f.w, "List7")->font().pixelSize(), 11)
        << "sized so a page of 20 rows fits";
    EXPECT_EQ(control<QListWidget>(f.w, "List9")->toolTip(),
              QStringLiteral("Click for HEX or Decimal"));
    // Every box and list without a caption is named for screen readers.
    for (QWidget* unlabeled : std::initializer_list<QWidget*>{
             control<QLabel>(f.w, "Text1"), control<QLineEdit>(f.w, "Text2"),
             control<QLineEdit>(f.w, "Text3"), control<QLineEdit>(f.w, "Text4"),
             control<QPlainTextEdit>(f.w, "Text5"), control<QListWidget>(f.w, "List1"),
             control<QListWidget>(f.w, "List2"), control<QListWidget>(f.w, "List3"),
             control<QListWidget>(f.w, "List7"), control<QListWidget>(f.w, "List9"),
             control<QGroupBox>(f.w, "Frame1")})
        EXPECT_FALSE(unlabeled->accessibleName().isEmpty())
            << unlabeled->objectName().toStdString();
}

TEST(MainWindow, FastReplyIsOffAtFirstStartSendsNothingWhenSwitchedAndIsRemembered) {
    FakeProgram f;
    f.load();
    auto* fast = control<QCheckBox>(f.w, "FastReply");
    EXPECT_EQ(fast->text(), QStringLiteral("Fast reply"));
    EXPECT_FALSE(fast->isChecked());
    EXPECT_EQ(f.program.link.settings().replyMode, engine::ReplyMode::Fixed);
    // The box sits on PC ++'s row, to its right and left of List9.
    const QRect raise = control<QPushButton>(f.w, "Command9")->geometry();
    EXPECT_EQ(fast->y(), raise.y());
    EXPECT_GT(fast->x(), raise.right()) << "beside PC ++";
    EXPECT_LT(fast->geometry().right(), control<QListWidget>(f.w, "List9")->x());

    fast->click();
    EXPECT_EQ(f.program.link.settings().replyMode, engine::ReplyMode::Fast);
    EXPECT_TRUE(f.port.wire.isEmpty());

    // A second Root built on the same fake port and preferences reads the box as checked, so the
    // choice is stored when clicked.
    engine::Connection nextConnection{f.port, f.sleeper};
    app::Root next({nextConnection, f.dialogs, f.files, f.launcher, &f.preferences});
    EXPECT_TRUE(control<QCheckBox>(next.window, "FastReply")->isChecked());
    EXPECT_EQ(next.link.settings().replyMode, engine::ReplyMode::Fast);
    // Clicking the first window's box again returns that program to Fixed, again without writing
    // to the port.
    fast->click();
    EXPECT_EQ(f.program.link.settings().replyMode, engine::ReplyMode::Fixed);
    EXPECT_TRUE(f.port.wire.isEmpty());
}

TEST(MainWindow, TrendCoversNoControlAndOpensAModelessWindowThatReadsNothing) {
    FakeProgram f;
    f.load();
    f.w.show();
    auto* trend = control<QPushButton>(f.w, "Trend");
    EXPECT_EQ(trend->text(), QStringLiteral("TREND"));
    EXPECT_TRUE(f.w.rect().contains(trend->geometry()));
    // Only visible direct children are compared, so hidden controls may lie under TREND.
    for (QWidget* other : f.w.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (other == trend || !other->isVisibleTo(&f.w)) continue;
        EXPECT_FALSE(trend->geometry().intersects(other->geometry()))
            << other->objectName().toStdString();
    }

    // The TREND window opens modeless and writes nothing to the port.
    trend->click();
    windows::TrendWindow* window = f.program.trendWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("TREND"));
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->isModal());
    EXPECT_TRUE(f.port.wire.isEmpty()) << "it reads nothing itself";
}

TEST(MainWindow, NoComunicationKeepsItsTextAndTellsWhatWasSeenInItsDetails) {
    FakeProgram f;
    f.load();
    // With no answer set, Command3 gets no reply; the box keeps its text, and the details count 3
    // attempts on /dev/plc.
    control<QPushButton>(f.w, "Command3")->click();
    ASSERT_EQ(f.dialogs.messages, QStringList{QStringLiteral("No Comunication")});
    ASSERT_EQ(f.dialogs.details.size(), 1);
    EXPECT_TRUE(f.dialogs.details[0].startsWith(
        QStringLiteral("Nothing at all came back on any of the 3 attempts on /dev/plc.")))
        << f.dialogs.details[0].toStdString();
}

// tamsel(1) tells what each button and function key does: one added to the
// window without a sentence there fails here.
TEST(MainWindow, TheManualDescribesEachButtonAndFunctionKey) {
    FakeProgram f;
    // The man page's path comes from the TAMSEL_MAN_PAGE macro.
    QFile manual(QStringLiteral(TAMSEL_MAN_PAGE));
    ASSERT_TRUE(manual.open(QIODevice::ReadOnly | QIODevice::Text));
    const QString page = QString::fromUtf8(manual.readAll());
    const qsizetype from = page.indexOf(QStringLiteral(".SH MAIN WINDOW\n"));
    ASSERT_GE(from, 0);
    // The section runs from its .SH header to the next one; if none follows, the negative length
    // makes mid take the rest of the page. The roff escape \- becomes a plain hyphen so captions
    // match.
    const QString section =
        page.mid(from, page.indexOf(QStringLiteral("\n.SH "), from) - from).replace("\\-", "-");
    QStringList named;
    // Only buttons whose top window is the main window count, not those in other windows; at least
    // 14 captions are expected.
    for (const auto* button : f.w.findChildren<QPushButton*>())
        if (button->window() == &f.w) named << button->text();
    ASSERT_GE(named.size(), 14);
    for (int key = 1; key <= 6; ++key)
        named << QStringLiteral("F%1").arg(key);
    // Each name must head a tagged paragraph: .TP, then .B and the name alone on its line.
    for (const QString& name : named)
        EXPECT_TRUE(section.contains(QStringLiteral(".TP\n.B ") + name + u'\n'))
            << name.toStdString();
}
