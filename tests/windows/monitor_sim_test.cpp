// The monitor over the real serial code against the controller simulator; the
// simulator's trace is the witness of every read.
#include "platform/Places.h"
#include "tests/support/ProgramRigs.h"
#include "tests/support/SimTrace.h"
#include "tests/support/SmallListing.h"
#include "tests/windows/MonitorRig.h"
#include "windows/LcdBox.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// At 115200 bit/s, with the turnaround and wait for a loaded machine (see
// SimTrace.h); a retry a busy machine makes anyway is folded in the trace. Tests
// whose outcome a retry would change ask for the wide turnaround.
struct SimMonitor : SimProgramOn<MemoryFiles> {
    explicit SimMonitor(std::vector<std::string> args, bool wide = false)
        : SimProgramOn<MemoryFiles>(withTurnaround(std::move(args), wide)) {
        control<QCheckBox>(program.window, "Check3")->setChecked(true);
        control<QLineEdit>(program.window, "Text3")
            ->setText(QString::number(wide ? wideReplyDelayMs : loadedReplyDelayMs));
        program.window.show();
    }
    static std::vector<std::string> withTurnaround(std::vector<std::string> args, bool wide) {
        args.insert(args.end(), {"--turnaround-us", wide ? wideTurnaroundUs : loadedTurnaroundUs});
        return args;
    }

    void page(const QStringList& lines) {
        files.texts[platform::programFolder() + QStringLiteral("sim.stl")] = lines;
        program.window.setProgramName(QStringLiteral("sim"));
        QKeyEvent f1(QEvent::KeyRelease, Qt::Key_F1, Qt::NoModifier);
        QApplication::sendEvent(control<QListWidget>(program.window, "List7"), &f1);
    }
    QStringList values() const {
        QStringList out;
        for (int i = 0; i < control<QListWidget>(program.window, "List9")->count(); ++i)
            out << control<QListWidget>(program.window, "List9")->item(i)->text();
        return out;
    }
    // The reads the monitor asked for, with their replies, from the trace:
    // "37 00 01 00 14 22 00 FF FF -> FF".
    std::vector<std::string> frames(size_t atLeast) const { return waitForFrames(sim, atLeast); }
};

} // namespace

TEST(MonitorOnSimulator, PlcCyclesReadEachOperandInDecimalThenInHex) {
    SimMonitor s(smallListing::presets());
    s.page(smallListing::lines());

    std::vector<QStringList> cycles;
    QString buttonWhileRunning;
    AtYields probe([&] {
        if (s.values().isEmpty()) return false;
        cycles.push_back(s.values());
        buttonWhileRunning = control<QPushButton>(s.w, "Command6")->text();
        if (cycles.size() == 1) {
            QTest::mouseRelease(control<QListWidget>(s.w, "List9")->viewport(),
                                Qt::RightButton); // any button
            return false;
        }
        control<QPushButton>(s.w, "Command6")->click();
        return true;
    });
    control<QPushButton>(s.w, "Command6")->click();

    ASSERT_EQ(cycles.size(), 2u);
    EXPECT_EQ(buttonWhileRunning, QStringLiteral("STOP-M"));
    EXPECT_EQ(cycles[0].mid(0, 7), (QStringList{"-1", "4660", "65536", "1", "1", "0", "-"}));
    EXPECT_EQ(cycles[1].mid(0, 7), (QStringList{"HFFFF", "H1234", "H10000", "1", "1", "0", "-"}));
    EXPECT_EQ(cycles[0].size(), 20);
    EXPECT_TRUE(s.values().isEmpty());
    EXPECT_EQ(control<QPushButton>(s.w, "Command6")->text(), QStringLiteral("MONITOR"));
    EXPECT_TRUE(s.dialogs.messages.isEmpty()) << s.dialogs.messages.join(u'\n').toStdString();

    const std::vector<std::string> oneCycle = smallListing::cycleFrames();
    // Two cycles, and the one after STOP-M, which runs to its end.
    std::vector<std::string> three;
    for (int i = 0; i < 3; ++i)
        three.insert(three.end(), oneCycle.begin(), oneCycle.end());
    EXPECT_EQ(s.frames(three.size()), three);
}

TEST(MonitorOnSimulator, AnLcdCycleSendsThePanelKeyInAllThirtyTwoReads) {
    SimMonitor s({});
    control<QRadioButton>(s.w, "Option6")->setChecked(true);
    s.program.panelKey.press(0); // key "1", code 0x10
    QString screen;
    AtYields probe([&] {
        screen = windows::lcdText(control<QPlainTextEdit>(s.w, "Text5"));
        if (screen.isEmpty()) return false;
        control<QPushButton>(s.w, "Command6")->click();
        return true;
    });
    control<QPushButton>(s.w, "Command6")->click();

    ASSERT_EQ(screen.size(), 34);
    EXPECT_EQ(screen.mid(16, 2), QStringLiteral("\r\n"));
    EXPECT_TRUE(windows::lcdText(control<QPlainTextEdit>(s.w, "Text5")).isEmpty());
    // The cycle shown, and the one after STOP-M, which runs to its end.
    const auto frames = s.frames(64);
    ASSERT_EQ(frames.size(), 64u);
    QByteArray replies;
    for (int i = 0; i < 64; ++i) {
        const std::string& f = frames[static_cast<size_t>(i)];
        // Checksum: 08 + 10 + 70 + 3B = C3, plus the offset into the screen.
        char expected[32];
        std::snprintf(expected, sizeof expected, "%02X 00 08 10 %02X 3B 00 FF FF", 0xC3 + i % 32,
                      0x70 + i % 32);
        EXPECT_EQ(f.substr(0, 26), expected) << i;
        if (i < 32) replies += QByteArray::fromHex(QByteArray::fromStdString(f.substr(30, 2)));
    }
    EXPECT_EQ(frames.front().substr(0, 26), "C3 00 08 10 70 3B 00 FF FF");
    EXPECT_EQ(screen, QString::fromLatin1(replies.left(16)) + QStringLiteral("\r\n") +
                          QString::fromLatin1(replies.mid(16)))
        << "each character is the byte read";
}

TEST(MonitorOnSimulator, WhenTheControllerGoesAwayTheRowsReadSoFarStay) {
    // Each of the three answers must be taken: a lost one would end the rows sooner.
    SimMonitor s({"--hangup-after", "3", "--set", "0x2001=1"}, true);
    s.page({QStringLiteral("A I 0"), QStringLiteral("A I 1"), QStringLiteral("A I 2"),
            QStringLiteral("A I 3"), QStringLiteral("A I 4")});
    control<QPushButton>(s.w, "Command6")->click();

    EXPECT_EQ(s.values(), (QStringList{"0", "1", "0"}));
    EXPECT_FALSE(s.program.monitor.running);
    EXPECT_EQ(control<QPushButton>(s.w, "Command6")->text(), QStringLiteral("MONITOR"));
    EXPECT_EQ(s.dialogs.count(QStringLiteral("No Comunication")), 1);
}
