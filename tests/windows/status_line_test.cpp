/*
 * Drives the main window through a fake program and reads back its two labels, StatusLine and
 * RunState, after port choices, command clicks and an upload. The status line names the port as
 * typed, with its resolved device and speed. After a command it adds a double-spaced bar, a time
 * and a verdict, and the helpers below split that text so a test can compare the verdict alone.
 * Further tests check that the port prompt remembers only a port that opened, that the speed box
 * will not stay ticked on a raw socket gateway, and what assistive technology reads from both
 * labels.
 */
#include "tests/windows/TransferFixtures.h"

#include <QAccessible>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTime>
#include <gtest/gtest.h>

namespace {

// Each of these helpers reads the label's text when it is called and keeps nothing, so every check
// sees the window as the last click left it.
QString statusLine(const windows::MainWindow& w) {
    return control<QLabel>(w, "StatusLine")->text();
}

QString runState(const windows::MainWindow& w) {
    return control<QLabel>(w, "RunState")->text();
}

// The verdict part, without the time before it.
QString verdict(const windows::MainWindow& w) {
    // Trace for "3 = /dev/ttyS2, 9600 bit/s  |  14:03:27 START acknowledged": the bar is five
    // characters long, so mid(bar + 5) starts at the time, and section(' ', 1) drops that first
    // field to leave "START acknowledged". A line with no bar, as before any command, gives an
    // empty string.
    const QString line = statusLine(w);
    const qsizetype bar = line.indexOf(QStringLiteral("  |  "));
    return bar < 0 ? QString() : line.mid(bar + 5).section(u' ', 1);
}

} // namespace

TEST(StatusLine, NamesThePortAsTypedAndResolvedWithTheSpeedAfterEveryChange) {
    FakeProgram f;
    // Before load nothing is open, so the line has neither a port nor a bar.
    EXPECT_EQ(statusLine(f.w), QStringLiteral("no port"));
    f.load(QStringLiteral("3"));
    // The number 3 is shown as typed and then as the device it resolves to, at the default 9600.
    EXPECT_EQ(statusLine(f.w), QStringLiteral("3 = /dev/ttyS2, 9600 bit/s"));
    // Ticking Check3 rewrites the line at once with 115200; the speed change does not wait for the
    // next command.
    control<QCheckBox>(f.w, "Check3")->click();
    EXPECT_EQ(statusLine(f.w), QStringLiteral("3 = /dev/ttyS2, 115200 bit/s"));

    // A port typed at a command after a Cancel at start-up.
    FakeProgram later;
    later.port.answer = [](const QByteArray&) { return hex("A5"); };
    // No answer is queued, so the start-up prompt ends as a Cancel and no port is set.
    later.w.askForPortAndStart();
    EXPECT_EQ(statusLine(later.w), QStringLiteral("no port"));
    // Command3 finds no port and raises the prompt that takes this answer. The gateway URL is then
    // shown unresolved, followed by the bar and the START outcome; startsWith is used because the
    // time varies.
    later.dialogs.answers.push_back(QStringLiteral("rfc2217://gw:4001"));
    control<QPushButton>(later.w, "Command3")->click();
    EXPECT_TRUE(
        statusLine(later.w).startsWith(QStringLiteral("rfc2217://gw:4001, 9600 bit/s  |  ")))
        << statusLine(later.w).toStdString();
}

TEST(StatusLine, SaysEachCommandsOutcomeWithItsTimeAndTheRunStateAsCommanded) {
    FakeProgram f;
    f.load();
    EXPECT_EQ(runState(f.w), QStringLiteral("state unknown"));
    // In each step the port gives one reply, a button is clicked and both labels are checked. The
    // run state follows what was commanded and acknowledged: ERROR leaves RUN as it was, STOP sets
    // STOP, EEPROM keeps it, and a doubtful or silent START makes it unknown.
    const struct {
        const char* button;
        const char* reply; // "" : silence
        const char* verdict;
        const char* runState;
    } steps[] = {
        {"Command3", "A5", "START acknowledged", "RUN"},
        {"Command5", "00", "ERROR: no error bits set", "RUN"},
        {"Command5", "12", "ERROR: Program Defect, PC-Stop", "RUN"},
        {"Command4", "A5", "STOP acknowledged", "STOP"},
        {"Command7", "A5", "EEPROM acknowledged", "STOP"},
        {"Command3", "A5 5A", "START not confirmed: acknowledge doubtful", "state unknown"},
        {"Command3", "A5", "START acknowledged", "RUN"},
        {"Command3", "", "No Comunication (START)", "state unknown"},
    };
    for (const auto& step : steps) {
        const QByteArray reply = hex(step.reply);
        // The reply is captured by value, so each lambda keeps its own step's bytes.
        f.port.answer = [reply](const QByteArray&) { return reply; };
        // The messages are cleared before every click, so after the loop only the boxes from the
        // last step, the silent START, remain.
        f.dialogs.messages.clear();
        control<QPushButton>(f.w, step.button)->click();
        EXPECT_EQ(verdict(f.w), QLatin1String(step.verdict)) << step.verdict;
        EXPECT_EQ(runState(f.w), QLatin1String(step.runState)) << step.verdict;
    }
    // The boxes still come as before.
    EXPECT_EQ(f.dialogs.messages.value(0), QStringLiteral("No Comunication"));
    // The text after the first bar, cut at its first space, is the time stamp, for example
    // 14:03:27, and it has to parse as HH:mm:ss.
    const QString time = statusLine(f.w).section(QStringLiteral("  |  "), 1).section(u' ', 0, 0);
    EXPECT_TRUE(QTime::fromString(time, QStringLiteral("HH:mm:ss")).isValid())
        << time.toStdString();
}

TEST(StatusLine, AnUploadSaysHowManyBytesReachedWhichArea) {
    ScriptedProgram p;
    p.port.answer = [](const QByteArray&) { return hex("A5"); };
    // Forty counting bytes are found by the name given at the prompt. Because every write is
    // acknowledged, the verdict counts all 40 bytes and no box appears.
    p.home.write(QStringLiteral("mixer.plx"), counting(40));
    p.dialogs.answers.push_back(QStringLiteral("mixer"));
    control<QPushButton>(p.w, "Command1")->click();
    EXPECT_EQ(verdict(p.w), QStringLiteral("Upload: 40 bytes written to the program area"));
    EXPECT_TRUE(p.dialogs.messages.isEmpty()) << p.dialogs.messages.join(u'\n').toStdString();
}

// Whichever command finds the port gone, ERROR or a running monitor, the state
// commanded before can no longer be vouched for.
TEST(StatusLine, ALostPortMakesTheRunStateUnknown) {
    const struct {
        const char* button;
        const char* verdict;
    } cases[] = {{"Command5", "No Comunication (ERROR)"},
                 {"Command6", "No Comunication (MONITOR)"}};
    for (const auto& c : cases) {
        FakeProgram f;
        f.load();
        f.port.answer = [](const QByteArray&) { return hex("A5"); };
        control<QPushButton>(f.w, "Command3")->click();
        ASSERT_EQ(runState(f.w), QStringLiteral("RUN"));
        // The next open fails with NoSuchDevice. close() forces the command to open the port
        // again, so it meets that failure.
        f.port.openFailure =
            platform::OpenResult{platform::OpenError::NoSuchDevice, {}, QStringLiteral("gone")};
        f.port.close();
        // LCD1: the monitor reads without a listing.
        control<QRadioButton>(f.w, "Option6")->setChecked(true);
        control<QPushButton>(f.w, c.button)->click();
        EXPECT_EQ(runState(f.w), QStringLiteral("state unknown")) << c.button;
        EXPECT_EQ(verdict(f.w), QLatin1String(c.verdict)) << c.button;
        // The failed MONITOR leaves its button with the MONITOR caption, so no monitor is left
        // running.
        EXPECT_EQ(control<QPushButton>(f.w, "Command6")->text(), QStringLiteral("MONITOR"));
    }
}

TEST(PortPrompt, OffersTheLastPortThatOpenedAndKeepsWhatFailedToMend) {
    FakeProgram first;
    first.port.openFailure =
        platform::OpenResult{platform::OpenError::NoSuchDevice, {}, QStringLiteral("gone")};
    // The hook clears the failure when the error box appears, so only the second answer opens.
    first.dialogs.onMessage = [&](const QString&) { first.port.openFailure.reset(); };
    first.dialogs.answers = {QStringLiteral("/dev/ttyUSB7"), QStringLiteral("/dev/ttyUSB1")};
    first.w.askForPortAndStart();
    ASSERT_EQ(first.dialogs.prompts.size(), 2);
    EXPECT_TRUE(first.dialogs.prompts[0].startsWith(
        QStringLiteral("SERI PORT NO\ne.g. 1, /dev/ttyUSB0 or rfc2217://host:4001")));
    // The first prompt has no default. The retry offers the port that failed, so it can be
    // corrected, and only the port that opened is stored under lastPort.
    EXPECT_EQ(first.dialogs.defaults, (QStringList{QString(), QStringLiteral("/dev/ttyUSB7")}));
    EXPECT_EQ(first.preferences.text(QStringLiteral("lastPort")), QStringLiteral("/dev/ttyUSB1"));

    // The next run offers it; one that never opened is not remembered.
    FakeProgram next;
    next.preferences.setText(QStringLiteral("lastPort"), QStringLiteral("/dev/ttyUSB1"));
    next.load(QStringLiteral("/dev/ttyUSB1"));
    // The stored lastPort becomes the default of the single prompt raised during load.
    EXPECT_EQ(next.dialogs.defaults, QStringList{QStringLiteral("/dev/ttyUSB1")});
}

TEST(SpeedSwitch, OnARawGatewayTheBoxDoesNotStayTicked) {
    FakeProgram f;
    f.load(QStringLiteral("socket://gw:4001"));
    control<QCheckBox>(f.w, "Check3")->click();
    EXPECT_FALSE(control<QCheckBox>(f.w, "Check3")->isChecked());
    EXPECT_EQ(f.connection.settings().baud, 9600);
    EXPECT_EQ(statusLine(f.w), QStringLiteral("socket://gw:4001, 9600 bit/s"));
    control<QCheckBox>(f.w, "Check3")->click(); // again, the note told already
    EXPECT_FALSE(control<QCheckBox>(f.w, "Check3")->isChecked());

    FakeProgram telnet;
    telnet.load(QStringLiteral("rfc2217://gw:4001"));
    control<QCheckBox>(telnet.w, "Check3")->click();
    EXPECT_TRUE(control<QCheckBox>(telnet.w, "Check3")->isChecked());
}

// A screen reader hears what the line and the run state say, and what they are
// beside it.
TEST(StatusLine, AssistiveTechnologyReadsItsTextWithWhatItIsAsTheDescription) {
    FakeProgram f;
    f.load();
    f.port.answer = [](const QByteArray&) { return hex("A5"); };
    control<QPushButton>(f.w, "Command3")->click(); // START: a verdict and RUN
    const struct {
        const char* name;
        const char* description;
    } labels[] = {{"StatusLine", "Port and last command"}, {"RunState", "PLC run state"}};
    for (const auto& l : labels) {
        auto* label = control<QLabel>(f.w, l.name);
        // Qt builds this interface for the label. Its Name has to equal the label's current text,
        // so after START it carries the verdict, and its Description is the fixed text from the
        // table.
        QAccessibleInterface* heard = QAccessible::queryAccessibleInterface(label);
        ASSERT_NE(heard, nullptr) << l.name;
        EXPECT_EQ(heard->text(QAccessible::Name), label->text()) << l.name;
        EXPECT_EQ(heard->text(QAccessible::Description), QString::fromLatin1(l.description));
        EXPECT_EQ(heard->role(), QAccessible::StaticText) << l.name;
    }
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(control<QLabel>(f.w, "StatusLine"))
                    ->text(QAccessible::Name)
                    .contains(QStringLiteral("START acknowledged")));
}
