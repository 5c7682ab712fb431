// The command line read against a stations file: which link, or which
// controllers, a command runs on.
#include "cli/Arguments.h"
#include "engine/Stations.h"

#include <gtest/gtest.h>

namespace {

// The ini text is read as the contents of /etc/stations.ini, found and readable, so the error
// texts below name that path and count lines from the start of ini.
engine::StationBook bookOf(const QByteArray& ini) {
    return engine::readStationBook({QStringLiteral("/etc/stations.ini"), true, {}, ini});
}

// press2 comes first in the file. press1 gives neither baud nor delay, and the cases below expect
// it to get 9600 and 30.
const QByteArray pressIni = "[press2]\n"
                            "port = rfc2217://gw2:4001\n"
                            "baud = 115200\n"
                            "delay = 45\n"
                            "[press1]\n"
                            "port = socket://gw1:4001\n"
                            "fast = 1\n";
const engine::StationBook book = bookOf(pressIni + "[old]\nport = 1\nbaud = 19200\n");
const engine::StationBook goodBook = bookOf(pressIni);

cli::CommandLine parse(const QStringList& args, const engine::StationBook& stations = book,
                       const cli::Environment& environment = {}) {
    // The reader lambda hands back a copy of stations on each call; "/p/" is passed as given.
    return cli::parseCommandLine(args, environment, QStringLiteral("/p/"),
                                 [&stations] { return stations; });
}

// port|baud|delay|fast, compared whole.
std::string linkText(const engine::LinkSettings& link) {
    return QStringLiteral("%1|%2|%3|%4")
        .arg(link.port.typed())
        .arg(link.baud)
        .arg(link.replyDelayMs)
        .arg(link.replyMode == engine::ReplyMode::Fast ? "fast" : "fixed")
        .toStdString();
}

std::vector<std::string> targetsText(const cli::Invocation& inv) {
    std::vector<std::string> all;
    // One "name: link" string per target, in the invocation's order, so the tests check the order
    // too.
    for (const cli::Target& target : inv.targets)
        all.push_back(target.station.toStdString() + ": " + linkText(target.link));
    return all;
}

} // namespace

TEST(CliArguments, OneStationIsTheLinkOverTheEnvironmentAndAnOptionBesideItWins) {
    // With a station named, none of these values may show: the expected links carry neither this
    // port nor this baud.
    const cli::Environment environment{QStringLiteral("/dev/ttyUSB9"), QStringLiteral("4800"),
                                       QStringLiteral("x"), QStringLiteral("maybe")};
    const std::pair<QStringList, std::string> cases[] = {
        {{"--station", "press2", "status"}, "rfc2217://gw2:4001|115200|45|fixed"},
        {{"status", "--station=press1"}, "socket://gw1:4001|9600|30|fast"},
        {{"--station", "press2", "--delay", "60", "--fast", "-b", "9600", "status"},
         "rfc2217://gw2:4001|9600|60|fast"},
        {{"--station", "press2", "-p", "/dev/ttyUSB0", "status"}, "/dev/ttyUSB0|115200|45|fixed"},
    };
    // A single station fills invocation.link and leaves targets empty. In the third case the port
    // comes from press2 but delay, reply mode and baud come from the options. In the fourth, -p
    // replaces only the port and press2's 115200 and 45 stay.
    for (const auto& [args, link] : cases) {
        const cli::CommandLine line = parse(args, book, environment);
        ASSERT_EQ(line.action, cli::CommandLine::Action::Run) << line.error.toStdString();
        EXPECT_EQ(linkText(line.invocation.link), link) << args.join(' ').toStdString();
        EXPECT_TRUE(line.invocation.targets.empty());
    }
    // Without a station the environment is read, and refused when wrong.
    EXPECT_EQ(parse({"status"}, book, environment).error,
              QStringLiteral("TAMSEL_BAUD takes 9600 or 115200, not '4800'"));
}

// Options given beside several stations, such as --delay 100 or --baud 115200, apply to every
// target, over both a station's value and the 9600 default. --all-stations is expected to give
// press1 before press2 although the file lists press2 first, while an explicit list keeps its own
// order.
TEST(CliArguments, SeveralStationsAreATargetEachWithTheOptionsGivenBesideThem) {
    const std::pair<QStringList, std::vector<std::string>> cases[] = {
        {{"--station", "press2,press1", "upload", "demo"},
         {"press2: rfc2217://gw2:4001|115200|45|fixed", "press1: socket://gw1:4001|9600|30|fast"}},
        {{"--station", "press1", "--station", "press2", "--delay", "100", "status"},
         {"press1: socket://gw1:4001|9600|100|fast",
          "press2: rfc2217://gw2:4001|115200|100|fixed"}},
        {{"--all-stations", "--baud", "115200", "start"},
         {"press1: socket://gw1:4001|115200|30|fast",
          "press2: rfc2217://gw2:4001|115200|45|fixed"}},
    };
    for (const auto& [args, targets] : cases) {
        const cli::CommandLine line = parse(args, goodBook);
        ASSERT_EQ(line.action, cli::CommandLine::Action::Run) << line.error.toStdString();
        EXPECT_EQ(targetsText(line.invocation), targets) << args.join(' ').toStdString();
        EXPECT_TRUE(line.invocation.link.port.isNone());
    }
}

TEST(CliArguments, AStationThatIsUnknownBadOrAskedWronglyIsRefusedByName) {
    // These books are built directly: none stands for a file that does not exist, unreadable
    // carries a reading error, and empty exists but has no sections.
    const engine::StationBook none{QStringLiteral("/h/.config/tamsel/stations.ini"), false, {}, {}};
    const engine::StationBook unreadable{
        QStringLiteral("/etc/stations.ini"), true, QStringLiteral("it can't be read"), {}};
    const engine::StationBook empty{QStringLiteral("/etc/stations.ini"), true, {}, {}};
    struct Case {
        QStringList args;
        const engine::StationBook* stations;
        QString error;
    };
    // "Press1" is refused although press1 exists, so names match with case. --all-stations stops
    // at old's bad baud although good stations come before it. The --port case uses goodBook so
    // old's error cannot be reported first. A bad --baud beside a station is reported as the
    // option's own error.
    const Case cases[] = {
        {{"--station", "press9", "status"}, &book, "no station 'press9' in /etc/stations.ini"},
        {{"--station", "Press1", "status"}, &book, "no station 'Press1' in /etc/stations.ini"},
        {{"--station", "press1", "status"},
         &none,
         "no station 'press1': there is no stations file /h/.config/tamsel/stations.ini"},
        {{"--station", "old", "status"},
         &book,
         "station 'old' in /etc/stations.ini: line 10: baud takes 9600 or 115200, not '19200'"},
        {{"--all-stations", "status"},
         &book,
         "station 'old' in /etc/stations.ini: line 10: baud takes 9600 or 115200, not '19200'"},
        {{"--all-stations", "status"}, &empty, "--all-stations: no stations in /etc/stations.ini"},
        {{"--station", "press1", "status"},
         &unreadable,
         "the stations file /etc/stations.ini: it can't be read"},
        {{"--station", "press1,press1", "status"}, &book, "station 'press1' is named twice"},
        {{"--station", "press1,", "status"},
         &book,
         "--station 'press1,': a station's name is missing"},
        {{"--station", "", "status"}, &book, "--station '': a station's name is missing"},
        {{"--station", "press1", "--all-stations", "status"},
         &book,
         "--station and --all-stations can't go together"},
        {{"--all-stations", "-p", "1", "status"},
         &goodBook,
         "--port can't go with more than one station"},
        {{"--station", "press1", "--baud", "4800", "status"},
         &book,
         "--baud takes 9600 or 115200, not '4800'"},
    };
    // Every case must end as Error with exactly the given text.
    for (const Case& c : cases) {
        const cli::CommandLine line = parse(c.args, *c.stations);
        EXPECT_EQ(line.action, cli::CommandLine::Action::Error) << c.args.join(' ').toStdString();
        EXPECT_EQ(line.error, c.error) << c.args.join(' ').toStdString();
    }
}

// A broken stations file stops only what names a station: the rest never reads it.
TEST(CliArguments, TheStationsFileIsReadOnlyForALineThatNamesAStation) {
    // Counts calls of the reader. The file it returns has an empty section name, a name with a
    // slash, and press1 twice, so any line that read it for a station would fail.
    int reads = 0;
    const auto read = [&reads] {
        ++reads;
        return bookOf("[]\n[a/]\n[press1]\nport = 1\n[press1]\nport = 2\n");
    };
    const std::pair<QStringList, cli::CommandLine::Action> cases[] = {
        {{"--version"}, cli::CommandLine::Action::Version},
        {{"status", "--help"}, cli::CommandLine::Action::CommandHelp},
        {{"--port", "/dev/ttyUSB0", "status"}, cli::CommandLine::Action::Run},
        {{"-p", "1", "-p", "2", "start"}, cli::CommandLine::Action::Run},
        {{"stations"}, cli::CommandLine::Action::Run},
    };
    // None of these lines names a station, not even the one with two -p options or the stations
    // command, so each must reach its action with reads still 0.
    for (const auto& [args, action] : cases) {
        const cli::CommandLine line = cli::parseCommandLine(args, {}, QStringLiteral("/p/"), read);
        EXPECT_EQ(line.action, action) << args.join(' ').toStdString();
    }
    EXPECT_EQ(reads, 0);
    const cli::CommandLine line =
        cli::parseCommandLine({"--station", "press1", "status"}, {}, QStringLiteral("/p/"), read);
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(line.error.toStdString(),
              "station 'press1' in /etc/stations.ini: line 5: [press1] again, first at line 3; "
              "line 6: 'port' again, first at line 4");
}

// An option goes where its row puts it: a command's own after the command, a
// form's with that form only; on several controllers every command takes --json.
TEST(CliArguments, AnOptionIsRefusedWhereItsCommandOrFormTakesNone) {
    // "param get --file p.json" reports the missing parameter number rather than the --file
    // option. The last three cases refuse a value where none is taken, a missing value at the end
    // of the line, and a count outside its range.
    const std::pair<QStringList, QString> refused[] = {
        {{"-p", "1", "param", "set", "90", "5", "--json"}, "param set takes no option --json"},
        {{"-p", "1", "param", "get", "90", "--file", "p.json"}, "param get takes no option --file"},
        {{"-p", "1", "param", "get", "--file", "p.json"},
         "param needs a parameter number (90..97) or all"},
        {{"-p", "1", "read", "0", "--area", "program"}, "read takes no option --area"},
        {{"-p", "1", "start", "--json"}, "start takes no option --json"},
        {{"--line", "3", "-p", "1", "monitor", "x"}, "--line belongs after the command"},
        {{"-p", "1", "status", "--bogus"}, "unknown option '--bogus'"},
        {{"-p", "1", "start", "--fast=1"}, "--fast takes no value"},
        {{"-p", "1", "status", "--baud"}, "--baud needs a value"},
        {{"-p", "1", "history", "--last", "0"}, "--last 0 is outside 1..1000000"},
    };
    // None of these lines names a station, so book's bad [old] section is never read and cannot
    // decide the error.
    for (const auto& [args, error] : refused)
        EXPECT_EQ(parse(args).error, error) << args.join(' ').toStdString();

    // With two -p options, param set and start take --json although they refuse it on one
    // controller. The third line puts the link options after the command, in the --port=1 and -b
    // forms.
    const QStringList taken[] = {
        {"-p", "1", "-p", "2", "param", "set", "90", "5", "--json"},
        {"-p", "1", "-p", "2", "start", "--json"},
        {"param", "get", "all", "--json", "--port=1", "-b", "115200"},
        {"-p", "1", "upload", "x", "--wide", "--verify", "--json"},
    };
    for (const QStringList& args : taken) {
        const cli::CommandLine line = parse(args);
        EXPECT_EQ(line.action, cli::CommandLine::Action::Run)
            << args.join(' ').toStdString() << ": " << line.error.toStdString();
        // Every accepted line must also turn json on.
        EXPECT_TRUE(line.invocation.json) << args.join(' ').toStdString();
    }
}
