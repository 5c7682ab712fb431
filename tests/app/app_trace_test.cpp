// The window program's --trace, checked before any window opens.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// exitCode is also -1 when the program crashed, because only a normal exit copies the code.
struct Ended {
    int exitCode = -1; // -1: still running after the wait, then killed
    QString err;
};

// Points HOME and XDG_CONFIG_HOME at the given folder, so the files the test puts there are the
// ones the program sees. The offscreen platform means no display is needed.
Ended runTamsel(const QString& home, const QStringList& args) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(TAMSEL_APP_PATH), args);
    Ended ended;
    // A run gets 20 s, and a hung one is killed and given 5 s more to go.
    if (!process.waitForFinished(20000)) {
        process.kill();
        process.waitForFinished(5000);
    } else if (process.exitStatus() == QProcess::NormalExit) {
        ended.exitCode = process.exitCode();
    }
    ended.err = QString::fromLocal8Bit(process.readAllStandardError());
    return ended;
}

TEST(WindowTrace, ATraceOnAProgramFileOrAFifoIsRefusedAndTheFileKept) {
    QTemporaryDir home;
    const QString folder = home.path() + QStringLiteral("/nordak/");
    ASSERT_TRUE(QDir().mkpath(folder));
    // This is a file in the program folder, which the expected messages call a file the program
    // reads. Its three bytes are checked after the runs to show that no refusal emptied it.
    QFile program(folder + QStringLiteral("mixer.plx"));
    ASSERT_TRUE(program.open(QIODevice::WriteOnly));
    program.write("\x01\x02\x03");
    program.close();
    const QString fifo = home.filePath(QStringLiteral("fifo"));
    // A FIFO with no reader must be refused with a message of its own, not written to.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // The message for this symlink names the link as given and then the file it resolves to.
    ASSERT_TRUE(QFile::link(folder + QStringLiteral("mixer.plx"), home.filePath("alias")));

    const struct {
        QString trace;
        QString err;
    } cases[] = {
        {folder + "mixer.plx", "tamsel: the trace file " + folder + "mixer.plx is " + folder +
                                   "mixer.plx, which the program reads; give --trace another "
                                   "file\n"},
        {home.filePath("alias"), "tamsel: the trace file " + home.filePath("alias") + " is " +
                                     folder +
                                     "mixer.plx, which the program reads; give --trace "
                                     "another file\n"},
        {fifo, "tamsel: the trace file " + fifo +
                   " could not be written: it is a FIFO that nothing reads\n"},
    };
    // Each path must end with exit code 2 and exactly the expected message; the path is printed
    // when a check fails.
    for (const auto& c : cases) {
        const Ended ended = runTamsel(home.path(), {QStringLiteral("--trace"), c.trace});
        EXPECT_EQ(ended.exitCode, 2) << c.trace.toStdString();
        EXPECT_EQ(ended.err, c.err) << c.trace.toStdString();
    }
    // Reopening read-only shows the contents came through the runs aimed at this file unchanged.
    ASSERT_TRUE(program.open(QIODevice::ReadOnly));
    EXPECT_EQ(program.readAll(), QByteArray("\x01\x02\x03"));

    // The port given with --port is read too.
    const QString port = home.filePath(QStringLiteral("tty"));
    // An empty regular file is given as the port, and giving the same path to --trace must be
    // refused with exit code 2.
    QFile device(port);
    ASSERT_TRUE(device.open(QIODevice::WriteOnly));
    device.close();
    const Ended onItself =
        runTamsel(home.path(), {QStringLiteral("--port"), port, QStringLiteral("--trace"), port});
    EXPECT_EQ(onItself.exitCode, 2);
    EXPECT_EQ(onItself.err, "tamsel: the trace file " + port + " is " + port +
                                ", which the program reads; give --trace another file\n");

    // So is a station's port, given by the station's name.
    ASSERT_TRUE(QDir().mkpath(home.filePath(QStringLiteral(".config/tamsel"))));
    QFile stations(home.filePath(QStringLiteral(".config/tamsel/stations.ini")));
    ASSERT_TRUE(stations.open(QIODevice::WriteOnly));
    // stations.ini gives the station press3 the same path as port, so naming press3 with --port
    // must lead to the same clash.
    stations.write("[press3]\nport = " + port.toUtf8() + "\n");
    stations.close();
    const Ended onStation =
        runTamsel(home.path(), {QStringLiteral("--port"), QStringLiteral("press3"),
                                QStringLiteral("--trace"), port});
    EXPECT_EQ(onStation.exitCode, 2);
    EXPECT_EQ(onStation.err, "tamsel: the trace file " + port + " is " + port +
                                 ", which the program reads; give --trace another file\n");
}

} // namespace
