// tamsel-cli in scripts: JSON objects, settings from the environment, upload
// with its verify, advice in the command line's words, and the progress bar on
// a terminal.
#include "tests/cli/CliRig.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

// Reads only the trace file's first line, the run's header, which ends with the port settings the
// run used. If the file can't be opened, the failed expectation is recorded and an empty string
// comes back, so a caller's endsWith check fails as well.
QString traceHeader(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return QString::fromUtf8(file.readLine()).trimmed();
}

// Says which of the child's standard streams goes to the pseudo-terminal; the other one stays in
// the QProcess pipe.
enum class Stream { Out, Err };

// A run with standard output or standard error on a terminal 100 columns wide,
// the other into the run's pipe; what the terminal showed, as screen lines
// (the last draw of each line, erases taken out).
struct TerminalRun {
    // Stays -1 when the pseudo-terminal can't be opened or the child didn't exit normally, so a
    // caller's exit-code check fails instead of passing on a default.
    int exitCode = -1;
    // Text of the stream that was not on the terminal, read from the QProcess pipe after the child
    // ends.
    QString piped;
    QStringList screen;
};

// Opens a pseudo-terminal master and sets its window to 100 by 24, so the CLI sees a 100-column
// terminal. It then starts the run with one stream on the slave device and reads everything the
// master receives. The steps are the same as in the progress-bar test below, but with EXPECT
// instead of ASSERT, because a helper returning a value can't use ASSERT.
TerminalRun onATerminal(const CliRig& rig, const QStringList& args, Stream stream) {
    TerminalRun result;
    // O_NOCTTY keeps the new terminal from becoming the test process's controlling terminal.
    const int terminal = ::posix_openpt(O_RDWR | O_NOCTTY);
    EXPECT_GE(terminal, 0);
    // Return before touching a negative descriptor; the caller then sees exitCode -1.
    if (terminal < 0) return result;
    // grantpt and unlockpt must both succeed before the slave device named by ptsname can be
    // opened by the child.
    EXPECT_EQ(::grantpt(terminal), 0);
    EXPECT_EQ(::unlockpt(terminal), 0);
    winsize size{};
    size.ws_col = 100;
    size.ws_row = 24;
    // The size set on the master is what the slave reports when the CLI asks for its width.
    EXPECT_EQ(::ioctl(terminal, TIOCSWINSZ, &size), 0);
    const QString device = QString::fromLocal8Bit(::ptsname(terminal));

    QProcess process;
    // QProcess opens the slave path as a file for this one stream, so only that stream of the
    // child is a terminal.
    if (stream == Stream::Out)
        process.setStandardOutputFile(device);
    else
        process.setStandardErrorFile(device);
    rig.start(process, args);
    QByteArray shown;
    ::fcntl(terminal, F_SETFL, ::fcntl(terminal, F_GETFL) | O_NONBLOCK);
    // Reads until read returns 0 or -1; with O_NONBLOCK an empty buffer gives -1, which ends the
    // loop.
    auto drain = [&] {
        char buffer[4096];
        for (ssize_t n; (n = ::read(terminal, buffer, sizeof buffer)) > 0;)
            shown.append(buffer, n);
    };
    // Drains every 50 ms while the child runs, because a pseudo-terminal holds only a limited
    // amount. A child drawing many bar updates could block on a full buffer and never finish.
    while (!process.waitForFinished(50))
        drain();
    // Gives output written just before the child exited time to reach the master before the last
    // drain.
    QThread::msleep(100);
    drain();
    ::close(terminal);
    // A crash or a death by signal is reported as -1 rather than as whatever exitCode holds.
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.piped = QString::fromUtf8(stream == Stream::Out ? process.readAllStandardError()
                                                           : process.readAllStandardOutput());
    // The erase-to-end sequence is removed first. Then the text is split at \r\n, the form a
    // terminal gives each newline, and only the text after each line's last \r is kept. For
    // example, "upload [##] 20/40\rupload [####] 40/40\r\n" leaves "upload [####] 40/40". A final
    // \r\n leaves an empty last entry.
    const QString text = QString::fromUtf8(shown).remove(QStringLiteral("\x1b[K"));
    for (const QString& line : text.split(QStringLiteral("\r\n")))
        result.screen << line.split(u'\r').back();
    return result;
}

} // namespace

// Each JSON command prints exactly one line holding one object, and nothing on stderr. The preset
// status 0x12 comes back as 18 with two error texts. The bytes preset at 0x3000 (12288) and 0x3001
// read 65 and 255, and the unset third byte reads 0.
TEST(CliScripts, StatusParamReadAndPortsPrintOneJsonObject) {
    CliRig rig({"--error-status", "0x12", "--set", "0x3000=0x41", "--set", "0x3001=0xFF"});
    const std::vector<std::pair<QStringList, QString>> cases = {
        {{"status", "--json"},
         R"({"status": 18, "errors": ["Program Defect", "PC-Stop"], "doubtful": 0, )"
         R"("error": null})"},
        {{"param", "get", "96", "--json"},
         R"({"parameters": [{"number": 96, "value": 1, "name": "MODBUS Address", )"
         R"("meaning": "1"}], "complete": true, "doubtful": 0, "error": null})"},
        {{"read", "0x3000", "3", "--json"},
         R"({"address": 12288, "count": 3, "bytes": [65, 255, 0], "complete": true, )"
         R"("doubtful": 0, "error": null})"},
    };
    for (const auto& [args, out] : cases) {
        const CliRun run = rig.run(rig.onTheSimulator(args));
        EXPECT_EQ(run.exitCode, 0) << args.join(u' ').toStdString();
        // The object must be followed by exactly one newline and nothing else.
        EXPECT_EQ(run.out, out + u'\n');
        EXPECT_EQ(run.err, QString());
    }

    // Whatever ports this machine has, one object that parses.
    const CliRun ports = rig.run({"ports", "--json"});
    EXPECT_EQ(ports.exitCode, 0);
    // One line whatever the number of ports, so a script can read the whole answer at once.
    EXPECT_EQ(lines(ports.out).size(), 1);
    // If the text doesn't parse, object() is empty and value() is undefined, so the isArray check
    // below fails and prints the text.
    const QJsonValue list = QJsonDocument::fromJson(ports.out.toUtf8()).object().value("ports");
    EXPECT_TRUE(list.isArray()) << ports.out.toStdString();
    // Each port object must carry all seven keys; with no ports on the machine the loop checks
    // nothing.
    for (const QJsonValue port : list.toArray())
        for (const char* field : {"device", "byId", "description", "manufacturer", "vendorId",
                                  "productId", "serialNumber"})
            EXPECT_TRUE(port.toObject().contains(QLatin1String(field))) << field;
}

// With no error bit set, stdout stays empty and the message goes to stderr, so a script reading
// stdout sees no error texts.
TEST(CliScripts, StatusSaysSoWhenNoErrorBitIsSet) {
    CliRig rig;
    const CliRun run = rig.run(rig.onTheSimulator({"status"}));
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, QString());
    EXPECT_EQ(run.err, QStringLiteral("no error bits set\n"));
}

// Against a silent simulator, --json still prints one object, with "complete" false, the reason in
// "error" and exit 2. A comparison that ends with a difference instead has "complete" true,
// "error" null and exit 1.
TEST(CliScripts, JsonTellsAComparisonOrReadThatDidNotRunToItsEnd) {
    CliRig silent({"--silent"});
    silent.write(QStringLiteral("demo.plx"), counting(4));
    const CliRun verify = silent.run(
        silent.onTheSimulator({"verify", "demo", "--folder", silent.folder(), "--json"}));
    // Exit 2 is the code these tests expect whenever the controller stops answering.
    EXPECT_EQ(verify.exitCode, 2);
    EXPECT_EQ(verify.out, QStringLiteral(R"({"verified": false, "complete": false, "length": 4, )"
                                         R"("compared": 0, "differences": [], )"
                                         R"("liveDifferences": 0, "doubtful": 0, "reReads": 0, )"
                                         R"("error": "no reply"})"
                                         "\n"));

    const CliRun read = silent.run(silent.onTheSimulator({"read", "0", "2", "--json"}));
    EXPECT_EQ(read.exitCode, 2);
    EXPECT_EQ(read.out, QStringLiteral(R"({"address": 0, "count": 2, "bytes": [], )"
                                       R"("complete": false, "doubtful": 0, "error": "no reply"})"
                                       "\n"));
    // The human message goes to stderr while the object stays alone on stdout.
    EXPECT_TRUE(read.err.startsWith(QStringLiteral("No Comunication\n"))) << "messages stay apart";

    // A comparison that ran to its end, with a difference: complete, no error.
    CliRig differs({"--set", "0x2400=1", "--set", "0x2401=9"});
    differs.write(QStringLiteral("demo.plx"), counting(2));
    const CliRun run = differs.run(
        differs.onTheSimulator({"verify", "demo", "--folder", differs.folder(), "--json"}));
    // Exit 1: the comparison ran to its end and found differences.
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out.toStdString(),
              QStringLiteral(R"({"verified": false, "complete": true, "length": 2, )"
                             R"("compared": 3, "differences": )"
                             R"([{"address": 1, "computer": 2, "plc": 9, "live": false}], )"
                             R"("liveDifferences": 0, "doubtful": 0, "reReads": 0, "error": null})"
                             "\n")
                  .toStdString());
}

// The port, speed, delay and fast mode can come from TAMSEL_* variables. An option given on the
// command line replaces only its own variable. The settings actually used are read back from the
// end of the trace header.
TEST(CliScripts, TheEnvironmentGivesPortSpeedDelayAndModeAndOptionsWin) {
    CliRig rig;
    const QString trace = rig.dir.filePath(QStringLiteral("trace.txt"));
    const QStringList environment = {"TAMSEL_PORT=" + QString::fromStdString(rig.sim.linkPath()),
                                     "TAMSEL_BAUD=115200", "TAMSEL_DELAY=45", "TAMSEL_FAST=yes"};
    const std::vector<std::pair<QStringList, QString>> cases = {
        {{"start"}, "115200 bit/s, reply delay 45 ms, fast replies"},
        {{"-b", "9600", "--delay", "50", "stop"}, "9600 bit/s, reply delay 50 ms, fast replies"},
    };
    for (const auto& [args, settings] : cases) {
        // The header is the file's first line, so removing the file makes sure the line read is
        // this run's and not an earlier case's.
        QFile::remove(trace);
        const CliRun run = rig.run(QStringList{"--trace", trace} + args, environment);
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        // Case one takes all four settings from the environment. Case two overrides speed and
        // delay by option while "fast replies" still comes from TAMSEL_FAST.
        EXPECT_TRUE(traceHeader(trace).endsWith(settings)) << traceHeader(trace).toStdString();
    }
    // -p names the port over TAMSEL_PORT.
    const CliRun shortPort =
        rig.run({"-p", QString::fromStdString(rig.sim.linkPath()), "start"},
                {"TAMSEL_PORT=/dev/null/none", "TAMSEL_BAUD=115200", "TAMSEL_DELAY=40"});
    // TAMSEL_PORT names a path that can't be a device, so exit 0 shows that -p was used and the
    // variable was ignored.
    EXPECT_EQ(shortPort.exitCode, 0) << shortPort.err.toStdString();
}

// Each bad value is refused with exit 3, in a message that names the variable itself, and before
// any frame is sent.
TEST(CliScripts, ABadVariableIsRefusedInItsOwnNameWithNothingSent) {
    CliRig rig;
    const QString port = "TAMSEL_PORT=" + QString::fromStdString(rig.sim.linkPath());
    const std::vector<std::pair<QString, QString>> cases = {
        {"TAMSEL_BAUD=4800", "TAMSEL_BAUD takes 9600 or 115200, not '4800'"},
        {"TAMSEL_DELAY=fast", "TAMSEL_DELAY takes whole milliseconds from 0 to 10000, not 'fast'"},
        {"TAMSEL_FAST=maybe", "TAMSEL_FAST takes 1 or 0 (yes or no), not 'maybe'"},
    };
    for (const auto& [variable, why] : cases) {
        // The port comes from a valid TAMSEL_PORT, so only the one bad variable can cause the
        // refusal.
        const CliRun run = rig.run({"start"}, {port, variable});
        EXPECT_EQ(run.exitCode, 3) << variable.toStdString();
        // The whole of stderr is one line: the program name, the reason, and a pointer to the
        // command's help.
        EXPECT_EQ(run.err, "tamsel-cli: " + why + " (try tamsel-cli start --help)\n");
    }
    // An option given in its place wins, and the variable is not looked at.
    const CliRun overridden = rig.run(rig.onTheSimulator({"start"}), {"TAMSEL_BAUD=4800"});
    EXPECT_EQ(overridden.exitCode, 0) << overridden.err.toStdString();
    // Four runs shared this simulator, so one frame in total proves that the three refused runs
    // sent nothing.
    EXPECT_EQ(waitForFrames(rig.sim, 1).size(), 1u) << "only the last run sent a frame";
}

// Upload followed by verify yields a single exit code: 0 when the bytes match, 1 when they differ,
// 2 when the controller is lost.
TEST(CliScripts, UploadVerifyGivesOneExitCodeForBoth) {
    struct Case {
        const char* what;
        std::vector<std::string> simArgs;
        int exitCode;
        QString out;
        QString errEnd;
    };
    // The file is 6 bytes, so two 5-byte blocks. In "lost", --hangup-after 4 allows those two
    // block frames plus two verify reads. That gives "2 of 7 bytes compared", where 7 is 6 bytes
    // plus the trailing 0. In "differs", the row "2 3 4" is offset 2, file 3, controller 4.
    const std::vector<Case> cases = {
        {"same", {}, 0, "", "Program Verify\n"},
        // Reading byte 2 back changes it: the comparison finds it.
        {"differs", {"--count-word", "0x2402"}, 1, "2 3 4\n", "Program Dont Verify\n"},
        // Two blocks written, then the controller goes mid-comparison.
        {"lost", {"--hangup-after", "4"}, 2, "", "Verify stopped: 2 of 7 bytes compared.\n"},
    };
    for (const auto& c : cases) {
        CliRig rig(c.simArgs);
        rig.write(QStringLiteral("demo.plx"), counting(6));
        const CliRun run =
            rig.run(rig.onTheSimulator({"upload", "demo", "--verify", "--folder", rig.folder()}));
        EXPECT_EQ(run.exitCode, c.exitCode) << c.what << ": " << run.err.toStdString();
        EXPECT_EQ(run.out, c.out) << c.what;
        EXPECT_TRUE(run.err.endsWith(c.errEnd)) << c.what << ": " << run.err.toStdString();
    }

    // Verify is refused for the opanel area with exit 3. The empty trace shows the upload itself
    // was not sent either.
    CliRig rig;
    rig.write(QStringLiteral("demo.lcd"), counting(6));
    const CliRun other = rig.run(rig.onTheSimulator(
        {"upload", "demo", "--area", "opanel", "--verify", "--folder", rig.folder()}));
    EXPECT_EQ(other.exitCode, 3);
    EXPECT_EQ(other.err, QStringLiteral("tamsel-cli: upload --verify compares the program area "
                                        "only (try tamsel-cli upload --help)\n"));
    EXPECT_EQ(rig.settledTrace(), std::vector<std::string>{});
}

// For both a silent and a late controller, the run ends with exit 2. Its advice must be one whole
// stderr line that names this command line's own options (--baud, --delay, --fast) and the port's
// actual speed.
TEST(CliScripts, AdviceNamesTheCommandLinesOwnOptions) {
    struct Case {
        const char* what;
        std::vector<std::string> simArgs;
        QString advice;
    };
    const std::vector<Case> cases = {
        {"silent",
         {"--silent"},
         "Check the cable, the port, the speed (try --baud 9600 if the controller runs at that "
         "speed; the port runs at 115200 bit/s), and that the controller is powered."},
        {"late",
         {"--late", "600"},
         "Raise the reply delay (--delay 800, with --fast so that a long delay slows only a late "
         "reply)."},
    };
    for (const auto& c : cases) {
        CliRig rig(c.simArgs);
        // A 400 ms wait: each late reply comes in the middle of the burst's sleep that follows
        // its attempt's wait, 200 ms from either edge, so a loaded machine can't move it into
        // a wait.
        const CliRun run = rig.run(rig.onTheSimulator({"--delay", "400", "start"}));
        EXPECT_EQ(run.exitCode, 2) << c.what;
        // The advice must stand as a complete line, not as part of a longer one.
        EXPECT_TRUE(lines(run.err).contains(c.advice)) << c.what << ": " << run.err.toStdString();
        // Neither wording may appear anywhere in stderr: advice is given only in the command
        // line's own terms.
        EXPECT_FALSE(run.err.contains(QStringLiteral("115Kb")) ||
                     run.err.contains(QStringLiteral("PC ++")))
            << c.what;
    }
}

// The bar on a terminal 50 columns wide: the upload stops after 40 blocks.
TEST(CliScripts, TheProgressBarFitsTheTerminalAndYieldsItsLineToMessages) {
    // The simulator hangs up after 40 frames. At 5 bytes a block that is 200 bytes, the count the
    // summary below must report.
    CliRig rig({"--hangup-after", "40"});
    // 5000 bytes, so the upload is still far from done when the line drops and the bar is redrawn
    // many times before it.
    rig.write(QStringLiteral("big.plx"), counting(5000));
    // The same pseudo-terminal setup as onATerminal, but 50 columns wide and with ASSERT, so a
    // failed setup ends the test.
    const int terminal = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(terminal, 0);
    ASSERT_EQ(::grantpt(terminal), 0);
    ASSERT_EQ(::unlockpt(terminal), 0);
    winsize size{};
    size.ws_col = 50;
    size.ws_row = 24;
    ASSERT_EQ(::ioctl(terminal, TIOCSWINSZ, &size), 0);

    QProcess process;
    process.setStandardErrorFile(QString::fromLocal8Bit(::ptsname(terminal)));
    // The CLI's stderr, where the bar is drawn, goes to the terminal; stdout stays piped.
    rig.start(process, rig.onTheSimulator({"--fast", "upload", "big", "--folder", rig.folder()}));
    QByteArray shown;
    const int flags = ::fcntl(terminal, F_GETFL);
    ::fcntl(terminal, F_SETFL, flags | O_NONBLOCK);
    auto drain = [&] {
        char buffer[4096];
        for (ssize_t n; (n = ::read(terminal, buffer, sizeof buffer)) > 0;)
            shown.append(buffer, n);
    };
    while (!process.waitForFinished(50))
        drain();
    QThread::msleep(100);
    drain();
    ::close(terminal);
    // Exit 2: the upload ended because the controller stopped answering.
    EXPECT_EQ(process.exitCode(), 2);

    // What stands on each screen line: after the last carriage return, and
    // before an erase to the line's end.
    const QString text = QString::fromUtf8(shown).remove(QStringLiteral("\x1b[K"));
    QStringList screen;
    for (const QString& line : text.split(QStringLiteral("\r\n"))) {
        // Every draw of the bar is checked, not only the last, so no intermediate redraw may reach
        // 50 columns and wrap.
        const QStringList draws = line.split(u'\r');
        for (const QString& drawn : draws) {
            if (drawn.contains(QStringLiteral("/5000 bytes"))) {
                EXPECT_LT(drawn.size(), 50) << drawn.toStdString();
            }
        }
        // The screen keeps only the last draw of each line, as the terminal would show it.
        screen << draws.back();
    }
    // Guards the index arithmetic below.
    ASSERT_GE(screen.size(), 3) << text.toStdString();
    // The communication message stands exactly once as a line of its own: the bar neither
    // overwrote it nor drew over it.
    EXPECT_EQ(screen.count(QStringLiteral("No Comunication")), 1) << text.toStdString();
    // The last lines: the bar at what was written, then the summary, nothing after.
    const qsizetype summary = screen.indexOf(QStringLiteral("Upload stopped: 200 of 5000 bytes "
                                                            "written."));
    // Greater than 0, so that the line before the summary exists.
    ASSERT_GT(summary, 0) << text.toStdString();
    // Just above the summary, the bar is redrawn at the 200 bytes actually written.
    EXPECT_TRUE(screen[summary - 1].contains(QStringLiteral("200/5000 bytes")))
        << screen[summary - 1].toStdString();
    // Whatever follows the summary is empty; normally that is only the entry left by the final
    // newline.
    EXPECT_EQ(screen.mid(summary + 1).join(QString()), QString());
}

// Upload then verify draw a bar each; the label tells which is which.
TEST(CliScripts, UploadWithVerifyLabelsItsTwoBars) {
    CliRig rig;
    // 40 bytes give "40/40" for the upload. Verify shows "41/41" because it also compares the
    // trailing 0.
    rig.write(QStringLiteral("demo.plx"), counting(40));
    const TerminalRun run = onATerminal(
        rig, rig.onTheSimulator({"upload", "demo", "--verify", "--folder", rig.folder()}),
        Stream::Err);
    EXPECT_EQ(run.exitCode, 0) << run.screen.join(u'\n').toStdString();
    // Stdout, the piped stream, must stay empty; bars and the verdict go to stderr.
    EXPECT_EQ(run.piped, QString());
    // Four entries: the two bars, "Program Verify", and the empty one after the last newline.
    ASSERT_EQ(run.screen.size(), 4) << run.screen.join(u'\n').toStdString();
    EXPECT_TRUE(run.screen[0].startsWith(QStringLiteral("upload [####")))
        << run.screen[0].toStdString();
    EXPECT_TRUE(run.screen[0].contains(QStringLiteral(" 40/40 bytes")))
        << run.screen[0].toStdString();
    EXPECT_TRUE(run.screen[1].startsWith(QStringLiteral("verify [####")))
        << run.screen[1].toStdString();
    EXPECT_TRUE(run.screen[1].contains(QStringLiteral(" 41/41 bytes")))
        << run.screen[1].toStdString();
    EXPECT_EQ(run.screen.mid(2), (QStringList{"Program Verify", ""}));
}

// A header names the columns on a terminal; in a pipe the rows come alone
// (see VerifyWithDifferencesExitsOneWithTheRowsOrOneJsonObject), as scripts read them.
TEST(CliScripts, VerifyDifferencesAndPortsHaveAHeaderOnATerminal) {
    // 0x2403 holds 153 (0x99) and the file has 4 at offset 3, giving the single row "3 4 153". On
    // a terminal, stdout starts with the column header.
    CliRig rig({"--set", "0x2403=0x99"});
    QByteArray file(10, '\0');
    file[3] = 4;
    rig.write(QStringLiteral("mixer.plx"), file);
    const TerminalRun verify = onATerminal(
        rig, rig.onTheSimulator({"verify", "mixer", "--folder", rig.folder()}), Stream::Out);
    EXPECT_EQ(verify.exitCode, 1);
    EXPECT_EQ(verify.screen, (QStringList{"address computer plc", "3 4 153", ""}));

    const TerminalRun json = onATerminal(
        rig, rig.onTheSimulator({"verify", "mixer", "--folder", rig.folder(), "--json"}),
        Stream::Out);
    // With --json, a terminal gets no header line; the first line is the object.
    EXPECT_TRUE(json.screen.first().startsWith(u'{')) << json.screen.first().toStdString();

    const TerminalRun ports = onATerminal(rig, {"ports"}, Stream::Out);
    EXPECT_EQ(ports.exitCode, 0);
    // "No serial ports found." arrives through the pipe, on stderr, since stdout is on the
    // terminal.
    if (ports.piped.contains(QStringLiteral("No serial ports found.")))
        GTEST_SKIP() << "this machine has no serial port to list";
    // At least a header, one port and the empty entry after the last newline.
    ASSERT_GE(ports.screen.size(), 3);
    EXPECT_TRUE(ports.screen[0].startsWith(QStringLiteral("device ")))
        << ports.screen[0].toStdString();
    EXPECT_TRUE(ports.screen[0].contains(QStringLiteral("  by-id  ")) &&
                ports.screen[0].endsWith(QStringLiteral("  serial")))
        << ports.screen[0].toStdString();
    const CliRun piped = rig.run({"ports"});
    EXPECT_FALSE(piped.out.contains(QStringLiteral("device "))) << piped.out.toStdString();
    // A pipe gets the same rows without the header. The screen has two more entries: the header
    // and the empty last one.
    EXPECT_EQ(lines(piped.out).size(), ports.screen.size() - 2);
}
