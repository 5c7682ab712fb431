// The whole program, as the operator starts it, through ser2net's raw and RFC 2217
// accepters bridging to the simulator: upload, verify and a monitor cycle.
#include "platform/AnyPort.h"
#include "platform/Places.h"
#include "tests/support/AtYields.h"
#include "tests/support/GatewayProcess.h"
#include "tests/support/ProgramRigs.h"
#include "tests/support/SimTrace.h"
#include "tests/support/SmallListing.h"
#include "tests/windows/MonitorRig.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The whole program on real ports: a simulator of the small listing behind ser2net.
struct GatewayWindow {
    static std::vector<std::string> simArgs() {
        std::vector<std::string> args = smallListing::presets();
        args.insert(args.end(), {"--turnaround-us", loadedTurnaroundUs});
        return args;
    }

    SimProcess sim{simArgs()};
    GatewayProcess gateway{sim.devicePath()};
    platform::AnyPort port;
    platform::ThreadSleeper sleeper;
    FakeDialogs dialogs;
    MemoryFiles files;
    RecordingLauncher launcher;
    engine::Connection connection{port, sleeper};
    app::Root program{{connection, dialogs, files, launcher}};
};

} // namespace

TEST(WindowThroughGateway, UploadVerifyAndMonitorWorkThroughBothAccepters) {
    if (!GatewayProcess::available()) GTEST_SKIP() << "ser2net is not installed";
    for (const bool raw : {true, false}) {
        SCOPED_TRACE(raw ? "socket://" : "rfc2217://");
        GatewayWindow rig;
        FakeDialogs& dialogs = rig.dialogs;
        MemoryFiles& files = rig.files;
        windows::MainWindow& w = rig.program.window;
        dialogs.answers.push_back(
            QString::fromStdString(raw ? rig.gateway.socketUrl() : rig.gateway.rfc2217Url()));
        w.askForPortAndStart();
        ASSERT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join(u'\n').toStdString();
        control<QLineEdit>(w, "Text3")->setText(QString::number(loadedReplyDelayMs));

        const QString folder = platform::programFolder();
        files.bytes[folder + QStringLiteral("demo.plx")] = QByteArray::fromHex("FF0102FFFF0304");
        files.texts[folder + QStringLiteral("demo.stl")] = smallListing::lines();
        dialogs.answers.push_back(QStringLiteral("demo"));
        control<QPushButton>(w, "Command1")->click();
        dialogs.answers.push_back(QStringLiteral("demo"));
        control<QPushButton>(w, "Command2")->click();
        EXPECT_EQ(dialogs.messages, QStringList{QStringLiteral("Program Verify")});

        QKeyEvent f1(QEvent::KeyRelease, Qt::Key_F1, Qt::NoModifier);
        QApplication::sendEvent(control<QListWidget>(w, "List7"), &f1);
        QStringList values;
        AtYields probe([&] {
            const QListWidget* list = control<QListWidget>(w, "List9");
            if (list->count() == 0) return false;
            for (int i = 0; i < list->count(); ++i)
                values << list->item(i)->text();
            control<QPushButton>(w, "Command6")->click();
            return true;
        });
        control<QPushButton>(w, "Command6")->click();
        EXPECT_EQ(values.mid(0, 7), (QStringList{"-1", "4660", "65536", "1", "1", "0", "-"}));
        EXPECT_EQ(dialogs.messages.size(), 1) << dialogs.messages.join(u'\n').toStdString();

        // Every frame ends in FF FF, the 0xFF data bytes crossed unchanged.
        const auto frames = waitForFrames(rig.sim, 3);
        ASSERT_GE(frames.size(), 3u);
        EXPECT_EQ(frames[0], "02 01 00 FF 01 02 FF FF 00 24 00 FF FF -> A5");
    }
}

// The gateway stopped under a running monitor and started again: one box says the
// connection was lost, the monitor stops, and the next MONITOR connects again and
// reads fresh values. STOP-M and MONITOR clicked within one cycle first, as a
// quick operator does: that must not leave a second loop to fail again.
TEST(WindowThroughGateway, AGatewayRestartedUnderTheMonitorIsToldOnceAndTheNextMonitorReconnects) {
    if (!GatewayProcess::available()) GTEST_SKIP() << "ser2net is not installed";
    GatewayWindow rig;
    FakeDialogs& dialogs = rig.dialogs;
    MemoryFiles& files = rig.files;
    windows::MainWindow& w = rig.program.window;
    dialogs.answers.push_back(QString::fromStdString(rig.gateway.socketUrl()));
    w.askForPortAndStart();
    dialogs.messages.clear(); // the raw gateway's speed note
    dialogs.details.clear();
    control<QLineEdit>(w, "Text3")->setText(QString::number(loadedReplyDelayMs));
    files.texts[platform::programFolder() + QStringLiteral("demo.stl")] = smallListing::lines();
    w.setProgramName(QStringLiteral("demo"));
    QKeyEvent f1(QEvent::KeyRelease, Qt::Key_F1, Qt::NoModifier);
    QApplication::sendEvent(control<QListWidget>(w, "List7"), &f1);
    auto* values = control<QListWidget>(w, "List9");
    auto* monitor = control<QPushButton>(w, "Command6");

    int phase = 0;
    AtYields stopGateway([&] {
        if (values->count() < 7) return false;
        if (phase++ == 0) {
            monitor->click(); // STOP-M
            monitor->click(); // MONITOR
            return false;
        }
        if (phase == 2) rig.gateway.stop();
        return true;
    });
    monitor->click();
    EXPECT_EQ(monitor->text(), QStringLiteral("MONITOR"));
    ASSERT_EQ(dialogs.messages, QStringList{engine::noCommunicationText});
    EXPECT_TRUE(dialogs.details.value(0).contains(QStringLiteral("was lost")))
        << dialogs.details.value(0).toStdString();

    rig.gateway.restart();
    QStringList fresh;
    int yields = 0;
    AtYields readAgain([&] {
        // The first yield comes before the first cycle.
        if (++yields < 2 || values->count() < 7) return false;
        for (int i = 0; i < 7; ++i)
            fresh << values->item(i)->text();
        monitor->click();
        return true;
    });
    monitor->click();
    EXPECT_EQ(fresh, (QStringList{"-1", "4660", "65536", "1", "1", "0", "-"}));
    EXPECT_EQ(dialogs.messages.size(), 1) << dialogs.messages.join(u'\n').toStdString();
}
