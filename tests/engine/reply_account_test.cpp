// Every frame owes at most one answer. A retried frame's first attempt may be
// answered after the retry went out; that answer must never be taken as the next
// frame's value.
#include "engine/Link.h"
#include "platform/TraceFile.h"
#include "tests/support/FakePort.h"
#include "tests/support/LinkSetup.h"
#include "tests/support/RecordingLinkListener.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

const QByteArray burst = hex("08 02 0A FF FF");
const QByteArray read2200 = hex("23 00 01 00 00 22 00 FF FF");
const QByteArray read2201 = hex("24 00 01 00 01 22 00 FF FF");

struct TraceLines : platform::LineSink {
    void writeLine(const QString& line) override { entries << line.mid(9); }
    QStringList entries;
};

struct AccountFixture : ::testing::TestWithParam<ReplyMode> {
    FakePort port;
    FakeSleeper sleeper{&port};
    RecordingLinkListener listener;
    Link link{port, sleeper};
    TraceLines trace;

    void SetUp() override {
        link.setListener(&listener);
        setReplyDelay(link, 30);
        setReplyMode(link, GetParam());
        link.setTrace(&trace);
        ASSERT_TRUE(openLink(link, QStringLiteral("/dev/plc"), 9600).ok());
    }
    void TearDown() override { link.setTrace(nullptr); }
    // The first attempt goes unanswered in its wait; its answer comes just after
    // the retry went out, and the retry's own (`owed`) comes after that.
    void answerTheFirstAttemptLate(const QByteArray& first, const QByteArray& owed) {
        port.script.push_back({});
        port.script.push_back(first);
        port.onRead = [this, first, owed](const QByteArray& taken) {
            if (!taken.startsWith(first)) return;
            port.inFlight(owed);
            port.onRead = nullptr;
        };
    }
};

std::string modeName(const ::testing::TestParamInfo<ReplyMode>& info) {
    return info.param == ReplyMode::Fast ? "fast" : "fixed";
}

} // namespace

TEST_P(AccountFixture, ARetriedReadsOwedAnswerIsSettledAndTheNextReadGetsItsOwnValue) {
    answerTheFirstAttemptLate(hex("E5"), hex("E5"));
    port.script.push_back(hex("E6"));
    const auto command = link.beginCommand();
    const Exchange first = link.readByte(0x2200);
    const Exchange second = link.readByte(0x2201);
    EXPECT_EQ(first.reply, 0xE5);
    EXPECT_EQ(second.reply, 0xE6) << "not the first read's owed answer";
    EXPECT_EQ(second.attempts, 1);
    EXPECT_EQ(command.doubtfulReplies(), 0) << trace.entries.join(u'\n').toStdString();
    EXPECT_EQ(port.wire, read2200 + burst + read2200 + read2201);
    EXPECT_TRUE(trace.entries.contains(QStringLiteral("owed  E5  agrees")))
        << trace.entries.join(u'\n').toStdString();
}

TEST_P(AccountFixture, ARetriedCommandsOwedAcknowledgeIsNeverTheNextReadsValue) {
    answerTheFirstAttemptLate(hex("A5"), hex("A5"));
    port.script.push_back(hex("07"));
    const auto command = link.beginCommand();
    EXPECT_TRUE(link.writeBlock(0x2400, {1, 2, 3, 4, 5}).ok());
    const Exchange read = link.readByte(0x2200);
    EXPECT_EQ(read.reply, 0x07);
    EXPECT_EQ(command.doubtfulReplies(), 0);
}

// The two answers of one read that say different things: which is the memory's
// is not known, so the value is doubtful, and so is a byte that no frame owes.
TEST_P(AccountFixture, AnOwedAnswerThatDiffersOrABeyondWhatIsOwedMakesTheValueDoubtful) {
    const struct {
        const char* what;
        QByteArray owed;
        bool noise;
    } cases[] = {
        {"differs", hex("E7"), false},
        {"more than was owed", hex("E5 5A 5A"), true},
    };
    for (const auto& c : cases) {
        port.script.clear();
        answerTheFirstAttemptLate(hex("E5"), c.owed);
        const auto command = link.beginCommand();
        const Exchange read = link.readByte(0x2200);
        EXPECT_TRUE(read.ok()) << c.what;
        EXPECT_EQ(read.reply, 0xE5) << c.what;
        EXPECT_TRUE(read.doubtful) << c.what;
        EXPECT_EQ(read.noise, c.noise) << c.what;
        EXPECT_EQ(command.doubtfulReplies(), 1) << c.what;
    }
}

// A reply seen after the wait, at the burst, is the first attempt's answer: the
// retry's answer is then certain, and nothing is left to wait for.
TEST_P(AccountFixture, ALateAnswerSeenAtTheBurstIsAccountedForAndNoDoubt) {
    port.script = {{}, hex("E5")};
    int sleeps = 0;
    sleeper.onSleep = [&] {
        // The burst's sleep: the first attempt's answer arrives in it.
        if (++sleeps == (GetParam() == ReplyMode::Fast ? 1 : 2)) port.preload(hex("E5"));
    };
    const auto command = link.beginCommand();
    const Exchange read = link.readByte(0x2200);
    EXPECT_EQ(read.reply, 0xE5);
    EXPECT_FALSE(read.doubtful) << trace.entries.join(u'\n').toStdString();
    EXPECT_EQ(read.attempts, 2);
    EXPECT_TRUE(listener.messages.isEmpty()) << listener.messages.join(u'\n').toStdString();
    EXPECT_TRUE(trace.entries.contains(QStringLiteral("late  1 byte(s) after the wait")));
    EXPECT_FALSE(trace.entries.join(u'\n').contains(QStringLiteral("owed  none")))
        << "nothing was owed, so nothing was waited for";
}

// A frame whose first attempt was simply lost is waited for once, until the line
// has been quiet for the reply delay; an exchange without a retry never waits.
TEST_P(AccountFixture, AnAnswerNeverCameCostsOneQuietWaitAndACleanExchangeNone) {
    port.script = {hex("11")};
    link.readByte(0x2200);
    EXPECT_FALSE(trace.entries.join(u'\n').contains(QStringLiteral("owed")));
    const std::size_t waitsBefore = port.waits.size();

    port.script = {{}, hex("12")};
    const Exchange read = link.readByte(0x2200);
    EXPECT_EQ(read.reply, 0x12);
    EXPECT_FALSE(read.doubtful);
    EXPECT_EQ(trace.entries.value(trace.entries.size() - 1), QStringLiteral("owed  none came"));
    const std::vector<int> quiet(port.waits.begin() + static_cast<long>(waitsBefore),
                                 port.waits.end());
    ASSERT_FALSE(quiet.empty());
    EXPECT_EQ(quiet.back(), 30) << "the quiet wait is the reply delay";
}

// A failed exchange's attempts may all be answered after its last look; those
// answers are waited out before the next exchange, never taken as its value.
TEST_P(AccountFixture, AFailedExchangesLateAnswersAreWaitedOutBeforeTheNextFrame) {
    FakeSleeper holding{&port, false}; // nothing arrives in a sleep
    Link slow{port, holding};
    slow.setListener(&listener);
    setReplyDelay(slow, 30);
    setReplyMode(slow, GetParam());
    ASSERT_TRUE(openLink(slow, QStringLiteral("/dev/plc"), 9600).ok());
    port.replyLatencyMs = 50; // beyond every wait
    port.script = {hex("A5"), hex("A5"), hex("A5")};
    int sleeps = 0;
    bool failed = false;
    holding.onSleep = [&] {
        // After the last burst they come at once.
        if (++sleeps == (GetParam() == ReplyMode::Fast ? 3 : 6)) port.replyLatencyMs = 0;
        // Then replies come in sleeps as usual.
        if (failed) port.deliver();
    };
    EXPECT_EQ(slow.controlCommand(cmdStart, [] { return std::uint8_t{0}; }).status,
              ExchangeStatus::NoReply);
    failed = true;
    port.script = {hex("42")};
    const auto command = slow.beginCommand();
    const Exchange read = slow.readByte(0x2200);
    EXPECT_EQ(read.reply, 0x42);
    EXPECT_FALSE(read.doubtful);
    EXPECT_EQ(read.attempts, 1);
}

INSTANTIATE_TEST_SUITE_P(BothModes, AccountFixture,
                         ::testing::Values(ReplyMode::Fixed, ReplyMode::Fast), modeName);
