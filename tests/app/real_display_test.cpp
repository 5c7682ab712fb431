// The whole program on a real X server (run under Xvfb): it starts, shows its
// window with the controls where they belong, and quits when the window closes.
#include "app/Root.h"
#include "platform/Files.h"
#include "platform/QtSerialPort.h"
#include "platform/Sleeper.h"
#include "tests/support/ProgramRigs.h"
#include "tests/support/SimProcess.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

TEST(RealDisplay, TheProgramShowsItsWindowAndQuitsWhenItIsClosed) {
    // Stops at once on any other Qt platform, since positions and the screen grab are checked
    // against a real X server.
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"))
        << "run this test under an X server (xvfb-run)";
    SimProcess sim;
    platform::QtSerialPort port;
    platform::ThreadSleeper sleeper;
    FakeDialogs dialogs;
    platform::DiskFiles files;
    RecordingLauncher launcher;
    // The simulator's link path is queued as the first dialog answer, and the port is then checked
    // to be open once the window shows.
    dialogs.answers.push_back(QString::fromStdString(sim.linkPath()));
    engine::Connection connection{port, sleeper};
    app::Root program{{connection, dialogs, files, launcher}};

    program.start();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&program.window));
    EXPECT_TRUE(port.isOpen());
    // Positions are taken relative to the window's own top-left corner, so wherever the window
    // manager puts it, Command1 must be at (32, 432) and List7 at (440, 112).
    const QPoint origin = program.window.mapToGlobal(QPoint(0, 0));
    EXPECT_EQ(control<QPushButton>(program.window, "Command1")->mapToGlobal(QPoint(0, 0)) - origin,
              QPoint(32, 432));
    EXPECT_EQ(control<QListWidget>(program.window, "List7")->mapToGlobal(QPoint(0, 0)) - origin,
              QPoint(440, 112));
    EXPECT_TRUE(control<QPushButton>(program.window, "Command12")->isVisible());

    const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(program.window.winId());
    // The expected size is 897 by 503: 482 for the area plus 21 for the status line.
    EXPECT_EQ(shot.size(), QSize(897, 482 + 21)); // the status line under the area

    // The close is queued to run once the event loop starts, so exec() must return 0 when the
    // window closes. After that the port must be shut and the window hidden.
    QTimer::singleShot(0, &program.window, [&] { program.window.close(); });
    EXPECT_EQ(QCoreApplication::exec(), 0);
    EXPECT_FALSE(port.isOpen());
    EXPECT_FALSE(program.window.isVisible());
}

// The README's first listing on the real window, the sample copied into the
// program folder as the README copies it: F5 and "demo", then F3 shows the first
// page and F4 the next one.
TEST(RealDisplay, TheReadmeStepsShowTheSampleListing) {
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"))
        << "run this test under an X server (xvfb-run)";
    QTemporaryDir home;
    // HOME is set to a temporary folder so the program finds demo.stl in its nordak folder there;
    // the last line of the test puts the old value back.
    const QByteArray ownHome = qgetenv("HOME");
    qputenv("HOME", home.path().toLocal8Bit());
    ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral("nordak")));
    ASSERT_TRUE(QFile::copy(QStringLiteral(TAMSEL_SAMPLE_DIR "/demo.stl"),
                            home.filePath(QStringLiteral("nordak/demo.stl"))));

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
    auto* listing = control<QListWidget>(program.window, "List7");
    // rows reads the listing's lines afresh each time it is called.
    auto rows = [&] {
        QStringList out;
        for (int i = 0; i < listing->count(); ++i)
            out << listing->item(i)->text();
        return out;
    };

    // "demo" is queued before F5, which must ask for FILE NAME and on its own leave the listing
    // empty.
    dialogs.answers.push_back(QStringLiteral("demo"));
    QTest::keyClick(listing, Qt::Key_F5);
    EXPECT_EQ(dialogs.prompts.back(), QStringLiteral("FILE NAME"));
    EXPECT_EQ(rows(), QStringList()) << "the name alone shows no page";
    // F3 must show a first page of 20 lines numbered 0 to 19, and F4 the next page of 10 lines,
    // numbered 20 to 29.
    QTest::keyClick(listing, Qt::Key_F3);
    QStringList page = rows();
    ASSERT_EQ(page.size(), 20);
    EXPECT_EQ(page.front(), QStringLiteral(" 0 -A I 0"));
    EXPECT_EQ(page.back(), QStringLiteral(" 19 -LIML 4"));
    QTest::keyClick(listing, Qt::Key_F4);
    page = rows();
    ASSERT_EQ(page.size(), 10);
    EXPECT_EQ(page.front().left(4), QStringLiteral(" 20 "));
    EXPECT_EQ(page.back(), QStringLiteral(" 29 -A T 7"));
    qputenv("HOME", ownHome);
}
