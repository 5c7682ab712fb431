// tamsel-cli monitor --reconnect: a recording that rides through a simulator that
// hangs up and comes back on the same path, and through ser2net stopped and
// started again; Ctrl-C while it waits.
#include "tests/cli/CliRig.h"
#include "tests/support/GatewayProcess.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QThread>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

// Line 0 is a word, line 1 a bit: three reads a cycle.
const QByteArray listing = "LDW 10\nDA 16 0\n";

// The controller's values: the word, and the byte holding the bit.
std::vector<std::string> holding(int word, int bits, std::vector<std::string> more = {}) {
    std::vector<std::string> args = {"--set", "0x2214=" + std::to_string(word & 0xFF),
                                     "--set", "0x2215=" + std::to_string(word >> 8 & 0xFF),
                                     "--set", "0x2220=" + std::to_string(bits)};
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

QString contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Waits until the file's records pass the test; false after a minute.
bool waitFor(const QString& path, const std::function<bool(const QStringList&)>& ready) {
    QElapsedTimer clock;
    clock.start();
    while (!ready(lines(contents(path))))
        if (clock.elapsed() > 60000)
            return false;
        else
            QThread::msleep(20);
    return true;
}

// A gateway stopping may close the connection, or leave the last frame unanswered
// as it goes: either reason is the gap's.
const QRegularExpression gapReason(QStringLiteral("(port lost|no reply)"));

bool hasGap(const QStringList& records) {
    return records.filter(gapReason).size() > 0;
}

// The records with each time checked and replaced by "T".
QStringList untimed(const QStringList& records) {
    const QRegularExpression time(
        QStringLiteral(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}[+-]\d\d:\d\d)"));
    QStringList out;
    for (QString record : records) {
        EXPECT_TRUE(time.match(record).hasMatch()) << record.toStdString();
        out << record.replace(time, QStringLiteral("T"));
    }
    return out;
}

// What standard error says of a gap: the link's own word for the failure that
// began it, one line for the gap, nothing of the tries after it, and no doubt.
void expectToldOnce(const QString& err) {
    const QStringList said = lines(err);
    EXPECT_GE(said.count(QStringLiteral("No Comunication")), 1) << err.toStdString();
    EXPECT_EQ(said.filter(QRegularExpression(QStringLiteral(
                              "^tamsel-cli: (port lost|no reply) at \\d\\d:\\d\\d:\\d\\d; trying "
                              "again every 2 s until the controller answers\\.$")))
                  .size(),
              1)
        << err.toStdString();
    EXPECT_EQ(said.filter(QStringLiteral("could not be opened")), QStringList())
        << err.toStdString();
    // Nor was any value recorded from a reply that may be another frame's.
    EXPECT_EQ(said.filter(QStringLiteral("values may")), QStringList()) << err.toStdString();
}

const QString header = QStringLiteral("time,0 LDW 10,1 DA 16 0,gap");

// What a terminal shows of the bytes written to it: carriage return, line feed,
// cursor up and erase to the end of the line are obeyed.
QStringList screenOf(const QByteArray& bytes) {
    QStringList rows{QString()};
    qsizetype row = 0;
    qsizetype column = 0;
    const QString text = QString::fromUtf8(bytes);
    static const QRegularExpression control(QStringLiteral("^\\x1b\\[(\\d*)([AK])"));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\r') {
            column = 0;
        } else if (c == u'\n') {
            if (++row == rows.size()) rows << QString();
        } else if (const auto match = control.match(QStringView(text).mid(i)); match.hasMatch()) {
            if (match.captured(2) == u'A')
                row = std::max<qsizetype>(0, row - match.captured(1).toInt());
            else
                rows[row].truncate(column);
            i += match.capturedLength() - 1;
        } else {
            QString& line = rows[row];
            if (line.size() <= column)
                line += QString(column - line.size(), u' ') + c;
            else
                line[column] = c;
            ++column;
        }
    }
    if (rows.back().isEmpty()) rows.removeLast();
    return rows;
}

} // namespace

// The first simulator hangs up during the third cycle; the second one, holding
// other values, takes the same path once the gap is written. --cycles counts the
// cycles recorded: two before the gap, three after it. The tries are not held to
// --every: the first cycle after the gap is not told as late.
TEST(CliReconnect, ASimulatorRestartedOnTheSamePathLeavesOneGapBetweenWholeCycles) {
    QTemporaryDir place;
    const std::string path = place.filePath(QStringLiteral("plc")).toStdString();
    CliRig rig(holding(1, 0, {"--link", path, "--hangup-after", "8"}));
    rig.write(QStringLiteral("plant.stl"), listing);
    const QString csv = rig.dir.filePath(QStringLiteral("plant.csv"));
    const QString jsonl = rig.dir.filePath(QStringLiteral("plant.jsonl"));
    QProcess process;
    rig.start(process,
              rig.onTheSimulator({"monitor", rig.folder() + "plant.stl", "--cycles", "5", "--every",
                                  "1000", "--csv", csv, "--jsonl", jsonl, "--reconnect"}));
    ASSERT_TRUE(waitFor(jsonl, hasGap)) << contents(jsonl).toStdString();
    SimProcess again(holding(-3, 1, {"--link", path, "--turnaround-us", "8000"}));
    const CliRun run = CliRig::finish(process);

    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    expectToldOnce(run.err);
    EXPECT_EQ(lines(run.err).count(QStringLiteral("No Comunication")), 1);
    EXPECT_FALSE(run.err.contains(QStringLiteral("longer than --every"))) << run.err.toStdString();
    EXPECT_TRUE(lines(run.err).last().startsWith(
        QStringLiteral("tamsel-cli: the controller answers again at ")))
        << run.err.toStdString();
    EXPECT_TRUE(contents(csv).endsWith(u'\n'));
    const QStringList records = lines(contents(csv));
    ASSERT_FALSE(records.isEmpty());
    EXPECT_EQ(records[0], header);
    EXPECT_EQ(untimed(records.mid(1)),
              (QStringList{"T,1,0,", "T,1,0,", "T,,,port lost", "T,-3,1,", "T,-3,1,", "T,-3,1,"}));
    EXPECT_EQ(untimed(lines(contents(jsonl))),
              (QStringList{R"({"time": "T", "values": {"0": 1, "1": 0}})",
                           R"({"time": "T", "values": {"0": 1, "1": 0}})",
                           R"({"time": "T", "gap": "port lost"})",
                           R"({"time": "T", "values": {"0": -3, "1": 1}})",
                           R"({"time": "T", "values": {"0": -3, "1": 1}})",
                           R"({"time": "T", "values": {"0": -3, "1": 1}})"}));
}

// A controller that stops answering on a port that stays: a "no reply" gap, told
// once however many tries go unanswered, and the same values on both sides.
TEST(CliReconnect, AControllerThatFallsSilentAndAnswersAgainLeavesOneNoReplyGap) {
    CliRig rig(holding(7, 1));
    rig.write(QStringLiteral("plant.stl"), listing);
    const QString csv = rig.dir.filePath(QStringLiteral("plant.csv"));
    QProcess process;
    rig.start(process, rig.onTheSimulator(
                           {"monitor", rig.folder() + "plant.stl", "--csv", csv, "--reconnect"}));
    ASSERT_TRUE(waitFor(csv, [](const QStringList& r) { return r.size() >= 3; }));
    rig.sim.signal(SIGUSR1);
    ASSERT_TRUE(waitFor(csv, hasGap)) << contents(csv).toStdString();
    // Two reads of three attempts broke the cycle; a try after the wait sends more.
    auto unanswered = [&] {
        int count = 0;
        for (const std::string& line : rig.sim.traceLines())
            count += line.find("silent)") != std::string::npos ? 1 : 0;
        return count;
    };
    QElapsedTimer clock;
    clock.start();
    while (unanswered() <= 6 && clock.elapsed() < 60000)
        QThread::msleep(20);
    rig.sim.signal(SIGUSR1);
    qsizetype gapAt = -1;
    ASSERT_TRUE(waitFor(csv, [&](const QStringList& records) {
        gapAt = records.indexOf(QRegularExpression(QStringLiteral(".*,no reply$")));
        return gapAt > 0 && records.size() >= gapAt + 3;
    })) << contents(csv).toStdString();
    ::kill(static_cast<pid_t>(process.processId()), SIGINT);
    const CliRun run = CliRig::finish(process);

    EXPECT_EQ(run.exitCode, 130) << run.err.toStdString();
    EXPECT_GT(unanswered(), 6);
    expectToldOnce(run.err);
    EXPECT_EQ(lines(run.err).count(QStringLiteral("No Comunication")), 1);
    const QString text = contents(csv);
    EXPECT_TRUE(text.endsWith(u'\n'));
    const QStringList records = QStringList{header} + untimed(lines(text).mid(1));
    for (qsizetype i = 1; i < records.size(); ++i)
        EXPECT_EQ(records[i],
                  i == gapAt ? QStringLiteral("T,,,no reply") : QStringLiteral("T,7,1,"))
            << text.toStdString();
}

// Ctrl-C while no controller is there ends the wait between tries at once
// (well before the 2 s it lasts), the file holding its whole records.
TEST(CliReconnect, CtrlCWhileWaitingForTheControllerEndsAtOnceWithTheFileWhole) {
    CliRig rig(holding(1, 0, {"--hangup-after", "8"}));
    rig.write(QStringLiteral("plant.stl"), listing);
    const QString csv = rig.dir.filePath(QStringLiteral("plant.csv"));
    QProcess process;
    rig.start(process, rig.onTheSimulator(
                           {"monitor", rig.folder() + "plant.stl", "--csv", csv, "--reconnect"}));
    ASSERT_TRUE(waitFor(csv, hasGap)) << contents(csv).toStdString();
    QElapsedTimer clock;
    clock.start();
    ::kill(static_cast<pid_t>(process.processId()), SIGINT);
    const CliRun run = CliRig::finish(process);
    const qint64 tookMs = clock.elapsed();

    EXPECT_EQ(run.exitCode, 130) << run.err.toStdString();
    EXPECT_LT(tookMs, 1000);
    EXPECT_TRUE(lines(run.err).endsWith(QStringLiteral("Interrupted: 2 cycles shown.")))
        << run.err.toStdString();
    expectToldOnce(run.err);
    EXPECT_EQ(lines(run.err).count(QStringLiteral("No Comunication")), 1);
    EXPECT_TRUE(contents(csv).endsWith(u'\n'));
    EXPECT_EQ(untimed(lines(contents(csv)).mid(1)),
              (QStringList{"T,1,0,", "T,1,0,", "T,,,port lost"}));
}

// ser2net stopped under a running recording and started again on the same port:
// whole cycles on both sides of one gap, every value the controller's.
TEST(CliReconnect, AGatewayStoppedAndStartedAgainLeavesOneGapBetweenWholeCycles) {
    if (!GatewayProcess::available()) GTEST_SKIP() << "ser2net is not installed";
    CliRig rig(holding(7, 1));
    GatewayProcess gateway(rig.sim.devicePath());
    rig.write(QStringLiteral("plant.stl"), listing);
    const QString csv = rig.dir.filePath(QStringLiteral("plant.csv"));
    QProcess process;
    rig.start(process, {"--port", QString::fromStdString(gateway.rfc2217Url()), "--baud", "115200",
                        "--delay", cliReplyDelayMs, "monitor", rig.folder() + "plant.stl", "--csv",
                        csv, "--reconnect"});
    ASSERT_TRUE(waitFor(csv, [](const QStringList& r) { return r.size() >= 3; }));
    gateway.stop();
    ASSERT_TRUE(waitFor(csv, hasGap)) << contents(csv).toStdString();
    gateway.restart();
    qsizetype gapAt = -1;
    ASSERT_TRUE(waitFor(csv, [&](const QStringList& records) {
        gapAt = records.indexOf(QRegularExpression(QStringLiteral(".*,(port lost|no reply)$")));
        return gapAt > 0 && records.size() >= gapAt + 3;
    })) << contents(csv).toStdString();
    ::kill(static_cast<pid_t>(process.processId()), SIGINT);
    const CliRun run = CliRig::finish(process);

    EXPECT_EQ(run.exitCode, 130) << run.err.toStdString();
    expectToldOnce(run.err);
    const QString text = contents(csv);
    EXPECT_TRUE(text.endsWith(u'\n'));
    const QStringList records = QStringList{header} + untimed(lines(text).mid(1));
    ASSERT_GE(records.size(), gapAt + 3) << text.toStdString();
    EXPECT_EQ(lines(text)[0], header);
    for (qsizetype i = 1; i < records.size(); ++i)
        EXPECT_EQ(records[i], i == gapAt ? QStringLiteral("T,,,") + lines(text)[i].section(u',', -1)
                                         : QStringLiteral("T,7,1,"))
            << text.toStdString();
    EXPECT_EQ(lines(run.err).last(),
              QStringLiteral("Interrupted: %1 cycles shown.").arg(records.size() - 2));
}

// Before the first cycle nothing is recorded, so no gap is either: a port that
// can't be opened at the start ends the run as without --reconnect, and a
// controller that goes during the first cycle is waited for, its file starting
// with the first cycle read after.
TEST(CliReconnect, BeforeTheFirstCycleNoGapIsRecordedAndAPortRefusedAtTheStartEndsTheRun) {
    QTemporaryDir place;
    const std::string path = place.filePath(QStringLiteral("plc")).toStdString();
    CliRig rig(holding(1, 0, {"--link", path, "--hangup-after", "2"}));
    rig.write(QStringLiteral("plant.stl"), listing);
    const QString csv = rig.dir.filePath(QStringLiteral("plant.csv"));
    const QStringList monitor = {
        "monitor", rig.folder() + "plant.stl", "--cycles", "1", "--csv", csv, "--reconnect"};

    const CliRun refused = rig.run(QStringList{"-p", "rfc2217://127.0.0.1:1"} + monitor);
    EXPECT_EQ(refused.exitCode, 2) << refused.err.toStdString();
    EXPECT_FALSE(refused.err.contains(QStringLiteral("trying again"))) << refused.err.toStdString();
    EXPECT_FALSE(QFile::exists(csv));

    QProcess process;
    rig.start(process, rig.onTheSimulator(monitor));
    ASSERT_TRUE(rig.sim.waitForExit(std::chrono::seconds(60)));
    SimProcess again(holding(-3, 1, {"--link", path, "--turnaround-us", "8000"}));
    const CliRun run = CliRig::finish(process);
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    expectToldOnce(run.err);
    EXPECT_EQ(lines(run.err).count(QStringLiteral("No Comunication")), 1);
    const QStringList records = lines(contents(csv));
    ASSERT_EQ(records.size(), 2) << contents(csv).toStdString();
    EXPECT_EQ(records[0], header);
    EXPECT_EQ(untimed(records.mid(1)), QStringList{"T,-3,1,"});
}

// On a terminal the page is redrawn in place; what is said of a gap stays on the
// screen between the page before it and the page after it.
TEST(CliReconnect, OnATerminalThePageAfterAGapIsDrawnBelowWhatWasSaidOfIt) {
    QTemporaryDir place;
    const std::string path = place.filePath(QStringLiteral("plc")).toStdString();
    CliRig rig(holding(1, 0, {"--link", path, "--hangup-after", "8"}));
    rig.write(QStringLiteral("plant.stl"), listing);
    const int terminal = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(terminal, 0);
    ASSERT_EQ(::grantpt(terminal), 0);
    ASSERT_EQ(::unlockpt(terminal), 0);
    winsize size{};
    size.ws_col = 200;
    size.ws_row = 50;
    ASSERT_EQ(::ioctl(terminal, TIOCSWINSZ, &size), 0);
    ::fcntl(terminal, F_SETFL, ::fcntl(terminal, F_GETFL) | O_NONBLOCK);
    const QString device = QString::fromLocal8Bit(::ptsname(terminal));
    QByteArray shown;
    auto drain = [&] {
        char buffer[4096];
        for (ssize_t n; (n = ::read(terminal, buffer, sizeof buffer)) > 0;)
            shown.append(buffer, n);
    };

    QProcess process;
    process.setStandardOutputFile(device);
    process.setStandardErrorFile(device);
    rig.start(process, rig.onTheSimulator({"monitor", rig.folder() + "plant.stl", "--cycles", "3",
                                           "--reconnect"}));
    QElapsedTimer clock;
    clock.start();
    while (!shown.contains("trying again") && clock.elapsed() < 60000) {
        drain();
        QThread::msleep(20);
    }
    SimProcess again(holding(-3, 1, {"--link", path, "--turnaround-us", "8000"}));
    while (!process.waitForFinished(50))
        drain();
    // The last bytes may still be on their way through the terminal.
    while (shown.count("DA 16 0") < 3 && clock.elapsed() < 60000) {
        drain();
        QThread::msleep(20);
    }
    ::close(terminal);
    EXPECT_EQ(process.exitCode(), 0);

    const QStringList screen = screenOf(shown);
    ASSERT_GE(screen.size(), 6) << shown.toStdString();
    EXPECT_EQ(screen.mid(0, 2), (QStringList{"1            0 -LDW 10", "0            1 -DA 16 0"}))
        << shown.toStdString();
    EXPECT_EQ(screen[2], QStringLiteral("No Comunication"));
    EXPECT_TRUE(screen[screen.size() - 4].contains(QStringLiteral("trying again")))
        << shown.toStdString();
    EXPECT_TRUE(screen[screen.size() - 3].contains(QStringLiteral("answers again")))
        << shown.toStdString();
    EXPECT_EQ(screen.mid(screen.size() - 2),
              (QStringList{"-3           0 -LDW 10", "1            1 -DA 16 0"}))
        << shown.toStdString();
}
