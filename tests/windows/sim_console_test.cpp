// The main window's run control over the real serial code and the simulator.
#include "tests/support/ProgramRigs.h"
#include "tests/support/SimProcess.h"
#include "tests/support/SimTrace.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The frames on the line, without replies; a retry counts once unless every
// attempt is asked for.
std::vector<std::string> frames(const SimProcess& sim, size_t atLeast, bool everyAttempt = false) {
    // The wait for at least atLeast frames happens only when retries are collapsed. With
    // everyAttempt the frames are taken as they stand.
    if (!everyAttempt) waitForFrames(sim, atLeast);
    std::vector<std::string> out;
    for (const auto& f : sentFrames(sim, everyAttempt))
        out.push_back(frameBytes(f));
    return out;
}

// The program at 9600 bit/s with the turnaround and wait for a loaded machine.
struct LoadedSimProgram : SimProgram {
    // Adds the loaded turnaround to the simulator's arguments and sets the reply delay in Text3 to
    // the loaded value.
    explicit LoadedSimProgram(std::vector<std::string> args = {})
        : SimProgram(withTurnaround(std::move(args))) {
        control<QLineEdit>(w, "Text3")->setText(QString::number(loadedReplyDelayMs));
    }
    static std::vector<std::string> withTurnaround(std::vector<std::string> args) {
        // The turnaround arguments are appended after the caller's arguments.
        args.insert(args.end(), {"--turnaround-us", loadedTurnaroundUs});
        return args;
    }
};

} // namespace

// Five clicks give five frames, in click order. Command7 with the default option and with Option2
// and Option3 differs in bytes 0 and 3.
TEST(RunControlOnSimulator, ButtonsPutTheirFramesOnTheLine) {
    LoadedSimProgram s;
    control<QPushButton>(s.w, "Command3")->click();
    control<QPushButton>(s.w, "Command4")->click();
    control<QPushButton>(s.w, "Command7")->click();
    control<QRadioButton>(s.w, "Option2")->setChecked(true);
    control<QPushButton>(s.w, "Command7")->click();
    control<QRadioButton>(s.w, "Option3")->setChecked(true);
    control<QPushButton>(s.w, "Command7")->click();
    EXPECT_TRUE(s.dialogs.messages.isEmpty()) << s.dialogs.messages.join(u'\n').toStdString();
    EXPECT_EQ(frames(s.sim, 5), (std::vector<std::string>{
                                    "04 00 04 00 00 00 00 FF FF",
                                    "03 00 03 00 00 00 00 FF FF",
                                    "02 00 02 00 00 00 00 FF FF",
                                    "03 00 02 01 00 00 00 FF FF",
                                    "04 00 02 02 00 00 00 FF FF",
                                }));
}

// Each status is given to the simulator. The texts are the messages expected, in the order they
// must appear.
TEST(RunControlOnSimulator, ErrorShowsTheControllersStatusBitsInOrder) {
    const struct {
        const char* status;
        QStringList texts;
    } cases[] = {
        {"0x12", {"Program Defect", "PC-Stop"}},
        {"0x7E",
         {"Program Defect", "Memory Limit", "Faulty Instruction", "PC-Stop", "RAM Error",
          "Watchdog"}},
        {"0x81", {}},
    };
    for (const auto& c : cases) {
        LoadedSimProgram s({"--error-status", c.status});
        control<QPushButton>(s.w, "Command5")->click();
        EXPECT_EQ(s.dialogs.messages, c.texts) << c.status;
        // Each case puts exactly one frame on the line.
        EXPECT_EQ(frames(s.sim, 1), std::vector<std::string>{"05 00 05 00 00 00 00 FF FF"});
    }
}

TEST(RunControlOnSimulator, ASilentControllerGivesExactlyOneMessage) {
    // The plain SimProgram is used here, without the loaded turnaround. Every attempt is counted:
    // three frames for one message.
    SimProgram s({"--silent"});
    control<QPushButton>(s.w, "Command3")->click();
    EXPECT_EQ(s.dialogs.messages, QStringList{QStringLiteral("No Comunication")});
    EXPECT_EQ(frames(s.sim, 3, true), std::vector<std::string>(3, "04 00 04 00 00 00 00 FF FF"));
}

TEST(RunControlOnSimulator, AfterAnUnplugTheNextStartReachesTheControllerWithoutARestart) {
    QTemporaryDir dir;
    const std::string path = dir.filePath(QStringLiteral("tty")).toStdString();
    // The one answer before the hang-up must not be lost to the input clear.
    auto first = std::make_unique<SimProgram>(std::vector<std::string>{
        "--hangup-after", "1", "--link", path, "--turnaround-us", wideTurnaroundUs});
    // The checkbox selects 115200 bit/s. Per the comment, the reopen after the hang-up must keep
    // that rate.
    control<QCheckBox>(first->w, "Check3")->click(); // 115200, which the reopen must keep
    control<QLineEdit>(first->w, "Text3")->setText(QString::number(wideReplyDelayMs));
    control<QPushButton>(first->w, "Command3")->click();
    // The first simulator must have exited after its hang-up before the next click.
    ASSERT_TRUE(first->sim.waitForExit(std::chrono::seconds(3)));
    // Clicking after the hang-up fails and gives the one "No Comunication" message.
    control<QPushButton>(first->w, "Command4")->click();
    EXPECT_EQ(first->dialogs.messages, QStringList{QStringLiteral("No Comunication")});

    SimProcess second({"--link", path});
    control<QPushButton>(first->w, "Command3")->click();
    // The start on the second simulator adds no message.
    EXPECT_EQ(first->dialogs.messages.size(), 1);
    // The second simulator's trace must show the start frame answered with A5.
    EXPECT_NE(second.waitForTrace("frame 04 00 04 00 00 00 00 FF FF -> A5"), "");
}
