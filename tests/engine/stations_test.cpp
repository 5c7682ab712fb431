// The stations file's text, read line by line, into checked stations: every
// wrong line named by its number, nothing merged, nothing doubtful kept.
#include "engine/Stations.h"

#include <gtest/gtest.h>

using engine::ReplyMode;
using engine::Station;

namespace {

// Wraps the text as a file given with its second field true and no read error in the third; the
// last book test shows what a read error or a false second field does instead.
engine::StationBook bookOf(const QByteArray& ini) {
    return engine::readStationBook({QStringLiteral("stations.ini"), true, {}, ini});
}

// The file's one station.
Station stationOf(const QByteArray& ini) {
    const engine::StationBook book = bookOf(ini);
    // A problem here would belong to the whole file and leave no stations, so a test of one
    // station's rules demands an empty one first.
    EXPECT_TRUE(book.problem.isEmpty()) << book.problem.toStdString();
    EXPECT_EQ(book.stations.size(), 1u) << ini.toStdString();
    // A default Station is handed back when the count check failed, so the caller's own checks
    // report the failure instead of front() running on an empty vector.
    return book.stations.empty() ? Station{} : book.stations.front();
}

// Every bad section name's problem ends with this text, and the cases below put "line N: 'name' "
// in front of it; a 64-letter name passes while 65 letters fail.
const QString badName = QStringLiteral("can't be a station's name: give a letter, then letters, "
                                       "digits, '.', '-' or '_' (64 at most)");

} // namespace

// Only the raw reading is checked here: a leading UTF-8 byte order mark is dropped, CRLF and LF
// both end a line, comment and blank lines still count toward line numbers, and keys and values
// lose the spaces and tabs around them.
TEST(Stations, TheTextIsReadInFileOrderWithLineNumbersAndValuesAsWritten) {
    const engine::IniText text = engine::readIniText("\xEF\xBB\xBF; the plant\r\n"
                                                     "# line 3\r\n"
                                                     "[press3]\r\n"
                                                     "  port\t=  rfc2217://gw:4001 \r\n"
                                                     "note = east door; by the #2 crane, \"A\"\n"
                                                     "\n"
                                                     "   ; a comment under it\n"
                                                     "[General]\n"
                                                     "empty =\n");
    EXPECT_TRUE(text.problems.isEmpty());
    ASSERT_EQ(text.sections.size(), 2);
    EXPECT_EQ(text.sections[0].name, QStringLiteral("press3"));
    EXPECT_EQ(text.sections[0].line, 3);
    ASSERT_EQ(text.sections[0].entries.size(), 2);
    EXPECT_EQ(text.sections[0].entries[0].line, 4);
    EXPECT_EQ(text.sections[0].entries[0].key, QStringLiteral("port"));
    EXPECT_EQ(text.sections[0].entries[0].value, QStringLiteral("rfc2217://gw:4001"));
    EXPECT_EQ(text.sections[0].entries[1].line, 5);
    // ';' and '#' start a comment only at a line's start; quotes are the note's own.
    EXPECT_EQ(text.sections[0].entries[1].value,
              QStringLiteral("east door; by the #2 crane, \"A\""));
    // [General] is a station like any other.
    EXPECT_EQ(text.sections[1].name, QStringLiteral("General"));
    EXPECT_EQ(text.sections[1].line, 8);
    ASSERT_EQ(text.sections[1].entries.size(), 1);
    // A key with nothing after '=' is kept with an empty value, and judging it is left to the
    // station rules, where an empty port or fast is a problem.
    EXPECT_EQ(text.sections[1].entries[0].value, QString());
}

TEST(Stations, AGoodSectionGivesItsSettingsAndTheDefaultsForWhatItLeavesOut) {
    const Station full = stationOf("[press3]\n"
                                   "port = rfc2217://press3-gateway.plant.example:4001\n"
                                   "baud = 115200\n"
                                   "delay = 0\n"
                                   "fast = 1\n"
                                   "note = east door; by the crane\n");
    ASSERT_TRUE(full.ok()) << full.problem.toStdString();
    EXPECT_EQ(full.name, QStringLiteral("press3"));
    EXPECT_EQ(full.link.port.kind(), platform::PortAddress::Kind::Rfc2217);
    EXPECT_EQ(full.link.port.host(), QStringLiteral("press3-gateway.plant.example"));
    EXPECT_EQ(full.link.port.tcpPort(), 4001);
    EXPECT_EQ(full.link.baud, 115200);
    // Zero is the low end of delay's 0 to 10000 range and is taken as given, not replaced by the
    // default.
    EXPECT_EQ(full.link.replyDelayMs, 0);
    EXPECT_EQ(full.link.replyMode, ReplyMode::Fast);
    EXPECT_EQ(full.note, QStringLiteral("east door; by the crane"));

    // The name uses every kind of character a name may hold after its first letter; with only a
    // port given, the defaults are 9600 baud, a 30 ms delay, fixed replies and no note.
    const Station bare = stationOf("[Line_2.a-b]\nport = 3\n");
    ASSERT_TRUE(bare.ok()) << bare.problem.toStdString();
    EXPECT_EQ(bare.link.port.kind(), platform::PortAddress::Kind::Number);
    EXPECT_EQ(bare.link.baud, 9600);
    EXPECT_EQ(bare.link.replyDelayMs, 30);
    EXPECT_EQ(bare.link.replyMode, ReplyMode::Fixed);
    EXPECT_TRUE(bare.note.isEmpty());

    // 'no' is taken for fast alongside 0, and 10000 is the inclusive top of the delay range, since
    // 10001 fails below.
    const Station off = stationOf("[slow]\nport = /dev/ttyUSB0\nfast = no\ndelay = 10000\n");
    ASSERT_TRUE(off.ok()) << off.problem.toStdString();
    EXPECT_EQ(off.link.replyMode, ReplyMode::Fixed);
    EXPECT_EQ(off.link.replyDelayMs, 10000);

    EXPECT_TRUE(stationOf("[" + QByteArray(64, 'a') + "]\nport = 1\n").ok());
}

TEST(Stations, AWrongLineMakesItsStationBadSayingEveryProblemWithItsLine) {
    // Each expected problem is 'line N: ' plus one message, with several joined by '; ' in line
    // order. Values are quoted as written, so '0x2580' is not read as hex. A missing port is
    // charged to the header's line. A tab in a note is named as such, while other control
    // characters are named by their code point.
    const std::pair<QByteArray, QString> cases[] = {
        {"[a]\nport = rfc2217://gw\n", "line 2: port 'rfc2217://gw': no TCP port after the host"},
        {"[a]\nport = socket://gw:65536\n",
         "line 2: port 'socket://gw:65536': port 65536 is above 65535"},
        {"[a]\nport = 0\n", "line 2: port '0': port number 0 names no port: they count from 1"},
        {"[a]\nport =\n", "line 2: no port"},
        {"[a]\nbaud = 115200\n", "line 1: no port"},
        {"[a]\n", "line 1: no port"},
        {"[a]\nport = 1\nbaud = 19200\n", "line 3: baud takes 9600 or 115200, not '19200'"},
        {"[a]\nport = 1\nbaud = 0x2580\n", "line 3: baud takes 9600 or 115200, not '0x2580'"},
        {"[a]\nport = 1\ndelay = 10001\n",
         "line 3: delay takes whole milliseconds from 0 to 10000, not '10001'"},
        {"[a]\nport = 1\ndelay = -1\n",
         "line 3: delay takes whole milliseconds from 0 to 10000, not '-1'"},
        {"[a]\nport = 1\ndelay = 30ms\n",
         "line 3: delay takes whole milliseconds from 0 to 10000, not '30ms'"},
        {"[a]\nport = 1\nfast = 2\n", "line 3: fast takes 1 or 0 (yes or no), not '2'"},
        {"[a]\nport = 1\nfast =\n", "line 3: fast takes 1 or 0 (yes or no), not ''"},
        {"[a]\nport = 1\nnote = bell\x07\n", "line 3: a control character (U+0007)"},
        {"[a]\nport = 1\nnote = a\tb\n", "line 3: a control character in the note"},
        // Turns the rest of a terminal line around: "gnp.trop" for "port.png".
        {"[a]\nport = 1\nnote = east\xE2\x80\xAE door\n", "line 3: a control character (U+202E)"},
        {"[a]\nport = /dev/tty\xE2\x81\xA6USB0\n", "line 2: a control character (U+2066)"},
        {"[a]\nport = 1\nnote = caf\xE9\n", "line 3: not UTF-8 text"},
        // A misspelt key would leave the station at a speed nobody chose.
        {"[a]\nport = 1\nbod = 115200\n",
         "line 3: unknown key 'bod' (a station takes port, baud, delay, fast and note)"},
        {"[a]\nport = 1\nBaud = 115200\n",
         "line 3: unknown key 'Baud' (a station takes port, baud, delay, fast and note)"},
        {"[a]\nport = 1\nfast\n", "line 3: neither a [station] header nor key = value"},
        {"[a]\nport = 1\n= 2\n", "line 3: no key before '='"},
        // Given twice: which was meant is not known, so neither is taken.
        {"[a]\nport = 1\nbaud = 9600\nport = 2\n", "line 4: 'port' again, first at line 2"},
        {"[a]\nport = 1\n\n[a]\nbaud = 115200\n", "line 4: [a] again, first at line 1"},
        {"[a]\nport = 1\n[a]\nport = 2\n",
         "line 3: [a] again, first at line 1; line 4: 'port' again, first at line 2"},
        {"[a b]\nbaud = 1\nbod = 2\n",
         "line 1: 'a b' " + badName +
             "; line 1: no port; line 2: baud takes 9600 or 115200, not '1'; line 3: unknown "
             "key 'bod' (a station takes port, baud, delay, fast and note)"},
        {"[]\nport = 1\n", "line 1: '' " + badName},
        {"[/]\nport = 1\n", "line 1: '/' " + badName},
        {"[a/]\nport = 1\n", "line 1: 'a/' " + badName},
        {"[a/b]\nport = 1\n", "line 1: 'a/b' " + badName},
        {"[%General]\nport = 1\n", "line 1: '%General' " + badName},
        {"[odd%20name]\nport = 1\n", "line 1: 'odd%20name' " + badName},
        {"[3]\nport = 1\n", "line 1: '3' " + badName},
        {"[a,b]\nport = 1\n", "line 1: 'a,b' " + badName},
        {"[ a ]\nport = 1\n", "line 1: ' a ' " + badName},
        {"[rfc2217://gw:1]\nport = 1\n", "line 1: 'rfc2217://gw:1' " + badName},
        {"[" + QByteArray(65, 'a') + "]\nport = 1\n",
         QStringLiteral("line 1: '%1' ").arg(QString(65, u'a')) + badName},
    };
    for (const auto& [ini, problem] : cases) {
        // stationOf also demands no file problem and exactly one station, so every case here, even
        // a repeated [a] section, stays a problem of one station and not of the file.
        const Station station = stationOf(ini);
        EXPECT_FALSE(station.ok()) << ini.toStdString();
        EXPECT_EQ(station.problem, problem) << ini.toStdString();
    }
}

TEST(Stations, ALineThatBelongsToNoStationMakesTheWholeFileBadAndLeavesNoStations) {
    const std::pair<QByteArray, QString> cases[] = {
        {"port = 1\n[a]\nport = 2\n", "line 1: key = value before the first [station] section"},
        {"; the plant\nplant 3\n[a]\nport = 2\n",
         "line 2: neither a [station] header nor key = value"},
        {"[a\nport = 1\n[b]\nport = 2\n", "line 1: a [station] header without its ']' at the end"},
        {"[b]\nport = 2\n[a] ; the mill\nport = 1\n",
         "line 3: a [station] header without its ']' at the end"},
        {"[a\xE2\x80\xAE]\nport = 1\n",
         "line 1: a control character (U+202E) in a [station] header"},
        {"[a\x1B[2J]\nport = 1\n", "line 1: a control character (U+001B) in a [station] header"},
        {"[caf\xE9]\nport = 1\n", "line 1: not UTF-8 text in a [station] header"},
        {"\xEF\xBB\xBF\xEF\xBB\xBF[a]\nport = 1\n",
         "line 1: a control character (U+FEFF); line 2: key = value before the first [station] "
         "section"},
        {"x\n=\n[a]\nport = 1\n[b\nport = 2\n[c]\nport = 3\nbaud = 1\n",
         "line 1: neither a [station] header nor key = value; line 2: key = value before the "
         "first [station] section; line 5: a [station] header without its ']' at the end"},
        {QByteArray("x\n").repeated(12),
         "line 1: neither a [station] header nor key = value; line 2: neither a [station] "
         "header nor key = value; line 3: neither a [station] header nor key = value; line 4: "
         "neither a [station] header nor key = value; line 5: neither a [station] header nor "
         "key = value; line 6: neither a [station] header nor key = value; line 7: neither a "
         "[station] header nor key = value; line 8: neither a [station] header nor key = "
         "value; line 9: neither a [station] header nor key = value; line 10: neither a "
         "[station] header nor key = value; and 2 more"},
    };
    for (const auto& [ini, problem] : cases) {
        const engine::StationBook book = bookOf(ini);
        EXPECT_EQ(book.problem, problem) << ini.toStdString();
        // A single file-level problem drops every station, including good ones that come after it.
        EXPECT_TRUE(book.stations.empty()) << ini.toStdString();
    }
}

TEST(Stations, TheBookKeepsGoodAndBadInNameOrderAndAFileProblemLeavesNone) {
    // press1 carries baud = 1, which the cases above reject, so it is kept but not ok; stations
    // come back sorted by name whatever the file order.
    const engine::StationBook book =
        bookOf("[press3]\nport = 1\n[press1]\nport = x\nbaud = 1\n[press2]\nport = 2\n");
    ASSERT_EQ(book.stations.size(), 3u);
    EXPECT_EQ(book.stations[0].name, QStringLiteral("press1"));
    EXPECT_FALSE(book.stations[0].ok());
    // good() gives pointers to the ok stations only, still in name order: press2, then press3.
    ASSERT_EQ(book.good().size(), 2u);
    EXPECT_EQ(book.good()[0]->name, QStringLiteral("press2"));
    // named() matches the exact name, case included, and returns null when nothing matches;
    // typed() gives the port as it was written.
    EXPECT_EQ(book.named(QStringLiteral("press3"))->link.port.typed(), QStringLiteral("1"));
    EXPECT_EQ(book.named(QStringLiteral("Press3")), nullptr);

    // A read error in the third field becomes the book's problem, and the text given alongside it
    // is not turned into stations.
    const engine::StationBook broken =
        engine::readStationBook({QStringLiteral("stations.ini"), true,
                                 QStringLiteral("it can't be read"), "[a]\nport=1\n"});
    EXPECT_TRUE(broken.stations.empty());
    EXPECT_EQ(broken.problem, QStringLiteral("it can't be read"));

    // With the second field false and no text, the book is empty and carries no problem.
    const engine::StationBook none =
        engine::readStationBook({QStringLiteral("stations.ini"), false, {}, {}});
    EXPECT_TRUE(none.problem.isEmpty());
    EXPECT_TRUE(none.stations.empty());
}

// Sections are found by a hash and each line is looked at once, so the work
// grows with the file: a file at the size bound of empty sections, or of one
// section repeated, is read whole, with every problem counted.
TEST(Stations, AFileOfManySectionsIsReadWhole) {
    QByteArray many;
    for (int i = 0; i < 30000; ++i)
        many += "[s" + QByteArray::number(i) + "]\n";
    const engine::StationBook book = bookOf(many);
    ASSERT_EQ(book.stations.size(), 30000u);
    EXPECT_EQ(book.named(QStringLiteral("s29999"))->problem, QStringLiteral("line 30000: no port"));

    const engine::StationBook again =
        bookOf("[a]\nport = 1\n" + QByteArray("[a]\n").repeated(30000));
    ASSERT_EQ(again.stations.size(), 1u);
    EXPECT_TRUE(again.stations[0].problem.startsWith(
        QStringLiteral("line 3: [a] again, first at line 1; line 4: [a] again")));
    EXPECT_TRUE(again.stations[0].problem.endsWith(QStringLiteral("; and 29990 more")));
}
