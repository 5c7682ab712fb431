// The whole program on a real X server (run under Xvfb): it starts, shows its
// window with the controls where they belong, and quits when the window closes.
#include "app/Root.h"
#include "platform/Files.h"
#include "platform/QtSerialPort.h"
#include "platform/Sleeper.h"
#include "tests/support/ProgramRigs.h"
#include "tests/support/SimProcess.h"

#include <QGuiApplication>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

TEST(RealDisplay, TheProgramShowsItsWindowAndQuitsWhenItIsClosed) {
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"))
        << "run this test under an X server (xvfb-run)";
    SimProcess sim;
    platform::QtSerialPort port;
    platform::ThreadSleeper sleeper;
    FakeDialogs dialogs;
    platform::DiskFiles files;
    RecordingLauncher launcher;
    dialogs.answers.push_back(QString::fromStdString(sim.linkPath()));
    engine::Connection connection{port, sleeper};
    app::Root program{{connection, dialogs, files, launcher}};

    program.start();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&program.window));
    EXPECT_TRUE(port.isOpen());
    const QPoint origin = program.window.mapToGlobal(QPoint(0, 0));
    EXPECT_EQ(control<QPushButton>(program.window, "Command1")->mapToGlobal(QPoint(0, 0)) - origin,
              QPoint(32, 432));
    EXPECT_EQ(control<QListWidget>(program.window, "List7")->mapToGlobal(QPoint(0, 0)) - origin,
              QPoint(440, 112));
    EXPECT_TRUE(control<QPushButton>(program.window, "Command12")->isVisible());

    const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(program.window.winId());
    EXPECT_EQ(shot.size(), QSize(897, 482));

    QTimer::singleShot(0, &program.window, [&] { program.window.close(); });
    EXPECT_EQ(QCoreApplication::exec(), 0);
    EXPECT_FALSE(port.isOpen());
    EXPECT_FALSE(program.window.isVisible());
}
