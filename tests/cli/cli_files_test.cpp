// tamsel-cli and the files and signals around a command: what it reads, the
// trace it writes, the port it holds, and how it ends when told to.
#include "tests/cli/CliRig.h"

#include <QFile>
#include <QRegularExpression>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

QByteArray contents(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

// Each case names an input that is a FIFO, a directory, a character device or an empty file. Every
// case must end with exit code 3, nothing on stdout and exactly the one expected line on stderr.
// After all of them the trace must still be empty, so no refusal let a frame through to the
// simulator.
TEST(CliFiles, InputsThatAreNoRegularFileOrAreEmptyAreRefusedAtOnceWithNothingSent) {
    CliRig rig;
    const QString f = rig.folder();
    // A FIFO would hold open() until a writer came, with Ctrl-C caught.
    ASSERT_EQ(::mkfifo(QFile::encodeName(f + "pipe.plx").constData(), 0600), 0);
    // The .stl FIFO serves two cases: the monitor listing case and the last case, where it is
    // given as the trace file instead of as an input.
    ASSERT_EQ(::mkfifo(QFile::encodeName(f + "pipe.stl").constData(), 0600), 0);
    // Directories are made under both extensions, so upload and verify meet one as a .plx and
    // monitor meets one as a .stl.
    ASSERT_TRUE(QDir().mkpath(f + "dir.plx"));
    ASSERT_TRUE(QDir().mkpath(f + "dir.stl"));
    // A zero-byte program, which upload and verify must both refuse as empty rather than as not
    // regular.
    rig.write(QStringLiteral("empty.plx"), QByteArray());
    const QString trace = rig.dir.filePath(QStringLiteral("trace.txt"));
    // Arguments are given before onTheSimulator adds its own. A bare name such as "pipe" is looked
    // up inside --folder, with .plx for upload and verify and .stl for monitor, as the expected
    // messages show.
    const struct {
        QStringList args;
        QString err;
    } cases[] = {
        {{"upload", "pipe", "--folder", f},
         "The program file " + f + "pipe.plx is not a regular file. Nothing was sent to the PLC."},
        {{"verify", "dir", "--folder", f},
         "The program file " + f + "dir.plx is not a regular file. Nothing was compared."},
        {{"upload", "/dev/zero"},
         "The program file /dev/zero is not a regular file. Nothing was sent to the PLC."},
        {{"monitor", "pipe", "--folder", f},
         "The listing " + f + "pipe.stl is not a regular file."},
        {{"monitor", "dir", "--folder", f}, "The listing " + f + "dir.stl is not a regular file."},
        // An empty file is what a compiler that broke off leaves; it would zero
        // the head of the program area.
        {{"upload", "empty", "--folder", f},
         "The program file " + f + "empty.plx is empty. Nothing was sent to the PLC."},
        {{"verify", "empty", "--folder", f},
         "The program file " + f + "empty.plx is empty. Nothing was compared."},
        // A trace FIFO without a reader.
        {{"--trace", f + "pipe.stl", "start"},
         "tamsel-cli: the trace file " + f +
             "pipe.stl could not be written: it is a FIFO that nothing reads"},
    };
    // The joined command line is streamed into every failure, so a broken case names itself among
    // the eight.
    for (const auto& c : cases) {
        const CliRun run = rig.run(rig.onTheSimulator(c.args));
        const std::string what = c.args.join(u' ').toStdString();
        EXPECT_EQ(run.exitCode, 3) << what;
        EXPECT_EQ(run.out, QString()) << what;
        // The whole stderr is compared with one trailing newline, so any second line of output
        // fails the case.
        EXPECT_EQ(run.err, c.err + u'\n') << what;
    }
    EXPECT_EQ(rig.settledTrace(), std::vector<std::string>{});
}

// Each case gives a file the command itself reads as --trace, and the last case gives the port.
// Every run must stop with exit 3, and both files must keep their exact bytes afterwards, so
// nothing may have been written into them before the refusal.
TEST(CliFiles, ATraceThatIsTheCommandsInputIsRefusedAndTheInputKeptWhole) {
    CliRig rig;
    const QString f = rig.folder();
    const QByteArray program = counting(12);
    const QByteArray listing = "LDW 10\nA I 5\n";
    rig.write(QStringLiteral("victim.plx"), program);
    rig.write(QStringLiteral("victim.stl"), listing);
    // The alias is a symbolic link to victim.plx. The second case passes the alias as the trace
    // and the real path as the input, so the match must follow the link rather than compare the
    // names as typed.
    ASSERT_TRUE(QFile::link(f + "victim.plx", rig.dir.filePath(QStringLiteral("alias"))));
    // In the fourth case --trace gets the simulator's devicePath, yet the message is expected to
    // name linkPath as the input the command reads.
    const QString port = QString::fromStdString(rig.sim.linkPath());
    const struct {
        QStringList args;
        QString input;
    } cases[] = {
        {{"--trace", f + "victim.plx", "upload", "victim", "--folder", f}, f + "victim.plx"},
        {{"--trace", rig.dir.filePath("alias"), "verify", f + "victim.plx"}, f + "victim.plx"},
        {{"--trace", f + "victim.stl", "monitor", "victim", "--folder", f}, f + "victim.stl"},
        {{"--trace", QString::fromStdString(rig.sim.devicePath()), "start"}, port},
    };
    for (const auto& c : cases) {
        const CliRun run = rig.run(rig.onTheSimulator(c.args));
        const std::string what = c.args.join(u' ').toStdString();
        EXPECT_EQ(run.exitCode, 3) << what;
        // %1 is c.args[1], the trace exactly as typed (the alias stays "alias"), and %2 is the
        // input it was found to be.
        EXPECT_EQ(run.err.toStdString(),
                  QStringLiteral("tamsel-cli: the trace file %1 is %2, which this command "
                                 "reads; give --trace another file\n")
                      .arg(c.args[1], c.input)
                      .toStdString())
            << what;
    }
    EXPECT_EQ(contents(f + "victim.plx"), program);
    EXPECT_EQ(contents(f + "victim.stl"), listing);
    EXPECT_EQ(rig.settledTrace(), std::vector<std::string>{});
}

// The program's compiled files sit beside its listing: a recording or a trace
// given one of their names by a slip of the hand must not replace or grow it.
TEST(CliFiles, ARecordingOrATraceIsNeverWrittenIntoAFileOfTheProgram) {
    CliRig rig;
    const QString f = rig.folder();
    const QByteArray listing = "LDW 10\n";
    const QByteArray program = counting(12);
    // Thirty-two bytes, two 16-character runs, for the .lcd file.
    const QByteArray text = "FIRST LINE      SECOND LINE     ";
    rig.write(QStringLiteral("demo.stl"), listing);
    rig.write(QStringLiteral("demo.plx"), program);
    rig.write(QStringLiteral("demo.lcd"), text);
    // The .csv name gives no hint that alias.csv leads to demo.plx. A recording or a trace sent to
    // it can only be refused by following the link, and the expected message then names demo.plx
    // as the file in use.
    const QString alias = rig.dir.filePath(QStringLiteral("alias.csv"));
    ASSERT_TRUE(QFile::link(f + "demo.plx", alias));
    // %1 is the name given on the command line and %2 is the file it resolves to; the two differ
    // only in the alias cases.
    const QString recordingRefused =
        QStringLiteral("tamsel-cli: the recording %1 could not be written: it is %2, which this "
                       "command also uses\n");
    const QString traceRefused = QStringLiteral(
        "tamsel-cli: the trace file %1 is %2, a file of the program demo; give --trace another "
        "file\n");
    // Recordings via --csv and --jsonl under monitor, and traces under monitor, upload --area
    // opanel and verify. Every case must end with exit 3 and an empty stdout.
    const struct {
        QStringList args;
        QString err;
    } cases[] = {
        {{"monitor", "demo", "--folder", f, "--cycles", "2", "--csv", f + "demo.plx"},
         recordingRefused.arg(f + "demo.plx", f + "demo.plx")},
        {{"monitor", "demo", "--folder", f, "--cycles", "2", "--jsonl", f + "demo.lcd"},
         recordingRefused.arg(f + "demo.lcd", f + "demo.lcd")},
        {{"monitor", "demo", "--folder", f, "--cycles", "2", "--csv", alias},
         recordingRefused.arg(alias, f + "demo.plx")},
        {{"--trace", f + "demo.plx", "monitor", "demo", "--folder", f, "--cycles", "2"},
         traceRefused.arg(f + "demo.plx", f + "demo.plx")},
        {{"--trace", alias, "upload", "demo", "--area", "opanel", "--folder", f},
         traceRefused.arg(alias, f + "demo.plx")},
        {{"--trace", f + "demo.lcd", "verify", "demo", "--folder", f},
         traceRefused.arg(f + "demo.lcd", f + "demo.lcd")},
    };
    for (const auto& c : cases) {
        const CliRun run = rig.run(rig.onTheSimulator(c.args));
        const std::string what = c.args.join(u' ').toStdString();
        EXPECT_EQ(run.exitCode, 3) << what;
        EXPECT_EQ(run.out, QString()) << what;
        EXPECT_EQ(run.err.toStdString(), c.err.toStdString()) << what;
    }
    // All three program files are compared byte for byte, so none was replaced or grown.
    EXPECT_EQ(contents(f + "demo.stl"), listing);
    EXPECT_EQ(contents(f + "demo.plx"), program);
    EXPECT_EQ(contents(f + "demo.lcd"), text);
    EXPECT_EQ(rig.settledTrace(), std::vector<std::string>{});
}

TEST(CliFiles, EachRunAppendsToTheTraceAfterAHeaderLineOfItsOwn) {
    CliRig rig({"--set", "0x3000=0x41"});
    const QString trace = rig.dir.filePath(QStringLiteral("trace.txt"));
    // A line that is already there when the runs start proves the trace is appended to and not
    // truncated.
    QFile earlier(trace);
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("kept\n");
    earlier.close();
    const QStringList args = rig.onTheSimulator({"--trace", trace, "read", "0x3000", "1"});
    ASSERT_EQ(rig.run(args).exitCode, 0);
    // The second run differs only by --fast, which turns the header's "fixed replies" into "fast
    // replies".
    ASSERT_EQ(rig.run(args + QStringList{"--fast"}).exitCode, 0);

    const QStringList got = lines(QString::fromUtf8(contents(trace)));
    // Seven lines: the kept line plus, for each of the two runs, a header, a sent line and a reply
    // line.
    ASSERT_EQ(got.size(), 7) << got.join(u'\n').toStdString();
    EXPECT_EQ(got[0], QStringLiteral("kept"));
    const QString device = QString::fromStdString(rig.sim.linkPath());
    // An ISO 8601 date-time ending in a numeric UTC offset or Z.
    const QString stamp = QStringLiteral(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d([+-]\d\d:\d\d|Z))");
    // The multi-argument QString::arg fills placeholders by number, not by position in the text.
    // So %4 takes cliReplyDelayMs and %3 takes "fixed" or "fast", even though %4 appears first in
    // the text.
    const QString header = QStringLiteral(R"(^# tamsel-cli [0-9.]+, %1, port %2, 115200 bit/s, )"
                                          R"(reply delay %4 ms, %3 replies$)");
    // The device path is escaped because it can hold regex metacharacters such as '.'.
    EXPECT_TRUE(QRegularExpression(
                    header.arg(stamp, QRegularExpression::escape(device), "fixed", cliReplyDelayMs))
                    .match(got[1])
                    .hasMatch())
        << got[1].toStdString();
    EXPECT_TRUE(QRegularExpression(
                    header.arg(stamp, QRegularExpression::escape(device), "fast", cliReplyDelayMs))
                    .match(got[4])
                    .hasMatch())
        << got[4].toStdString();
    // Both runs send the same read. Only the line ends are compared, since each line starts with a
    // time that changes from run to run.
    for (int i : {2, 5})
        EXPECT_TRUE(got[i].endsWith(QLatin1String(" sent  31 00 01 00 00 30 00 FF FF")));
    for (int i : {3, 6})
        EXPECT_TRUE(got[i].endsWith(QLatin1String(" reply 41  good")));
}

// Writes to /dev/full fail with "no space left on device". The read must still print its two bytes
// and exit 0, and the failure must be reported in a single stderr line.
TEST(CliFiles, ATraceThatCannotBeWrittenIsToldOnceAndTheCommandGoesOn) {
    CliRig rig({"--set", "0x3000=0x41", "--set", "0x3001=0x42"});
    const CliRun run = rig.run(rig.onTheSimulator({"--trace", "/dev/full", "read", "0x3000", "2"}));
    EXPECT_EQ(run.exitCode, 0);
    // The bytes 0x41 and 0x42 show as "AB" between the bars of the text column.
    EXPECT_EQ(run.out,
              QStringLiteral("3000  41 42") + QString(44, u' ') + QStringLiteral("|AB|\n"));
    EXPECT_EQ(run.err, QStringLiteral("tamsel-cli: the trace file /dev/full could not be written: "
                                      "the disk is full; the rest of the trace is lost\n"));
}

// As root the exclusive open mode of a tty does not hold: only the lock file
// keeps a second program off the port, whatever name it is opened by.
TEST(CliFiles, APortHeldUnderAnotherNameIsBusyAndItsHolderIsNamed) {
    CliRig rig;
    // A 1000-byte upload with a 300 ms reply delay keeps the holder on the port long enough for
    // the second command to meet it.
    rig.write(QStringLiteral("big.plx"), counting(1000));
    QProcess holder;
    rig.start(holder,
              rig.onTheSimulator({"--delay", "300", "upload", "big", "--folder", rig.folder()}));
    // Waiting for the first frame ensures the holder has the port open before the second command
    // tries it.
    ASSERT_GE(waitForFrames(rig.sim, 1, std::chrono::seconds(20)).size(), 1u);

    const QString device = QString::fromStdString(rig.sim.devicePath());
    const qint64 holderPid = holder.processId();
    // The second command gets the device path and none of onTheSimulator's options, while the
    // holder went through the link path. This is the same port under another name.
    const CliRun second = rig.run({"--port", device, "start"});
    ::kill(static_cast<pid_t>(holderPid), SIGINT);
    CliRig::finish(holder);

    EXPECT_EQ(second.exitCode, 2);
    EXPECT_TRUE(second.err.contains(QStringLiteral("the port is busy")))
        << second.err.toStdString();
    EXPECT_TRUE(second.err.contains(QStringLiteral("tamsel-cli (pid %1)").arg(holderPid)))
        << second.err.toStdString();
    // Characters 6 and 7 of a frame's text hold its second byte. The upload's frames have "00"
    // there, but the frame sent by start has "04" (as in the history tests), so any frame from the
    // second command would fail this check.
    for (const auto& frame : sentFrames(rig.sim))
        EXPECT_EQ(frame.substr(6, 2), "00") << "only the upload's writes: " << frame;
}

} // namespace
