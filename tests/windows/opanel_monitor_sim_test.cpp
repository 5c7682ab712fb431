// A key held on the O-PANEL reaches the controller inside the monitor's LCD
// reads, and only while it is held; the simulator's trace is the witness.
#include "tests/support/ProgramRigs.h"
#include "tests/support/SimTrace.h"
#include "tests/windows/MonitorRig.h"
#include "windows/PanelWindow.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

std::string lcdRead(int offset, int key) {
    char frame[32];
    std::snprintf(frame, sizeof frame, "%02X 00 08 %02X %02X 3B 00 FF FF",
                  (0x08 + key + 0x70 + 0x3B + offset) & 0xFF, key, 0x70 + offset);
    return frame;
}

} // namespace

TEST(PanelKeyOnSimulator, EnterHeldForOneLcdCycleRidesInAllItsReadsAndZeroAfterRelease) {
    SimProgramOn<MemoryFiles> p({"--turnaround-us", loadedTurnaroundUs});
    app::Root& program = p.program;
    windows::MainWindow& w = p.w;
    const SimProcess& sim = p.sim;
    control<QCheckBox>(w, "Check3")->setChecked(true);
    control<QLineEdit>(w, "Text3")->setText(QString::number(loadedReplyDelayMs));
    control<QRadioButton>(w, "Option6")->setChecked(true);
    program.showPanel();
    auto* enter = program.panelWindow()->findChild<QPushButton*>(QStringLiteral("Command16"));
    ASSERT_TRUE(enter);
    ASSERT_EQ(enter->text(), QStringLiteral("ENTER"));

    QTest::mousePress(enter, Qt::LeftButton);
    ASSERT_EQ(program.panelKey.code(), 0x23);
    int yields = 0;
    AtYields script([&] {
        ++yields;
        if (yields == 2) QTest::mouseRelease(enter, Qt::LeftButton); // after the first cycle
        if (yields < 3) return false;
        control<QPushButton>(w, "Command6")->click(); // after the second cycle
        return true;
    });
    control<QPushButton>(w, "Command6")->click();

    EXPECT_TRUE(p.dialogs.messages.isEmpty()) << p.dialogs.messages.join(u'\n').toStdString();
    std::vector<std::string> frames;
    // Two cycles, and the one after STOP-M, which runs to its end.
    for (const auto& f : waitForFrames(sim, 96))
        frames.push_back(frameBytes(f));
    ASSERT_EQ(frames.size(), 96u) << [&] {
        std::string all;
        for (const auto& line : sim.traceLines())
            all += line + "\n";
        return all;
    }();
    EXPECT_EQ(frames[0], "D6 00 08 23 70 3B 00 FF FF");
    EXPECT_EQ(frames[32], "B3 00 08 00 70 3B 00 FF FF");
    for (int i = 0; i < 32; ++i) {
        EXPECT_EQ(frames[static_cast<size_t>(i)], lcdRead(i, 0x23)) << i;
        EXPECT_EQ(frames[static_cast<size_t>(32 + i)], lcdRead(i, 0)) << i;
        EXPECT_EQ(frames[static_cast<size_t>(64 + i)], lcdRead(i, 0)) << i;
    }
}
