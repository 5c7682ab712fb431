/*
 * Runs the simulator under each fault option and checks the replies it shapes on the line. Each
 * parameterized case pairs a request with the expected reply as spaced hex, and an empty reply
 * means silence, which is awaited only for kNoReplyWait. The separate tests cover faults that
 * depend on time, signals or state: the SIGUSR1 toggle of silence, a late reply, a held answer,
 * and hanging up after a count of answered frames.
 */
#include "tests/sim/PtyClient.h"
#include "tests/support/SimProcess.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>

namespace {

using namespace std::chrono_literals;

// In the wire tests this frame is answered A5, the acknowledge that the fault modes replace or
// hold back.
const Bytes kStart = hexBytes("04 00 04 00 00 00 00 FF FF");
const Bytes kStop = hexBytes("03 00 03 00 00 00 00 FF FF");
const Bytes kReadLcd = hexBytes("AC 00 01 00 70 3B 00 FF FF"); // holds 'S'
// The simulator traces these bytes as "bad checksum" and does not answer them, so in DropEvery and
// HangsUp they take a turn on the line without counting as an answered frame.
const Bytes kBadChecksum = hexBytes("05 00 04 00 00 00 00 FF FF");

struct FaultCase {
    const char* name;
    std::vector<std::string> args;
    std::vector<std::pair<Bytes, const char*>> exchanges; // request, reply ("" for none)
};

// Makes gtest show a failing case by its name rather than as a dump of its byte vectors.
void PrintTo(const FaultCase& c, std::ostream* os) {
    *os << c.name;
}

class SimFault : public testing::TestWithParam<FaultCase> {};

TEST_P(SimFault, ShapesReplies) {
    const FaultCase& c = GetParam();
    SimProcess sim(c.args);
    PtyClient line(sim.linkPath());
    int i = 0;
    for (const auto& [request, reply] : c.exchanges) {
        const std::string expected = reply;
        // A reply is read for up to 1000 ms, while a case that expects silence waits only
        // kNoReplyWait.
        const Bytes got = line.exchange(request, expected.empty() ? kNoReplyWait : 1000ms);
        EXPECT_EQ(hexString(got), expected) << "exchange " << i++;
    }
}

// Traces of the counted modes: with --stray-every 2, every second answer gets a 5A appended, so
// each read after a START gives "53 5A". With --drop-every 2, START is answered, the bad checksum
// and then STOP go unanswered, the read is answered and the second START is dropped. The bad
// checksum does not count, so STOP is the second answer and the second START is the fourth.
const FaultCase kFaultCases[] = {
    {"Silent", {"--silent"}, {{kStart, ""}, {kReadLcd, ""}}},
    // Only acknowledges are replaced; data bytes stay true.
    {"WrongReply",
     {"--wrong-reply", "0x5A"},
     {{kStart, "5A"}, {kReadLcd, "53"}, {hexBytes("72 00 15 03 5A 00 00 FF FF"), "5A"}}},
    {"Garbage", {"--garbage", "2"}, {{kStart, "5A 5A A5"}, {kReadLcd, "5A 5A 53"}}},
    {"StrayEvery",
     {"--stray-every", "2"},
     {{kStart, "A5"}, {kReadLcd, "53 5A"}, {kStart, "A5"}, {kReadLcd, "53 5A"}}},
    // Unanswered frames do not count towards the drop.
    {"DropEvery",
     {"--drop-every", "2"},
     {{kStart, "A5"}, {kBadChecksum, ""}, {kStop, ""}, {kReadLcd, "53"}, {kStart, ""}}},
};

// Names each instance after its case, for example Modes/SimFault.Silent.
INSTANTIATE_TEST_SUITE_P(Modes, SimFault, testing::ValuesIn(kFaultCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The unanswered write still takes effect: the read that follows returns 03, where the wire test
// reads 02 before any write.
TEST(SimFaults, SilentControllerStillExecutesAndSignalTogglesIt) {
    SimProcess sim({"--silent"});
    PtyClient line(sim.linkPath());
    EXPECT_TRUE(line.exchange(hexBytes("72 00 15 03 5A 00 00 FF FF"), kNoReplyWait).empty());

    sim.signal(SIGUSR1);
    // A signal arrives asynchronously, so the test waits for the trace note before it relies on
    // the new mode.
    ASSERT_NE(sim.waitForTrace("note silent off"), "");
    EXPECT_EQ(hexString(line.exchange(hexBytes("6E 00 14 00 5A 00 00 FF FF"))), "03");

    sim.signal(SIGUSR1);
    ASSERT_NE(sim.waitForTrace("note silent on"), "");
    EXPECT_TRUE(line.exchange(kStart, kNoReplyWait).empty());
}

// About 100 ms extra plus the roughly 9.4 ms that a 9-byte frame takes at the default 9600 bit/s
// gives the 109 ms lower bound, and the 90 ms receive must stay empty.
TEST(SimFaults, LateReplyComesAfterTheExtraDelay) {
    SimProcess sim({"--late", "100"});
    PtyClient line(sim.linkPath());
    line.send(kStart);
    const auto sent = std::chrono::steady_clock::now();
    EXPECT_TRUE(line.receive(90ms).empty());
    EXPECT_EQ(hexString(line.receive(1000ms)), "A5");
    EXPECT_GE(std::chrono::steady_clock::now() - sent, 109ms);
}

// The held answer is the one a retry finds first; the retry's own comes after it.
TEST(SimFaults, HeldAnswerGoesAheadOfTheNextFramesOwn) {
    // The 50 ms turnaround can spread the held answer and the retry's own answer over two reads,
    // which is why the third exchange may need another receive to collect both bytes.
    SimProcess sim({"--hold-every", "2", "--turnaround-us", "50000"});
    PtyClient line(sim.linkPath());
    EXPECT_EQ(hexString(line.exchange(kStart)), "A5");
    EXPECT_TRUE(line.exchange(kReadLcd, kNoReplyWait).empty());
    Bytes both = line.exchange(kStart);
    if (both.size() < 2) {
        const Bytes rest = line.receive(1000ms);
        both.insert(both.end(), rest.begin(), rest.end());
    }
    EXPECT_EQ(hexString(both), "53 A5");
    // Every second answer: the fourth is held again.
    EXPECT_TRUE(line.exchange(kReadLcd, kNoReplyWait).empty());
}

// The bad-checksum frame goes unanswered and does not count, so the hang-up follows the read's
// answer, which is the second answer given. The simulator must then exit with code 0, remove its
// link, and end its trace with the hang-up note.
TEST(SimFaults, HangsUpAfterAnsweringNFrames) {
    SimProcess sim({"--hangup-after", "2"});
    const std::string link = sim.linkPath();
    PtyClient line(link);
    EXPECT_EQ(hexString(line.exchange(kBadChecksum, kNoReplyWait)), "");
    EXPECT_EQ(hexString(line.exchange(kStart)), "A5");
    EXPECT_EQ(hexString(line.exchange(kReadLcd)), "53");

    EXPECT_TRUE(line.waitForHangup(2s));
    ASSERT_TRUE(sim.waitForExit(3s));
    EXPECT_EQ(sim.exitCode(), 0);
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(link)));
    const auto trace = sim.traceLines();
    ASSERT_FALSE(trace.empty());
    EXPECT_EQ(trace.back(), "note hang-up");
}

} // namespace
