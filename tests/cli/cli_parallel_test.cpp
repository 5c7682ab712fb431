// One command on several controllers at once: a tamsel-cli run for each, a line
// per controller as it ends, one JSON object, the worst exit code, Ctrl-C passed
// on to every run.
#include "tests/cli/CliRig.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <memory>
#include <sys/ioctl.h>
#include <thread>
#include <unistd.h>

// Failures show the text, not its UTF-16 units.
void PrintTo(const QString& text, std::ostream* out) {
    *out << text.toStdString();
}

namespace {

using namespace std::chrono_literals;

// Controllers, each a simulator on its own pty; the first is the rig's.
class Plant {
  public:
    explicit Plant(std::vector<std::vector<std::string>> simArgs) : rig(simArgs.front()) {
        for (std::size_t i = 1; i < simArgs.size(); ++i) {
            simArgs[i].insert(simArgs[i].begin(), {"--turnaround-us", "8000"});
            more.push_back(std::make_unique<SimProcess>(simArgs[i]));
        }
    }
    const SimProcess& sim(std::size_t i) const { return i == 0 ? rig.sim : *more[i - 1]; }
    std::size_t size() const { return more.size() + 1; }
    QString port(std::size_t i) const { return QString::fromStdString(sim(i).linkPath()); }

    // A --port for each controller, the shared link options, then args. The
    // reply delay is wider than a lone run's: several runs and simulators at
    // once starve each other longer on a loaded machine, and a reply after the
    // wait would make a controller's values doubtful.
    QStringList args(const QStringList& command) const {
        QStringList all;
        for (std::size_t i = 0; i < size(); ++i)
            all << QStringLiteral("--port") << port(i);
        return all + QStringList{"--baud", "115200", "--delay", "250", "--folder", rig.folder()} +
               command;
    }
    CliRun run(const QStringList& command) const { return rig.run(args(command)); }

    CliRig rig;
    std::vector<std::unique_ptr<SimProcess>> more;
};

std::vector<std::vector<std::string>> plain(std::size_t count) {
    return std::vector<std::vector<std::string>>(count);
}

// The end lines, each with its time taken out, in the order of the ports.
QStringList endLines(const Plant& plant, const QString& text) {
    static const QRegularExpression time(QStringLiteral(", \\d+\\.\\d s$"));
    QStringList found = lines(text);
    QStringList ordered;
    for (std::size_t i = 0; i < plant.size(); ++i)
        for (QString line : found)
            if (line.startsWith(plant.port(i) + u':')) {
                EXPECT_TRUE(time.match(line).hasMatch()) << line.toStdString();
                ordered << line.remove(time);
            }
    EXPECT_EQ(ordered.size(), found.size()) << text.toStdString();
    return ordered;
}

QJsonObject jsonOf(const QString& text) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << text.toStdString();
    return document.object();
}

// The tamsel-cli processes a run started, by the port each was given.
std::map<QString, pid_t> childrenOf(qint64 parent) {
    std::map<QString, pid_t> found;
    QFile list(QStringLiteral("/proc/%1/task/%1/children").arg(parent));
    if (!list.open(QIODevice::ReadOnly)) return found;
    for (const QByteArray& pid : list.readAll().simplified().split(' ')) {
        QFile command(QStringLiteral("/proc/%1/cmdline").arg(QString::fromLatin1(pid)));
        if (!command.open(QIODevice::ReadOnly)) continue;
        const QList<QByteArray> args = command.readAll().split('\0');
        const qsizetype at = args.indexOf("--port");
        if (at >= 0 && at + 1 < args.size())
            found[QString::fromLocal8Bit(args[at + 1])] = static_cast<pid_t>(pid.toInt());
    }
    return found;
}

const std::string firstBlock = "06 00 00 01 02 03 04 05 00 24 00 FF FF -> A5";

// A stations file of that text in the rig's own config folder; the variable
// that makes a run read it.
QString stationsFile(const CliRig& rig, const QString& text) {
    const QString config = rig.dir.filePath(QStringLiteral("config"));
    QDir().mkpath(config + QStringLiteral("/tamsel"));
    QFile ini(config + QStringLiteral("/tamsel/stations.ini"));
    EXPECT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write(text.toUtf8());
    return QStringLiteral("XDG_CONFIG_HOME=") + config;
}

// The name a save gives a controller's file, after its port.
QString fileMark(const QString& port) {
    static const QRegularExpression unsafe(QStringLiteral("[^A-Za-z0-9._-]"));
    return QString(port).replace(unsafe, QStringLiteral("_"));
}

} // namespace

TEST(CliParallel, EveryControllerGetsTheJobOnItsOwnLinkAndALineInAPipe) {
    Plant plant(plain(3));
    plant.rig.write(QStringLiteral("demo.plx"), counting(12));

    const CliRun run = plant.run({"upload", "demo", "--verify"});
    EXPECT_EQ(run.exitCode, 0);
    // In a pipe no progress, nothing but the end lines.
    EXPECT_EQ(run.err, QString());
    QStringList expected;
    for (std::size_t i = 0; i < plant.size(); ++i)
        expected << plant.port(i) + QStringLiteral(": Program Verify, 12 bytes");
    EXPECT_EQ(endLines(plant, run.out), expected);

    for (std::size_t i = 0; i < plant.size(); ++i) {
        plant.sim(i).settledTrace();
        const auto frames = sentFrames(plant.sim(i));
        // Three blocks, then the twelve bytes and the closing 0 read back.
        ASSERT_EQ(frames.size(), 16u) << i;
        EXPECT_EQ(frames.front(), firstBlock) << i;
        EXPECT_EQ(frames.back(), "31 00 01 00 0C 24 00 FF FF -> 00") << i;
    }
}

// Stations are named by their names, in the lines and in the object.
TEST(CliParallel, StationsAreToldByTheirNames) {
    Plant plant(plain(2));
    plant.rig.write(QStringLiteral("demo.plx"), counting(12));
    const QString stations =
        stationsFile(plant.rig, QStringLiteral("[press1]\nport = %1\nbaud = 115200\ndelay = 250\n"
                                               "[press2]\nport = %2\nbaud = 115200\ndelay = 250\n")
                                    .arg(plant.port(0), plant.port(1)));

    const CliRun run = plant.rig.run(
        {"--station", "press2,press1", "--folder", plant.rig.folder(), "verify", "demo", "--json"},
        {stations});
    EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
    const QJsonArray controllers = jsonOf(run.out).value("controllers").toArray();
    ASSERT_EQ(controllers.size(), 2);
    EXPECT_EQ(controllers[0].toObject().value("station").toString(), QStringLiteral("press2"));
    EXPECT_EQ(controllers[0].toObject().value("port").toString(), plant.port(1));
    EXPECT_EQ(controllers[1].toObject().value("station").toString(), QStringLiteral("press1"));
    EXPECT_EQ(controllers[1].toObject().value("port").toString(), plant.port(0));
    static const QRegularExpression time(QStringLiteral(", \\d+\\.\\d s$"));
    QStringList told = lines(run.err).replaceInStrings(time, QString());
    told.sort();
    EXPECT_EQ(told, (QStringList{"press1: Program Dont Verify, 12 differences, 12 bytes",
                                 "press2: Program Dont Verify, 12 differences, 12 bytes"}));
}

// Each command a parallel run takes, its end line, and the frame each controller got.
TEST(CliParallel, EachCommandSaysWhatItDidForEachController) {
    struct Case {
        QStringList command;
        QString said;
        std::string frame;
    };
    const Case cases[] = {
        {{"start"}, "started", "04 00 04 00 00 00 00 FF FF -> A5"},
        {{"stop"}, "stopped", "03 00 03 00 00 00 00 FF FF -> A5"},
        {{"eeprom", "opanel"},
         "opanel area committed to EEPROM",
         "03 00 02 01 00 00 00 FF FF -> A5"},
        {{"status"}, "Program Defect, PC-Stop", "05 00 05 00 00 00 00 FF FF -> 12"},
        {{"param", "set", "96", "7"}, "parameter 96 set to 7", "7C 00 15 07 60 00 00 FF FF -> A5"},
        {{"param", "get", "96"}, "96=1", "74 00 14 00 60 00 00 FF FF -> 01"},
    };
    for (const Case& c : cases) {
        Plant plant({{"--error-status", "0x12"}, {"--error-status", "0x12"}});
        const CliRun run = plant.run(c.command);
        const std::string what = c.command.join(u' ').toStdString();
        EXPECT_EQ(run.exitCode, 0) << what << run.err.toStdString();
        EXPECT_EQ(endLines(plant, run.out),
                  (QStringList{plant.port(0) + QStringLiteral(": ") + c.said,
                               plant.port(1) + QStringLiteral(": ") + c.said}))
            << what;
        for (std::size_t i = 0; i < plant.size(); ++i) {
            plant.sim(i).settledTrace();
            const auto frames = sentFrames(plant.sim(i));
            ASSERT_EQ(frames.size(), 1u) << what;
            EXPECT_EQ(frames.front(), c.frame) << what;
        }
    }
}

// Every command a run on several controllers takes answers in one object, its
// result null where the command prints none of its own.
TEST(CliParallel, WithJsonEveryCommandAnswersInOneObject) {
    Plant plant(plain(2));
    for (const QStringList& command :
         {QStringList{"start", "--json"}, QStringList{"param", "set", "96", "7", "--json"}}) {
        const CliRun run = plant.run(command);
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        const QString entry = QStringLiteral(
            R"({"station": null, "port": "%1", "exit": "done", "exitCode": 0, "problem": null, )"
            R"("seconds": S, "result": null})");
        static const QRegularExpression seconds(QStringLiteral(R"("seconds": \d+\.\d{3})"));
        EXPECT_EQ(QString(run.out).replace(seconds, QStringLiteral(R"("seconds": S)")),
                  QStringLiteral(R"({"exit": "done", "exitCode": 0, "controllers": [%1, %2]})")
                          .arg(entry.arg(plant.port(0)), entry.arg(plant.port(1))) +
                      u'\n');
    }
}

// One controller differs and one is silent: each is told as it is, the others
// still do their work, and the exit code is the worst one.
TEST(CliParallel, AFailingControllerGivesTheWorstExitCodeAndTheOthersStillDoTheirWork) {
    QTemporaryDir files;
    const std::string same = (files.path() + QStringLiteral("/same")).toStdString();
    const std::string other = (files.path() + QStringLiteral("/other")).toStdString();
    QByteArray changed = counting(12);
    changed[4] = 99;
    for (const auto& [path, bytes] : {std::pair{same, counting(12)}, std::pair{other, changed}}) {
        QFile file(QString::fromStdString(path));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    const std::vector<std::string> good = {"--load", "0x2400:" + same};
    const std::vector<std::string> differing = {"--load", "0x2400:" + other};

    {
        Plant plant({good, differing, {"--silent"}});
        plant.rig.write(QStringLiteral("demo.plx"), counting(12));
        const CliRun run = plant.run({"verify", "demo"});
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(endLines(plant, run.out),
                  (QStringList{plant.port(0) + QStringLiteral(": Program Verify, 12 bytes"),
                               plant.port(1) +
                                   QStringLiteral(": Program Dont Verify, 1 difference, 12 bytes"),
                               plant.port(2) + QStringLiteral(": no communication (no reply), "
                                                              "verify 0 of 13 bytes")}));
        // The silent one says why in its own words, under its name; no one else speaks.
        const QStringList err = lines(run.err);
        EXPECT_TRUE(err.contains(plant.port(2) + QStringLiteral(": No Comunication")))
            << run.err.toStdString();
        for (const QString& line : err)
            EXPECT_TRUE(line.startsWith(plant.port(2) + u':')) << line.toStdString();
    }
    {
        Plant plant({good, differing});
        plant.rig.write(QStringLiteral("demo.plx"), counting(12));
        const CliRun run = plant.run({"verify", "demo", "--json"});
        EXPECT_EQ(run.exitCode, 1);
        const QJsonObject all = jsonOf(run.out);
        EXPECT_EQ(all.value("exit").toString(), QStringLiteral("differs"));
        EXPECT_EQ(all.value("exitCode").toInt(), 1);
        const QJsonArray controllers = all.value("controllers").toArray();
        ASSERT_EQ(controllers.size(), 2);
        const QJsonObject first = controllers[0].toObject();
        const QJsonObject second = controllers[1].toObject();
        EXPECT_TRUE(first.value("station").isNull());
        EXPECT_EQ(first.value("port").toString(), plant.port(0));
        EXPECT_EQ(first.value("exit").toString(), QStringLiteral("done"));
        EXPECT_TRUE(first.value("result").toObject().value("verified").toBool());
        EXPECT_EQ(second.value("port").toString(), plant.port(1));
        EXPECT_EQ(second.value("exit").toString(), QStringLiteral("differs"));
        // The run's own object, whole.
        EXPECT_EQ(QJsonDocument(second.value("result").toObject()).toJson(QJsonDocument::Compact),
                  QByteArray(R"({"compared":13,"complete":true,"differences":[{"address":4,)"
                             R"("computer":5,"live":false,"plc":99}],"doubtful":0,"error":null,)"
                             R"("length":12,"liveDifferences":0,"reReads":0,"verified":false})"));
        // The end lines go to standard error, so that standard output is the object alone.
        EXPECT_EQ(
            endLines(plant, run.err),
            (QStringList{plant.port(0) + QStringLiteral(": Program Verify, 12 bytes"),
                         plant.port(1) +
                             QStringLiteral(": Program Dont Verify, 1 difference, 12 bytes")}));
    }
}

// The exit code is the worst of them wherever that one stands, not the last one's.
TEST(CliParallel, TheExitCodeIsTheWorstWhereverItStands) {
    Plant plant(plain(1));
    const QString missing = plant.rig.dir.filePath(QStringLiteral("no-such-port"));
    const QStringList orders[] = {{missing, plant.port(0)}, {plant.port(0), missing}};
    for (const QStringList& order : orders) {
        const CliRun run = plant.rig.run({"--port", order[0], "--port", order[1], "--baud",
                                          "115200", "--delay", "250", "start"});
        EXPECT_EQ(run.exitCode, 2) << order.join(u' ').toStdString();
        EXPECT_TRUE(run.out.contains(missing + QStringLiteral(": no communication, ")))
            << run.out.toStdString();
        EXPECT_TRUE(run.out.contains(plant.port(0) + QStringLiteral(": started, ")))
            << run.out.toStdString();
    }
    plant.sim(0).settledTrace();
    EXPECT_EQ(sentFrames(plant.sim(0)),
              std::vector<std::string>(2, "04 00 04 00 00 00 00 FF FF -> A5"));
}

// Ctrl-C to the run reaches every controller's run, which stops after a whole
// frame; each is told, and the run exits 130.
TEST(CliParallel, CtrlCStopsEveryControllerAfterAWholeFrameAndTellsEach) {
    Plant plant(plain(2));
    plant.rig.write(QStringLiteral("big.plx"), counting(2000));
    QProcess process;
    plant.rig.start(process, plant.args({"upload", "big"}));
    for (std::size_t i = 0; i < plant.size(); ++i)
        ASSERT_GE(waitForFrames(plant.sim(i), 2, 20s).size(), 2u) << i;
    ::kill(static_cast<pid_t>(process.processId()), SIGINT);
    const CliRun run = CliRig::finish(process);
    EXPECT_EQ(run.exitCode, 130);

    QStringList expected;
    for (std::size_t i = 0; i < plant.size(); ++i) {
        plant.sim(i).settledTrace();
        const auto frames = sentFrames(plant.sim(i));
        for (const auto& frame : frames)
            EXPECT_EQ(frame.find("no reply"), std::string::npos) << frame;
        expected << plant.port(i) + QStringLiteral(": interrupted, upload %1 of 2,000 bytes")
                                        .arg(5 * frames.size());
    }
    EXPECT_EQ(endLines(plant, run.out), expected);
    EXPECT_EQ(run.err, QStringLiteral("Interrupted: 0 of 2 controllers had done their work.\n"));
}

// A run killed outright leaves no controller's run behind holding its port:
// each is asked to stop, and does within its reply wait of 10 s.
TEST(CliParallel, ARunKilledOutrightLeavesNoControllerRunBehind) {
    Plant plant(plain(2));
    plant.rig.write(QStringLiteral("big.plx"), counting(2000));
    QProcess process;
    plant.rig.start(process, plant.args({"--delay", "10000", "upload", "big"}));
    // Each run is in the wait after its opening burst.
    for (std::size_t i = 0; i < plant.size(); ++i)
        ASSERT_NE(plant.sim(i).waitForTrace("(resync burst)", 20s), "") << i;
    const auto children = childrenOf(process.processId());
    ASSERT_EQ(children.size(), 2u);
    ::kill(static_cast<pid_t>(process.processId()), SIGKILL);
    CliRig::finish(process);
    const auto end = std::chrono::steady_clock::now() + 5s;
    for (const auto& [port, pid] : children) {
        while (::kill(pid, 0) == 0 && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(10ms);
        EXPECT_NE(::kill(pid, 0), 0) << port.toStdString() << " still runs";
    }
    for (std::size_t i = 0; i < plant.size(); ++i)
        EXPECT_EQ(sentFrames(plant.sim(i)), std::vector<std::string>{}) << i;
}

// A controller's run that dies is told for its controller and never as success.
TEST(CliParallel, AControllerRunThatCrashesIsToldAsUnknownAndNeverAsSuccess) {
    // The second controller answers late, so its run is still going when it is killed.
    Plant plant({{}, {"--turnaround-us", "90000"}});
    plant.rig.write(QStringLiteral("demo.plx"), counting(60));
    QProcess process;
    plant.rig.start(
        process, plant.args({"--fast", "--delay", "500", "upload", "demo", "--verify", "--json"}));
    ASSERT_GE(waitForFrames(plant.sim(1), 1, 20s).size(), 1u);
    const auto children = childrenOf(process.processId());
    ASSERT_EQ(children.count(plant.port(1)), 1u);
    ::kill(children.at(plant.port(1)), SIGKILL);
    const CliRun run = CliRig::finish(process);
    EXPECT_EQ(run.exitCode, 5);

    const QJsonArray controllers = jsonOf(run.out).value("controllers").toArray();
    ASSERT_EQ(controllers.size(), 2);
    EXPECT_EQ(controllers[0].toObject().value("exit").toString(), QStringLiteral("done"));
    const QJsonObject lost = controllers[1].toObject();
    EXPECT_EQ(lost.value("exit").toString(), QStringLiteral("unknown"));
    EXPECT_EQ(lost.value("exitCode").toInt(), 5);
    EXPECT_EQ(lost.value("problem").toString(), QStringLiteral("crashed (signal 9)"));
    EXPECT_TRUE(lost.value("result").isNull());
    const QStringList told = endLines(plant, run.err);
    ASSERT_EQ(told.size(), 2);
    EXPECT_EQ(told[0], plant.port(0) + QStringLiteral(": Program Verify, 60 bytes"));
    EXPECT_TRUE(told[1].startsWith(plant.port(1) + QStringLiteral(": crashed (signal 9), upload ")))
        << told[1].toStdString();
}

// What can't run on several controllers is refused before anything is sent.
TEST(CliParallel, ACommandForOneControllerATraceAndOnePortTwiceAreRefusedWithNothingSent) {
    Plant plant(plain(2));
    plant.rig.write(QStringLiteral("demo.plx"), counting(12));
    plant.rig.write(QStringLiteral("demo.stl"), "LD 1\n");
    const QString device = QString::fromStdString(plant.sim(0).devicePath());
    const QString trace = plant.rig.dir.filePath(QStringLiteral("trace.txt"));
    struct Case {
        QStringList args;
        QString said;
    };
    const Case cases[] = {
        {plant.args({"monitor", "demo", "--cycles", "1"}),
         "tamsel-cli: monitor runs on one controller at a time; give one port or station\n"},
        {plant.args({"read", "0"}),
         "tamsel-cli: read runs on one controller at a time; give one port or station\n"},
        {plant.args({"--trace", trace, "start"}),
         "tamsel-cli: --trace follows one link; leave it out of a run on several controllers\n"},
        // The link and the pty it stands for are one port.
        {plant.args({"--port", device, "start"}),
         QStringLiteral("tamsel-cli: %1 and %2 are the same port: each controller needs its own\n")
             .arg(plant.port(0), device)},
        // A port number and the device it stands for; neither is there, so that a run
        // that took them for two would touch no real port.
        {plant.args({"--port", "32767", "--port", "/dev/ttyS32766", "start"}),
         "tamsel-cli: 32767 and /dev/ttyS32766 are the same port: each controller needs its "
         "own\n"},
        // One gateway's TCP port, whichever way it is spoken to; nothing connects.
        {plant.args({"--port", "rfc2217://127.0.0.1:1", "--port", "socket://127.0.0.1:1", "stop"}),
         "tamsel-cli: rfc2217://127.0.0.1:1 and socket://127.0.0.1:1 are the same port: each "
         "controller needs its own\n"},
        // One host, by its name or by its address however written.
        {plant.args({"--port", "socket://127.0.0.1:1", "--port", "rfc2217://localhost:1", "stop"}),
         "tamsel-cli: socket://127.0.0.1:1 and rfc2217://localhost:1 are the same port: each "
         "controller needs its own\n"},
        {plant.args(
             {"--port", "socket://[::ffff:127.0.0.1]:1", "--port", "socket://127.0.0.1:1", "stop"}),
         "tamsel-cli: socket://[::ffff:127.0.0.1]:1 and socket://127.0.0.1:1 are the same port: "
         "each controller needs its own\n"},
    };
    for (const Case& c : cases) {
        const CliRun run = plant.rig.run(c.args);
        EXPECT_EQ(run.exitCode, 3) << c.said.toStdString();
        EXPECT_EQ(run.err, c.said);
        EXPECT_EQ(run.out, QString());
    }
    EXPECT_FALSE(QFile::exists(trace));
    for (std::size_t i = 0; i < plant.size(); ++i)
        EXPECT_EQ(plant.sim(i).settledTrace(), std::vector<std::string>{}) << i;
}

// What a run on a terminal of that size drew on standard error, a string per
// draw (each after the first clears the one before), its rows apart; the end
// lines are checked here.
std::vector<QStringList> drawsOnATerminal(const Plant& plant, unsigned short columns,
                                          unsigned short lines) {
    std::vector<QStringList> draws;
    const int terminal = ::posix_openpt(O_RDWR | O_NOCTTY);
    EXPECT_GE(terminal, 0);
    if (terminal < 0) return draws;
    EXPECT_EQ(::grantpt(terminal), 0);
    EXPECT_EQ(::unlockpt(terminal), 0);
    winsize size{};
    size.ws_col = columns;
    size.ws_row = lines;
    EXPECT_EQ(::ioctl(terminal, TIOCSWINSZ, &size), 0);

    QProcess process;
    process.setStandardErrorFile(QString::fromLocal8Bit(::ptsname(terminal)));
    plant.rig.start(process, plant.args({"upload", "big"}));
    QByteArray shown;
    ::fcntl(terminal, F_SETFL, ::fcntl(terminal, F_GETFL) | O_NONBLOCK);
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
    EXPECT_EQ(process.exitCode(), 0);
    QStringList expected;
    for (std::size_t i = 0; i < plant.size(); ++i)
        expected << plant.port(i) + QStringLiteral(": uploaded, 100 bytes");
    EXPECT_EQ(endLines(plant, QString::fromUtf8(process.readAllStandardOutput())), expected);

    static const QRegularExpression clear(QStringLiteral("\r(\x1b\\[\\d+A)?\x1b\\[[JK]"));
    for (const QString& draw : QString::fromUtf8(shown).split(clear))
        draws.push_back(draw.split(QStringLiteral("\r\n")));
    EXPECT_EQ(draws.back(), QStringList{QString()}) << "rows left standing";
    return draws;
}

// On a terminal each controller at work has a progress row, all redrawn in place
// within the terminal's width; once the run ends no row is left standing.
TEST(CliParallel, OnATerminalEachControllerAtWorkHasARowRedrawnInPlace) {
    Plant plant(plain(2));
    plant.rig.write(QStringLiteral("big.plx"), counting(100));
    const auto draws = drawsOnATerminal(plant, 150, 24);
    ASSERT_GE(draws.size(), 3u);
    bool bothAtWork = false;
    for (const QStringList& rows : draws) {
        EXPECT_LE(rows.size(), 2);
        int atWork = 0;
        for (const QString& row : rows) {
            if (row.isEmpty()) continue;
            EXPECT_LT(row.size(), 150) << row.toStdString();
            EXPECT_TRUE(row.startsWith(plant.port(0) + u':') ||
                        row.startsWith(plant.port(1) + u':'))
                << row.toStdString();
            if (row.contains(QStringLiteral(": upload [")) &&
                row.contains(QStringLiteral("/100 bytes")))
                ++atWork;
        }
        bothAtWork = bothAtWork || atWork == 2;
    }
    EXPECT_TRUE(bothAtWork);
}

// More controllers than the terminal has lines: the rows stop a line short of
// its height, the rest counted, so that every row can be found again.
TEST(CliParallel, RowsNeverOutnumberTheTerminalsLines) {
    Plant plant(plain(3));
    plant.rig.write(QStringLiteral("big.plx"), counting(100));
    const auto draws = drawsOnATerminal(plant, 150, 3);
    bool counted = false;
    for (const QStringList& rows : draws) {
        EXPECT_LE(rows.size(), 2);
        counted = counted || rows.back() == QStringLiteral("(2 more at work)");
    }
    EXPECT_TRUE(counted);
}

// Each controller's save goes to a file of its own, named after its port, and
// holds that controller's bytes.
TEST(CliParallel, EachControllersSaveGoesToItsOwnFile) {
    Plant plant({{"--set", "9216=17", "--set", "9217=34"}, {"--set", "9216=51"}});
    const CliRun run = plant.run({"--fast", "save", "copy", "--length", "2"});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    static const QRegularExpression unsafe(QStringLiteral("[^A-Za-z0-9._-]"));
    const QByteArray held[] = {QByteArray::fromHex("1122"), QByteArray::fromHex("3300")};
    QStringList expected;
    for (std::size_t i = 0; i < plant.size(); ++i) {
        const QString path = plant.rig.folder() + QStringLiteral("copy-") +
                             QString(plant.port(i)).replace(unsafe, QStringLiteral("_")) +
                             QStringLiteral(".plx");
        expected << plant.port(i) + QStringLiteral(": saved 2 bytes to ") + path;
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        EXPECT_EQ(file.readAll(), held[i]);
    }
    EXPECT_EQ(endLines(plant, run.out), expected);
}

// Each station's run gets the command as typed, its own options in their order:
// the area and length reach each controller's wire and file, and each run's
// history line names its station.
TEST(CliParallel, EachStationsRunTakesTheSaveAsTypedAndKeepsItsStation) {
    Plant plant({{"--set", "48128=17", "--set", "48129=34"}, {"--set", "48130=51"}});
    const QString stations =
        stationsFile(plant.rig, QStringLiteral("[press1]\nport = %1\nbaud = 115200\ndelay = 250\n"
                                               "[press2]\nport = %2\nbaud = 115200\ndelay = 250\n")
                                    .arg(plant.port(0), plant.port(1)));
    const QString folder = plant.rig.folder();
    const CliRun run = plant.rig.run({"--station", "press1,press2", "--folder", folder, "save",
                                      "--area=pmetre", "copy", "--length", "3"},
                                     {stations});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QByteArray held[] = {QByteArray::fromHex("112200"), QByteArray::fromHex("000033")};
    const char* const names[] = {"press1", "press2"};
    QStringList expected;
    for (std::size_t i = 0; i < plant.size(); ++i) {
        const QString path = folder + QStringLiteral("copy-%1.lcd").arg(names[i]);
        expected << QStringLiteral("%1: saved 3 bytes to %2").arg(names[i], path);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        EXPECT_EQ(file.readAll(), held[i]);
        // Three reads from HBC00 up, and nothing else.
        plant.sim(i).settledTrace();
        EXPECT_EQ(sentFrames(plant.sim(i)),
                  (std::vector<std::string>{
                      "BD 00 01 00 00 BC 00 FF FF -> " + std::string(i == 0 ? "11" : "00"),
                      "BE 00 01 00 01 BC 00 FF FF -> " + std::string(i == 0 ? "22" : "00"),
                      "BF 00 01 00 02 BC 00 FF FF -> " + std::string(i == 0 ? "00" : "33")}));
    }
    QStringList told = lines(run.out).replaceInStrings(
        QRegularExpression(QStringLiteral(", \\d+\\.\\d s$")), QString());
    told.sort();
    EXPECT_EQ(told, expected);

    QFile history(plant.rig.historyPath());
    ASSERT_TRUE(history.open(QIODevice::ReadOnly));
    QStringList kept;
    for (const QByteArray& line : history.readAll().split('\n'))
        if (!line.isEmpty()) {
            const QJsonObject entry = jsonOf(QString::fromUtf8(line));
            kept << QStringLiteral("%1 %2 %3 %4 %5")
                        .arg(entry.value("station").toString(), entry.value("port").toString(),
                             entry.value("command").toString(), entry.value("area").toString())
                        .arg(entry.value("bytes").toInt());
        }
    kept.sort();
    EXPECT_EQ(kept, (QStringList{"press1 " + plant.port(0) + " save pmetre 3",
                                 "press2 " + plant.port(1) + " save pmetre 3"}));
}

// Two controllers' saves that would land on one file, by their names or by a
// link, are refused with nothing sent, --force or not: one's bytes would be lost.
TEST(CliParallel, SavesThatWouldShareAFileAreRefusedWithNothingSent) {
    Plant plant({{"--set", "9216=17"}, {"--set", "9216=51"}});
    const QString stations = stationsFile(
        plant.rig,
        QStringLiteral("[x]\nport = %1\n[x.plx]\nport = %2\n").arg(plant.port(0), plant.port(1)));
    const QString folder = plant.rig.folder();
    QDir().mkpath(folder);
    // The second port's file is a link to the first's.
    const QString first = folder + QStringLiteral("copy-") + fileMark(plant.port(0)) + ".plx";
    const QString second = folder + QStringLiteral("copy-") + fileMark(plant.port(1)) + ".plx";
    {
        QFile old(first);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("OLD");
    }
    ASSERT_TRUE(QFile::link(first, second));
    struct Case {
        QStringList args;
        QString said;
    };
    const Case cases[] = {
        {{"--station", "x,x.plx", "--folder", folder, "--fast", "save", "before", "--length", "1"},
         QStringLiteral("tamsel-cli: x and x.plx would save into one file, %1before-x.plx: give "
                        "each its own name\n")
             .arg(folder)},
        {{"--station", "x,x.plx", "--folder", folder, "--fast", "save", "before", "--length", "1",
          "--force"},
         QStringLiteral("tamsel-cli: x and x.plx would save into one file, %1before-x.plx: give "
                        "each its own name\n")
             .arg(folder)},
        {plant.args({"--fast", "save", "copy", "--length", "1", "--force"}),
         QStringLiteral("tamsel-cli: %1 and %2 would save into one file, %3: give each its own "
                        "name\n")
             .arg(plant.port(0), plant.port(1), first)},
    };
    for (const Case& c : cases) {
        const CliRun run = plant.rig.run(c.args, {stations});
        EXPECT_EQ(run.exitCode, 3) << c.said.toStdString();
        EXPECT_EQ(run.err, c.said);
        EXPECT_EQ(run.out, QString());
    }
    QDir files(folder);
    QStringList left = {QFileInfo(first).fileName(), QFileInfo(second).fileName()};
    left.sort();
    EXPECT_EQ(files.entryList(QDir::Files | QDir::System, QDir::Name), left);
    QFile old(first);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("OLD"));
    for (std::size_t i = 0; i < plant.size(); ++i)
        EXPECT_EQ(plant.sim(i).settledTrace(), std::vector<std::string>{}) << i;
}

// Names, ports and stations may hold "%1": each is told as it is.
TEST(CliParallel, APercentSignInANamePortOrStationIsToldAsItIs) {
    Plant plant({{"--set", "9216=17"}, {"--set", "9216=51"}});
    QStringList ports;
    for (std::size_t i = 0; i < plant.size(); ++i) {
        ports << plant.rig.dir.filePath(QStringLiteral("p%1-") + QString::number(i));
        ASSERT_TRUE(QFile::link(plant.port(i), ports.back()));
    }
    const CliRun run =
        plant.rig.run({"--port", ports[0], "--port", ports[1], "--baud", "115200", "--delay", "250",
                       "--folder", plant.rig.folder(), "--fast", "save", "run%1", "--length", "1"});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    static const QRegularExpression time(QStringLiteral(", \\d+\\.\\d s$"));
    QStringList told = lines(run.out);
    for (QString& line : told) {
        EXPECT_TRUE(time.match(line).hasMatch()) << line.toStdString();
        line.remove(time);
    }
    told.sort();
    EXPECT_EQ(
        told,
        (QStringList{ports[0] + QStringLiteral(": saved 1 bytes to ") + plant.rig.folder() +
                         QStringLiteral("run%1-") + fileMark(ports[0]) + QStringLiteral(".plx"),
                     ports[1] + QStringLiteral(": saved 1 bytes to ") + plant.rig.folder() +
                         QStringLiteral("run%1-") + fileMark(ports[1]) + QStringLiteral(".plx")}));

    // A station so named is left out, and said so by its name.
    const QString stations =
        stationsFile(plant.rig, QStringLiteral("[p%1]\nport = ") + plant.port(0) +
                                    QStringLiteral("\n[ok]\nport = ") + plant.port(1) + u'\n');
    const CliRun refused = plant.rig.run({"--station", "p%1,ok", "start"}, {stations});
    EXPECT_EQ(refused.exitCode, 3);
    EXPECT_TRUE(refused.err.contains(QStringLiteral(
        "'p%1' can't be a station's name: give a letter, then letters, digits, '.', '-' or '_' "
        "(64 at most)")))
        << refused.err.toStdString();
    for (std::size_t i = 0; i < plant.size(); ++i) {
        plant.sim(i).settledTrace();
        EXPECT_EQ(sentFrames(plant.sim(i)).size(), 1u) << i; // the save's one byte
    }
}
