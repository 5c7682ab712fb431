// tamsel-cli with a stations file in its own config folder: a station by name
// on the simulator, the list of stations, and the stations it refuses.
#include "tests/cli/CliRig.h"
#include "tests/support/SimTrace.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// A rig whose config folder holds the stations file `ini`, with {sim} standing
// for the simulator's device.
struct StationsRig {
    // Creates the config folder's tamsel subfolder first, because opening the file for writing
    // does not create missing folders. EXPECT_TRUE does not stop the test, so a failed open shows
    // up later as failures in the runs.
    explicit StationsRig(const QByteArray& ini) {
        QDir().mkpath(config() + QStringLiteral("/tamsel"));
        QFile file(path());
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        // The copy is needed because ini is const and replace() edits in place. Every {sim} is
        // replaced, so all stations naming it share the one simulator device.
        file.write(QByteArray(ini).replace("{sim}", rig.sim.linkPath().c_str()));
    }
    // Lies inside the rig's own dir, so each StationsRig reads only its own stations file.
    QString config() const { return rig.dir.filePath(QStringLiteral("config")); }
    // Must match where the CLI looks: <XDG_CONFIG_HOME>/tamsel/stations.ini, with run() setting
    // that variable to config().
    QString path() const { return config() + QStringLiteral("/tamsel/stations.ini"); }
    // variables is taken by value, so appending XDG_CONFIG_HOME never changes the caller's list.
    // It goes after the caller's entries.
    CliRun run(const QStringList& args, QStringList variables = {}) const {
        return rig.run(args, variables << QStringLiteral("XDG_CONFIG_HOME=") + config());
    }
    // Returns only the trace's first line, trimmed. The tests compare this header and ignore the
    // frames below it.
    QString traceHeader(const QString& trace) const {
        QFile file(trace);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return QString::fromUtf8(file.readLine()).trimmed();
    }

    // This is the only member, and it is fully constructed before the constructor body uses
    // rig.dir and rig.sim.
    CliRig rig;
};

const QByteArray plant = "[press3]\n"
                         "port = {sim}\n"
                         "baud = 115200\n"
                         "delay = 90\n"
                         "fast = 1\n"
                         "note = east door, by the crane\n"
                         "[mill]\n"
                         "port = {sim}\n"
                         "delay = 100\n"
                         "[old]\n"
                         "port = {sim}\n"
                         "baud = 19200\n"
                         "[gw]\n"
                         "port = rfc2217://gw.plant\n";

} // namespace

// Every TAMSEL_ variable is set to something wrong. A passing run therefore shows that --station
// supplies port, baud, delay and fast from the file rather than from the environment. An option
// given on the command line overrides only its own field.
TEST(CliStations, AStationGivesTheWholeLinkOverTheEnvironmentAndAnOptionBesideItWins) {
    StationsRig s(plant);
    const QString trace = s.rig.dir.filePath(QStringLiteral("trace.txt"));
    const QString sim = QString::fromStdString(s.rig.sim.linkPath());
    // Variables that would be refused, or would point elsewhere, if they were read.
    const QStringList environment = {"TAMSEL_PORT=/dev/null/none", "TAMSEL_BAUD=4800",
                                     "TAMSEL_DELAY=fast", "TAMSEL_FAST=0"};
    // --station may stand before or after the command. Case three overrides baud and delay but
    // keeps press3's fast replies; case four turns on fast replies for mill, which has fixed
    // replies in the file.
    const std::pair<QStringList, QString> cases[] = {
        {{"--station", "press3", "start"}, "115200 bit/s, reply delay 90 ms, fast replies"},
        {{"stop", "--station", "mill"}, "9600 bit/s, reply delay 100 ms, fixed replies"},
        {{"--station", "press3", "-b", "9600", "--delay", "100", "stop"},
         "9600 bit/s, reply delay 100 ms, fast replies"},
        {{"--station", "mill", "--fast", "start"}, "9600 bit/s, reply delay 100 ms, fast replies"},
    };
    for (const auto& [args, settings] : cases) {
        // Removing the trace first makes sure the header read below comes from this run, not from
        // the previous case.
        QFile::remove(trace);
        const CliRun run = s.run(QStringList{"--trace", trace} + args, environment);
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        // section(", ", 2) drops the first two comma-separated fields and keeps the rest to the
        // end. For press3 that rest is "port <sim>, 115200 bit/s, reply delay 90 ms, fast
        // replies".
        EXPECT_EQ(s.traceHeader(trace).section(QStringLiteral(", "), 2),
                  "port " + sim + ", " + settings);
    }
    // One frame per case in case order: start, stop, stop, start. Each is answered with A5.
    EXPECT_EQ(sentFrames(s.rig.sim),
              (std::vector<std::string>{
                  "04 00 04 00 00 00 00 FF FF -> A5", "03 00 03 00 00 00 00 FF FF -> A5",
                  "03 00 03 00 00 00 00 FF FF -> A5", "04 00 04 00 00 00 00 FF FF -> A5"}));
}

// Each refusal exits 3 and prints nothing on standard output. The message names the station, the
// file and the offending line.
TEST(CliStations, AnUnknownOrBadStationIsRefusedByNameWithNothingSent) {
    StationsRig s(plant);
    const QString file = s.path();
    // old and gw are both bad, yet --all-stations reports only gw, the bad station that comes
    // first by name.
    const std::pair<QStringList, QString> cases[] = {
        {{"--station", "press9", "start"}, "no station 'press9' in " + file},
        {{"--station", "old", "start"},
         "station 'old' in " + file + ": line 12: baud takes 9600 or 115200, not '19200'"},
        {{"--station", "gw", "start"},
         "station 'gw' in " + file +
             ": line 14: port 'rfc2217://gw.plant': no TCP port after the host"},
        {{"--all-stations", "start"},
         "station 'gw' in " + file +
             ": line 14: port 'rfc2217://gw.plant': no TCP port after the host"},
    };
    for (const auto& [args, why] : cases) {
        const CliRun run = s.run(args);
        EXPECT_EQ(run.exitCode, 3) << args.join(' ').toStdString();
        // Every message ends with a hint that names the command given, here start.
        EXPECT_EQ(run.err, "tamsel-cli: " + why + " (try tamsel-cli start --help)\n");
        EXPECT_TRUE(run.out.isEmpty());
    }
    // This folder is never created, so no stations file exists under it.
    const QString elsewhere = s.rig.dir.filePath(QStringLiteral("elsewhere"));
    // Calls rig.run directly rather than s.run, so XDG_CONFIG_HOME points only at the empty
    // folder.
    const CliRun none = s.rig.run({"--station", "press3", "start"},
                                  {QStringLiteral("XDG_CONFIG_HOME=") + elsewhere});
    EXPECT_EQ(none.exitCode, 3);
    EXPECT_EQ(none.err, "tamsel-cli: no station 'press3': there is no stations file " + elsewhere +
                            "/tamsel/stations.ini (try tamsel-cli start --help)\n");
    // Checked once after all the refused runs: none of them put a frame on the line.
    EXPECT_TRUE(s.rig.settledTrace().empty());
}

TEST(CliStations, TheListHasTheGoodStationsAndNamesTheBad) {
    StationsRig s(plant);
    const QString sim = QString::fromStdString(s.rig.sim.linkPath());
    const QString file = s.path();
    // Exit 3 because old and gw are bad, even though the good stations are still listed.
    const CliRun list = s.run({"stations"});
    EXPECT_EQ(list.exitCode, 3);
    // Columns are name, port, baud, delay, fast and note, padded to the widest entry. A missing
    // note prints as "-", and rows are sorted by name.
    EXPECT_EQ(list.out.toStdString(), ("mill    " + sim + "  9600    100  no   -\n" + "press3  " +
                                       sim + "  115200  90   yes  east door, by the crane\n")
                                          .toStdString());
    // Each left-out station is one sentence on standard error, also sorted by name: gw before old.
    EXPECT_EQ(list.err.toStdString(),
              ("Station gw in " + file +
               " is left out: line 14: port 'rfc2217://gw.plant': no TCP port after the host.\n"
               "Station old in " +
               file + " is left out: line 12: baud takes 9600 or 115200, not '19200'.\n")
                  .toStdString());

    // The JSON form carries the good and bad stations in one object. Its "error" is "bad input"
    // with exit 3, and standard error stays empty.
    const CliRun json = s.run({"stations", "--json"});
    EXPECT_EQ(json.exitCode, 3);
    EXPECT_EQ(json.out.toStdString(),
              (R"({"file": ")" + file + R"(", "found": true, "problem": null, "stations": [)" +
               R"({"name": "mill", "port": ")" + sim +
               R"(", "baud": 9600, "delay": 100, "fast": false, "note": null}, )" +
               R"({"name": "press3", "port": ")" + sim +
               R"(", "baud": 115200, "delay": 90, "fast": true, )" +
               R"("note": "east door, by the crane"}], "bad": [)" +
               R"({"name": "gw", "problem": "line 14: port 'rfc2217://gw.plant': no TCP port )" +
               R"(after the host"}, {"name": "old", "problem": "line 12: baud takes 9600 or )" +
               R"(115200, not )" + R"('19200'"}], "error": "bad input"})" + "\n")
                  .toStdString());
    EXPECT_TRUE(json.err.isEmpty()) << json.err.toStdString();

    // Good ones alone: done. No file: no stations, and said so.
    StationsRig good("[b]\nport = 2\n[a]\nport = socket://127.0.0.1:4001\n");
    // Only good stations, so exit 0. a sorts before b, and the port column is padded to the socket
    // URL's width. Unset fields show the defaults: 9600 bit/s, 30 ms and fixed replies.
    const CliRun both = good.run({"stations"});
    EXPECT_EQ(both.exitCode, 0) << both.err.toStdString();
    EXPECT_EQ(both.out, "a  socket://127.0.0.1:4001  9600  30  no  -\n"
                        "b  2                        9600  30  no  -\n");
    // With the file gone, the JSON reports found false and an empty list. This is not an error, so
    // the exit code is 0.
    QFile::remove(good.path());
    const CliRun nothing = good.run({"stations", "--json"});
    EXPECT_EQ(nothing.exitCode, 0);
    EXPECT_EQ(nothing.out, R"({"file": ")" + good.path() +
                               R"(", "found": false, "problem": null, "stations": [], "bad": [], )"
                               R"("error": null})"
                               "\n");
}

// Names that once crashed every command, and a station written twice: what
// names no station runs, what names one is refused with the lines at fault.
TEST(CliStations, ABrokenFileStopsOnlyWhatNamesAStationAndIsToldLineByLine) {
    // File lines: 1 "[]", 2 "[/]", 3 "[a/]", 4 and 6 "[press3]", 5 and 7 "port".
    StationsRig s("[]\n[/]\n[a/]\n[press3]\nport = {sim}\n[press3]\nport = {sim}\n");
    const QString file = s.path();
    // Commands that name no station must not read the broken file. Both --version and a start with
    // its port given directly succeed.
    const CliRun version = s.run({"--version"});
    EXPECT_EQ(version.exitCode, 0) << version.err.toStdString();
    EXPECT_TRUE(version.out.startsWith(QStringLiteral("tamsel-cli "))) << version.out.toStdString();
    const CliRun start = s.run(s.rig.onTheSimulator({"start"}));
    EXPECT_EQ(start.exitCode, 0) << start.err.toStdString();
    EXPECT_EQ(sentFrames(s.rig.sim), std::vector<std::string>{"04 00 04 00 00 00 00 FF FF -> A5"});

    // Both duplicate problems of the one station are joined by "; " in a single message.
    const CliRun named = s.run({"--station", "press3", "stop"});
    EXPECT_EQ(named.exitCode, 3);
    EXPECT_EQ(named.err.toStdString(),
              ("tamsel-cli: station 'press3' in " + file +
               ": line 6: [press3] again, first at line 4; line 7: 'port' again, first at line 5 "
               "(try tamsel-cli stop --help)\n")
                  .toStdString());
    // The same name rule is reported for each of the three bad section names, each followed by its
    // own "no port".
    const QString badName = QStringLiteral(" can't be a station's name: give a letter, then "
                                           "letters, digits, '.', '-' or '_' (64 at most); ");
    // No station survives, so standard output is empty and the exit code is 3.
    const CliRun list = s.run({"stations"});
    EXPECT_EQ(list.exitCode, 3);
    EXPECT_TRUE(list.out.isEmpty()) << list.out.toStdString();
    EXPECT_EQ(list.err.toStdString(),
              ("Station  in " + file + " is left out: line 1: ''" + badName +
               "line 1: no port.\nStation / in " + file + " is left out: line 2: '/'" + badName +
               "line 2: no port.\nStation a/ in " + file + " is left out: line 3: 'a/'" + badName +
               "line 3: no port.\nStation press3 in " + file +
               " is left out: line 6: [press3] again, first at line 4; line 7: 'port' again, "
               "first at line 5.\n")
                  .toStdString());

    // A line of no station's: the file can't be used at all.
    StationsRig outside("port = {sim}\n[press3]\nport = {sim}\n");
    const CliRun all = outside.run({"--all-stations", "stop"});
    EXPECT_EQ(all.exitCode, 3);
    EXPECT_EQ(all.err, "tamsel-cli: the stations file " + outside.path() +
                           ": line 1: key = value before the first [station] section (try "
                           "tamsel-cli stop --help)\n");
    const CliRun told = outside.run({"stations"});
    EXPECT_EQ(told.exitCode, 3);
    EXPECT_EQ(told.err, "The stations file " + outside.path() +
                            " can't be used: line 1: key = value before the first [station] "
                            "section.\n");
    // Giving the port directly still works with the unusable file in place.
    EXPECT_EQ(outside.run(outside.rig.onTheSimulator({"stop"})).exitCode, 0);
    EXPECT_EQ(sentFrames(outside.rig.sim),
              std::vector<std::string>{"03 00 03 00 00 00 00 FF FF -> A5"});
}
