// The history's line: what it holds and how it reads back.
#include "engine/History.h"
#include "engine/Outcome.h"

#include <gtest/gtest.h>

using namespace engine;

// An entry becomes one JSON line, keys in a fixed order, ending in a newline. Quotes inside the
// file name are escaped. Parsing the line without its newline (chopped(1)) gives back an equal
// entry. sha256Hex("abc") must give the standard SHA-256 digest of "abc".
TEST(History, AnEntryIsOneJsonLineInAFixedOrderAndReadsBackTheSame) {
    HistoryEntry upload{.time = "2026-05-04T10:15:30.125+02:00",
                        .face = "cli",
                        .port = "3",
                        .portResolved = "/dev/ttyS2 (port 3)",
                        .command = "upload",
                        .area = "program",
                        .file = "/home/ana/nordak/press \"3\".plx",
                        .sha256 = sha256Hex("abc"),
                        .bytes = 1204,
                        .result = "doubtful replies",
                        .doubtful = 2,
                        .station = "press3"};
    const QByteArray line = historyLine(upload);
    EXPECT_EQ(line,
              R"({"time": "2026-05-04T10:15:30.125+02:00", "face": "cli", "port": "3", )"
              R"x("portResolved": "/dev/ttyS2 (port 3)", "command": "upload", "area": "program", )x"
              R"("file": "/home/ana/nordak/press \"3\".plx", )"
              R"("sha256": "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad", )"
              R"("bytes": 1204, "result": "doubtful replies", "doubtful": 2, "station": "press3", )"
              R"("parameter": null, "value": null, "operand": null, "address": null, )"
              R"("oldValue": null, "newValue": null, "readBack": null})"
              "\n");
    EXPECT_EQ(parseHistoryLine(line.chopped(1)), upload);

    // What does not apply is null, and still reads back.
    const HistoryEntry start{.time = "2026-05-04T10:16:00.000+02:00",
                             .face = "window",
                             .port = "rfc2217://[::1]:4001",
                             .portResolved = "rfc2217://[::1]:4001",
                             .command = "start",
                             .result = "ok"};
    // Unset text and count fields print as null, but doubtful prints 0, so the entry still
    // round-trips.
    EXPECT_EQ(historyLine(start),
              R"({"time": "2026-05-04T10:16:00.000+02:00", "face": "window", )"
              R"("port": "rfc2217://[::1]:4001", "portResolved": "rfc2217://[::1]:4001", )"
              R"("command": "start", "area": null, "file": null, "sha256": null, )"
              R"("bytes": null, "result": "ok", "doubtful": 0, "station": null, )"
              R"("parameter": null, "value": null, "operand": null, "address": null, )"
              R"("oldValue": null, "newValue": null, "readBack": null})"
              "\n");
    EXPECT_EQ(parseHistoryLine(historyLine(start)), start);

    // A parameter written names its number and value.
    const HistoryEntry param{.time = "2026-05-04T10:17:00.000+02:00",
                             .command = "param set",
                             .result = "ok",
                             .parameter = 96,
                             .value = 0};
    // The parameter number and its value sit next to each other in the line.
    EXPECT_TRUE(historyLine(param).contains(R"("parameter": 96, "value": 0, )"));
    EXPECT_EQ(parseHistoryLine(historyLine(param)), param);
    // A number no write of ours could have is none.
    EXPECT_EQ(parseHistoryLine(R"({"time": "t", "command": "stop", "parameter": 300})")->parameter,
              std::nullopt);
}

TEST(History, ALineThatIsNoEntryIsRefused) {
    const QByteArray whole =
        historyLine({.time = "2026-05-04T10:16:00.000+02:00", .command = "stop", .result = "ok"});
    // The cases are: empty, not JSON, a cut line, an array, no time, no command, a non-string
    // time, and a command longer than longestHistoryLine. Then come bytes counts that are huge,
    // negative, fractional, or above 2^53, where a double no longer holds every integer.
    const QByteArray cases[] = {
        "",
        "garbage",
        whole.left(whole.size() / 2), // a line cut short
        R"(["time", "command"])",
        R"({"command": "stop"})",
        R"({"time": "2026-05-04T10:16:00.000+02:00"})",
        R"({"time": 7, "command": "stop"})",
        "{\"time\": \"t\", \"command\": \"" + QByteArray(longestHistoryLine, 'x') + "\"}",
        // Counts no command could have made, not to be turned into a number.
        R"({"time": "t", "command": "save", "bytes": 1e300})",
        R"({"time": "t", "command": "save", "bytes": -1e300})",
        R"({"time": "t", "command": "save", "bytes": -1})",
        R"({"time": "t", "command": "save", "bytes": 1.5})",
        R"({"time": "t", "command": "save", "bytes": 9007199254740993e3})",
    };
    for (const QByteArray& line : cases)
        EXPECT_FALSE(parseHistoryLine(line)) << line.left(80).toStdString();
    // The whole line still parses, and 65536 bytes is accepted as a count.
    EXPECT_TRUE(parseHistoryLine(whole));
    const auto largest = parseHistoryLine(R"({"time": "t", "command": "save", "bytes": 65536})");
    ASSERT_TRUE(largest);
    EXPECT_EQ(largest->bytes, 65536);
}

// A non-Ok status gives its own word. Otherwise any doubtful reply gives "doubtful replies", even
// when the second argument says the result differs. Next comes "differs", then "ok".
TEST(History, TheResultIsTheScriptsErrorWordElseDiffersElseOk) {
    EXPECT_EQ(resultWord(LinkOutcome{}), "ok");
    EXPECT_EQ(resultWord(LinkOutcome{}, true), "differs");
    EXPECT_EQ(resultWord(LinkOutcome{ExchangeStatus::Ok, 1, 0}, true), "doubtful replies");
    EXPECT_EQ(resultWord(LinkOutcome{ExchangeStatus::PortLost, 1, 0}), "port lost");
    EXPECT_EQ(resultWord(LinkOutcome{ExchangeStatus::Closed, 0, 0}), "no port");
    EXPECT_EQ(resultWord(LinkOutcome{ExchangeStatus::Interrupted, 0, 0}), "interrupted");
}
