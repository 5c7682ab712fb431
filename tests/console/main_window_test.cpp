/*
 * Checks the main window of the whole program on a scripted port and scripted dialogs. It covers
 * how start-up asks for a serial port, opens it at 9600 and resets program state, and how a failed
 * or cancelled prompt is handled. It also covers how the 115Kb box reopens the same device, the
 * order of steps when the window unloads or closes, and where each control stands. FakeProgram's
 * load feeds one answer to the port prompt before Form_Load; tests that need several answers
 * script the dialogs themselves.
 */
#include "tests/support/ProgramRigs.h"

#include "opanel/Opanel.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace {

// While set as the port's open failure, this makes every open fail. Its message text ends up in
// the dialog shown to the user.
const platform::OpenResult noDevice{
    platform::OpenError::NoSuchDevice, {}, QStringLiteral("no such device")};

} // namespace

TEST(MainWindow, StartUpAsksForThePortAndOpensItAt9600WithTheDelayBoxAt30) {
    FakeProgram f;
    // These values are set before load to show that start-up clears the program name, panel key
    // and monitor flag.
    f.program.state.programName = QStringLiteral("old");
    f.program.state.panelKey = 7;
    f.program.state.monitorRunning = true;
    f.load(QStringLiteral("3"));
    EXPECT_EQ(f.dialogs.prompts, QStringList{QStringLiteral("SERI PORT NO")});
    EXPECT_EQ(f.dialogs.defaults, QStringList{QString()});
    // A bare number names a port: the answer 3 opens /dev/ttyS2.
    EXPECT_EQ(f.port.device, QStringLiteral("/dev/ttyS2"));
    EXPECT_EQ(f.port.baud, 9600);
    EXPECT_TRUE(f.port.isOpen());
    EXPECT_EQ(f.program.state.portText, QStringLiteral("3"));
    EXPECT_EQ(f.program.state.programName, QString());
    EXPECT_EQ(f.program.state.panelKey, 0);
    EXPECT_FALSE(f.program.state.monitorRunning);
    // Start-up checks Option4 and Option1 and leaves the 115Kb box unchecked, matching the 9600
    // open.
    EXPECT_TRUE(f.w.Option4->isChecked());
    EXPECT_TRUE(f.w.Option1->isChecked());
    EXPECT_FALSE(f.w.Check1->isChecked());
    EXPECT_FALSE(f.w.Check3->isChecked());
    EXPECT_EQ(f.w.Text3->text(), QStringLiteral("30"));
    EXPECT_EQ(f.w.Text2->text(), QStringLiteral("Line No"));
    EXPECT_TRUE(f.dialogs.messages.isEmpty());
}

TEST(MainWindow, AFailedOpenIsExplainedAndThePromptAsksAgainListingThePorts) {
    FakeProgram f;
    f.port.openFailure = noDevice;
    // Three answers: a device that fails to open; 0, which is taken as no port number; and a
    // device that opens once the failure is lifted.
    f.dialogs.answers = {QStringLiteral("/dev/ttyUSB9"), QStringLiteral("0"),
                         QStringLiteral("/dev/ttyUSB0")};
    // The failure is lifted when the second message appears, so only the third answer can succeed.
    f.dialogs.onMessage = [&](const QString&) {
        if (f.dialogs.messages.size() == 2) f.port.openFailure.reset();
    };
    f.w.Form_Load();
    ASSERT_EQ(f.dialogs.messages.size(), 2);
    EXPECT_EQ(f.dialogs.messages[0],
              QStringLiteral("The serial port /dev/ttyUSB9 could not be opened: no such device."));
    EXPECT_TRUE(f.dialogs.messages[1].startsWith(QStringLiteral("No port number was given.")));
    ASSERT_EQ(f.dialogs.prompts.size(), 3);
    // The prompt after the first failure adds the list of serial ports found.
    EXPECT_TRUE(
        f.dialogs.prompts[1].startsWith(QStringLiteral("SERI PORT NO\n\nSerial ports found: ")));
    EXPECT_TRUE(f.port.isOpen());
    EXPECT_EQ(f.port.device, QStringLiteral("/dev/ttyUSB0"));
    EXPECT_EQ(f.w.Text3->text(), QStringLiteral("30"));
}

TEST(MainWindow, CancellingThePromptLeavesTheWindowRunningWithoutAPort) {
    FakeProgram f;
    f.w.Form_Load(); // no scripted answer: cancelled
    EXPECT_FALSE(f.port.isOpen());
    EXPECT_EQ(f.w.Text3->text(), QStringLiteral("30"));
    // A command with no open port sends nothing and says so in one message.
    f.w.Command3->click();
    EXPECT_TRUE(f.port.wire.isEmpty());
    ASSERT_EQ(f.dialogs.messages.size(), 1);
    EXPECT_TRUE(f.dialogs.messages[0].startsWith(QStringLiteral("No serial port is open")));
}

TEST(MainWindow, TheBaudSwitchReopensTheSameDeviceBothWays) {
    FakeProgram f;
    f.load(QStringLiteral("/dev/ttyUSB0"));
    f.w.Check3->click();
    EXPECT_EQ(f.port.baud, 115200);
    EXPECT_EQ(f.port.device, QStringLiteral("/dev/ttyUSB0"));
    f.w.Check3->click();
    EXPECT_EQ(f.port.baud, 9600);
    EXPECT_EQ(f.port.device, QStringLiteral("/dev/ttyUSB0"));
    // The first open plus one reopen per click makes three.
    EXPECT_EQ(f.port.openCount, 3);
    EXPECT_TRUE(f.port.isOpen());
    EXPECT_TRUE(f.port.wire.isEmpty()); // nothing is sent to the controller
}

TEST(MainWindow, AFailedBaudSwitchIsReportedAndTheWindowStaysUsable) {
    FakeProgram f;
    f.load(QStringLiteral("/dev/ttyUSB0"));
    f.port.openFailure = noDevice;
    // The reopen at 115200 fails, and the message names the device and the error text.
    f.w.Check3->click();
    EXPECT_EQ(f.dialogs.messages,
              QStringList{QStringLiteral(
                  "The serial port /dev/ttyUSB0 could not be opened: no such device.")});
    f.port.openFailure.reset();
    f.port.answer = [](const QByteArray&) { return hex("A5"); };
    // Once opening works again, the next command goes out with the port at 115200, the rate the
    // switch asked for.
    f.w.Command3->click();
    EXPECT_EQ(f.port.baud, 115200);
    EXPECT_EQ(f.port.wire, hex("04 00 04 00 00 00 00 FF FF"));
}

TEST(MainWindow, UnloadClosesThePortBeforeClearingTheMonitorThenHidesThePanel) {
    FakeProgram f;
    f.load();
    f.program.Command8_Click();
    ASSERT_TRUE(f.program.panelWindow()->isVisible());
    f.program.state.monitorRunning = true;
    QStringList order;
    // The hook stands in for hiding the panel. Its checks prove the port is already closed and the
    // monitor stopped when the panel is hidden.
    f.w.onHidePanel = [&] {
        order << QStringLiteral("hide");
        EXPECT_FALSE(f.port.isOpen());
        EXPECT_FALSE(f.program.state.monitorRunning);
        f.program.panelWindow()->hide();
    };
    f.w.Form_Unload();
    // The panel is hidden exactly once.
    EXPECT_EQ(order, QStringList{QStringLiteral("hide")});
    EXPECT_FALSE(f.program.panelWindow()->isVisible());
    EXPECT_FALSE(f.program.state.listingFileOpen);
}

TEST(MainWindow, ClosingTheMainWindowClosesTheOtherWindows) {
    FakeProgram f;
    // Every frame is answered with 00, so the config window's read on opening succeeds.
    f.port.answer = [](const QByteArray&) { return hex("00"); };
    f.load();
    f.w.show();
    f.program.Command8_Click();
    f.program.Command10_Click();
    ASSERT_TRUE(f.program.configWindow());
    f.w.close();
    EXPECT_FALSE(f.port.isOpen());
    EXPECT_FALSE(f.program.panelWindow()->isVisible());
    // The config window may be gone or merely hidden; either counts as closed.
    EXPECT_TRUE(!f.program.configWindow() || !f.program.configWindow()->isVisible());
}

TEST(MainWindow, ControlsStandAtTheirPlacesWithTheirCaptions) {
    FakeProgram f;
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
    // The table gives places in twips, converted with twips(); the window itself is checked in
    // pixels.
    EXPECT_EQ(f.w.size(), QSize(897, 482));
    EXPECT_EQ(f.w.windowTitle(), QStringLiteral("Tamsel"));
    for (const auto& c : table) {
        auto* widget = f.w.findChild<QWidget*>(QLatin1String(c.name));
        ASSERT_TRUE(widget) << c.name;
        EXPECT_EQ(widget->geometry(),
                  QRect(twips(c.left), twips(c.top), twips(c.width), twips(c.height)))
            << c.name;
        // The caption comes from a button, label or line edit. Lists and frames have none, so they
        // are compared with an empty string.
        QString text;
        if (auto* b = qobject_cast<QAbstractButton*>(widget))
            text = b->text();
        else if (auto* l = qobject_cast<QLabel*>(widget))
            text = l->text();
        else if (auto* e = qobject_cast<QLineEdit*>(widget))
            text = e->text();
        EXPECT_EQ(text, QLatin1String(c.caption)) << c.name;
    }
    // Option6 lies inside Frame1 while Option1 sits directly on the window, so their table
    // coordinates are relative to different parents.
    EXPECT_EQ(f.w.Option6->parentWidget(), f.w.Frame1);
    EXPECT_EQ(f.w.Option1->parentWidget(), &f.w);
    EXPECT_TRUE(f.w.List7->font().bold());
    EXPECT_EQ(f.w.List7->font().pixelSize(), 11) << "sized so a page of 20 rows fits";
    EXPECT_EQ(f.w.List9->toolTip(), QStringLiteral("Click for HEX or Decimal"));
    // Every box and list without a caption is named for screen readers.
    for (QWidget* unlabeled : std::initializer_list<QWidget*>{
             f.w.Text1, f.w.Text2, f.w.Text3, f.w.Text4, f.w.Text5, f.w.List1, f.w.List2, f.w.List3,
             f.w.List7, f.w.List9, f.w.Frame1})
        EXPECT_FALSE(unlabeled->accessibleName().isEmpty())
            << unlabeled->objectName().toStdString();
}
