// A station's section, as written, into checked link settings; a wrong entry
// makes the station bad, named by what is wrong.
#include "engine/Stations.h"

#include <gtest/gtest.h>

using engine::ReplyMode;
using engine::Station;
using platform::StationSection;

namespace {
StationSection section(const char* name, QList<std::pair<QString, QString>> entries) {
    return {QString::fromUtf8(name), std::move(entries)};
}
} // namespace

TEST(Stations, AGoodSectionGivesItsSettingsAndTheDefaultsForWhatItLeavesOut) {
    const Station full = engine::readStation(
        section("press3", {{"port", "rfc2217://press3-gateway.plant.example:4001"},
                           {"baud", "115200"},
                           {"delay", "0"},
                           {"fast", "1"},
                           {"note", "east door, by the crane"}}));
    ASSERT_TRUE(full.ok()) << full.problem.toStdString();
    EXPECT_EQ(full.link.port.kind(), platform::PortAddress::Kind::Rfc2217);
    EXPECT_EQ(full.link.port.host(), QStringLiteral("press3-gateway.plant.example"));
    EXPECT_EQ(full.link.port.tcpPort(), 4001);
    EXPECT_EQ(full.link.baud, 115200);
    EXPECT_EQ(full.link.replyDelayMs, 0);
    EXPECT_EQ(full.link.replyMode, ReplyMode::Fast);
    EXPECT_EQ(full.note, QStringLiteral("east door, by the crane"));

    const Station bare = engine::readStation(section("Line_2.a-b", {{"port", "3"}}));
    ASSERT_TRUE(bare.ok()) << bare.problem.toStdString();
    EXPECT_EQ(bare.link.port.kind(), platform::PortAddress::Kind::Number);
    EXPECT_EQ(bare.link.baud, 9600);
    EXPECT_EQ(bare.link.replyDelayMs, 30);
    EXPECT_EQ(bare.link.replyMode, ReplyMode::Fixed);
    EXPECT_TRUE(bare.note.isEmpty());

    const Station off = engine::readStation(
        section("slow", {{"port", "/dev/ttyUSB0"}, {"fast", "no"}, {"delay", "10000"}}));
    ASSERT_TRUE(off.ok()) << off.problem.toStdString();
    EXPECT_EQ(off.link.replyMode, ReplyMode::Fixed);
    EXPECT_EQ(off.link.replyDelayMs, 10000);
}

TEST(Stations, AWrongEntryOrNameMakesTheStationBadSayingWhatIsWrong) {
    const char* const badName = "can't be a station's name: give a letter, then letters, "
                                "digits, '.', '-' or '_' (64 at most)";
    struct Case {
        StationSection section;
        QString problem;
    };
    const Case cases[] = {
        {section("a", {{"port", "rfc2217://gw"}}),
         "port 'rfc2217://gw': no TCP port after the host"},
        {section("a", {{"port", "socket://gw:65536"}}),
         "port 'socket://gw:65536': port 65536 is above 65535"},
        {section("a", {{"port", "0"}}), "port '0': port number 0 names no port: they count from 1"},
        {section("a", {{"port", ""}}), "no port"},
        {section("a", {{"baud", "115200"}}), "no port"},
        {section("a", {}), "no port"},
        {section("a", {{"port", "1"}, {"baud", "19200"}}),
         "baud takes 9600 or 115200, not '19200'"},
        {section("a", {{"port", "1"}, {"baud", "0x2580"}}),
         "baud takes 9600 or 115200, not '0x2580'"},
        {section("a", {{"port", "1"}, {"delay", "10001"}}),
         "delay takes whole milliseconds from 0 to 10000, not '10001'"},
        {section("a", {{"port", "1"}, {"delay", "-1"}}),
         "delay takes whole milliseconds from 0 to 10000, not '-1'"},
        {section("a", {{"port", "1"}, {"delay", "30ms"}}),
         "delay takes whole milliseconds from 0 to 10000, not '30ms'"},
        {section("a", {{"port", "1"}, {"fast", "2"}}), "fast takes 1 or 0 (yes or no), not '2'"},
        {section("a", {{"port", "1"}, {"fast", ""}}), "fast takes 1 or 0 (yes or no), not ''"},
        {section("a", {{"port", "1"}, {"note", "bell\x07"}}), "a control character in the note"},
        // A misspelt key would leave the station at a speed nobody chose.
        {section("a", {{"port", "1"}, {"bod", "115200"}}),
         "unknown key 'bod' (a station takes port, baud, delay, fast and note)"},
        {section("a", {{"port", "1"}, {"Baud", "115200"}}),
         "unknown key 'Baud' (a station takes port, baud, delay, fast and note)"},
        {section("3", {{"port", "1"}}), QStringLiteral("'3' ") + badName},
        {section("a,b", {{"port", "1"}}), QStringLiteral("'a,b' ") + badName},
        {section("a b", {{"port", "1"}}), QStringLiteral("'a b' ") + badName},
        {section("a/b", {{"port", "1"}}), QStringLiteral("'a/b' ") + badName},
        {section("rfc2217://gw:1", {{"port", "1"}}), QStringLiteral("'rfc2217://gw:1' ") + badName},
        {section("", {{"port", "1"}}), QStringLiteral("'' ") + badName},
        {{QString(65, u'a'), {{"port", "1"}}},
         QStringLiteral("'%1' ").arg(QString(65, u'a')) + badName},
    };
    for (const Case& c : cases) {
        const Station station = engine::readStation(c.section);
        EXPECT_FALSE(station.ok()) << c.section.name.toStdString();
        EXPECT_EQ(station.problem, c.problem) << c.section.name.toStdString();
    }
    EXPECT_TRUE(engine::readStation({QString(64, u'a'), {{"port", "1"}}}).ok());
}

TEST(Stations, TheBookKeepsGoodAndBadInNameOrderAndAFileProblemLeavesNone) {
    const engine::StationBook book = engine::readStationBook(
        {QStringLiteral("stations.ini"),
         true,
         {},
         {section("press3", {{"port", "1"}}), section("press1", {{"port", "x"}, {"baud", "1"}}),
          section("press2", {{"port", "2"}})}});
    ASSERT_EQ(book.stations.size(), 3u);
    EXPECT_EQ(book.stations[0].name, QStringLiteral("press1"));
    EXPECT_FALSE(book.stations[0].ok());
    ASSERT_EQ(book.good().size(), 2u);
    EXPECT_EQ(book.good()[0]->name, QStringLiteral("press2"));
    EXPECT_EQ(book.named(QStringLiteral("press3"))->link.port.typed(), QStringLiteral("1"));
    EXPECT_EQ(book.named(QStringLiteral("Press3")), nullptr);

    const engine::StationBook broken =
        engine::readStationBook({QStringLiteral("stations.ini"),
                                 true,
                                 QStringLiteral("it can't be read"),
                                 {section("press3", {{"port", "1"}})}});
    EXPECT_TRUE(broken.stations.empty());
    EXPECT_EQ(broken.problem, QStringLiteral("it can't be read"));
}
