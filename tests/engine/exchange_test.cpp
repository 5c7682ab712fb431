/*
 * Tests Link, which sends one frame at a time over a serial port, waits for a one-byte reply, and
 * makes up to three attempts, with a burst after each failed one. LinkFixture opens a FakePort at
 * 9600 baud with a 30 ms reply delay. The fakes record what Link writes (wire, writes, calls), how
 * long it sleeps or waits, and what it tells its listener. The tests pin the exact bytes sent, one
 * failure message per exchange, the fixed and fast reply modes, port loss and reopening,
 * interruption and the trace lines. beginCommand groups exchanges so that port loss and doubtful
 * replies are handled per command.
 */
#include "engine/Link.h"
#include "platform/TraceFile.h"
#include "tests/support/FakePort.h"
#include "tests/support/LinkSetup.h"
#include "tests/support/RecordingLinkListener.h"

#include <algorithm>
#include <gtest/gtest.h>

using namespace engine;

namespace {

// Sent after every failed attempt, the last one included, as the wire checks below show.
const QByteArray burst = hex("08 02 0A FF FF");
// The frame controlCommand(cmdStart, ...) is expected to write; the tests compare wires against it
// byte for byte.
const QByteArray start = hex("04 00 04 00 00 00 00 FF FF");

// Members are built in declaration order, so port and sleeper exist before link is constructed
// from them.
struct LinkFixture : ::testing::Test {
    FakePort port;
    FakeSleeper sleeper{&port};
    RecordingLinkListener listener;
    Link link{port, sleeper};

    void SetUp() override {
        link.setListener(&listener);
        // Every sleep and wait the tests check is 30 ms unless a test changes this.
        setReplyDelay(link, 30);
        ASSERT_TRUE(openLink(link, QStringLiteral("/dev/plc"), 9600).ok());
    }
    // START as the operator's command it is.
    Exchange startPlc() {
        // The command guard lives until the exchange returns, so each call is a command of its
        // own; the lambda supplies the value byte, here 0.
        const auto command = link.beginCommand();
        return link.controlCommand(cmdStart, [] { return std::uint8_t{0}; });
    }
};

} // namespace

TEST_F(LinkFixture, SilentControllerGetsThreeFramesThreeBurstsAndOneMessage) {
    QByteArray wireWhenTold;
    listener.onMessage = [&](const QString&) { wireWhenTold = port.wire; };
    // Nothing is scripted or answered, so all three attempts go unanswered.
    const Exchange result = startPlc();
    EXPECT_EQ(result.status, ExchangeStatus::NoReply);
    EXPECT_EQ(result.attempts, 3);
    EXPECT_EQ(port.wire, start + burst + start + burst + start + burst);
    EXPECT_EQ(wireWhenTold, port.wire) << "told after the third burst, and only then";
    EXPECT_EQ(listener.messages, QStringList{QStringLiteral("No Comunication")});
    // Each attempt waits once for the reply and once after its burst.
    EXPECT_EQ(sleeper.sleeps, std::vector<int>(6, 30));
}

TEST_F(LinkFixture, WrongFirstByteCountsAsSilence) {
    // A byte comes back every time but is not taken as the reply. The status is WrongReply rather
    // than NoReply, and the one failure counts 3 attempts that returned bytes.
    port.answer = [](const QByteArray&) { return hex("5A"); };
    EXPECT_EQ(startPlc().status, ExchangeStatus::WrongReply);
    ASSERT_EQ(listener.failures.size(), 1u);
    EXPECT_EQ(listener.failures[0].attemptsWithBytes, 3);
    EXPECT_EQ(listener.failures[0].lastBytes, hex("5A"));
    EXPECT_EQ(port.wire, start + burst + start + burst + start + burst);
    EXPECT_EQ(listener.count(QStringLiteral("No Comunication")), 1);
}

TEST_F(LinkFixture, TwoFailuresThenAnAckSucceedsWithRetryCountTwoAndNoMessage) {
    // One reply per frame, in order: silence, an unaccepted 0x00, then the accepted 0xA5. The
    // third attempt succeeds, so no burst follows it.
    port.script = {QByteArray(), hex("00"), hex("A5")};
    const Exchange result = startPlc();
    EXPECT_TRUE(result.ok());
    EXPECT_EQ(result.attempts, 3);
    EXPECT_TRUE(listener.messages.isEmpty()) << listener.messages.join(u'\n').toStdString();
    EXPECT_EQ(port.wire, start + burst + start + burst + start);
}

TEST_F(LinkFixture, OnlyTheFirstOfTwoWaitingBytesIsUsed) {
    // Both bytes reach the first read; the second read finds none, so the leftover byte is not
    // kept for a later exchange.
    port.script = {hex("33 44")};
    EXPECT_EQ(link.readByte(0x2200).reply, 0x33);
    const Exchange next = link.readByte(0x2200);
    EXPECT_EQ(next.reply, 0); // the 0x44 was discarded with the first read
    EXPECT_FALSE(next.ok());
}

TEST_F(LinkFixture, ANextExchangeStartsAfreshAfterAFailure) {
    // The first call fails and tells its message. The second must start again at attempt 1, and
    // the message count stays at one.
    startPlc();
    port.answer = [](const QByteArray&) { return hex("A5"); };
    const Exchange next = startPlc();
    EXPECT_TRUE(next.ok());
    EXPECT_EQ(next.attempts, 1);
    EXPECT_EQ(listener.messages.size(), 1);
}

TEST_F(LinkFixture, ReplyDelayIsReadAfreshAtEveryWait) {
    // The delay changes during the first sleep. The sleeps 30, 45, 45 show that each later wait
    // reads the current value rather than one taken when the exchange began.
    sleeper.onSleep = [this] { setReplyDelay(link, 45); };
    port.script = {QByteArray(), hex("A5")};
    startPlc();
    EXPECT_EQ(sleeper.sleeps, (std::vector<int>{30, 45, 45}));
}

TEST_F(LinkFixture, OperationsSendTheirFramesAsFixedWritesAndReturnTheReply) {
    port.answer = [](const QByteArray& f) {
        // Acknowledges frames whose third byte is 0 or 21 and answers 0x7E to the rest, so the
        // writes expect 0xA5 and the reads return 0x7E.
        return static_cast<unsigned char>(f.at(2)) == 0 || f.at(2) == 21 ? hex("A5") : hex("7E");
    };
    const struct {
        const char* name;
        std::function<Exchange()> call;
        const char* wire;
        // Number of port write calls. readByteWithKey and writeBlock expect as many writes as wire
        // bytes (9 and 13), so they go out a byte at a time; the others go out in one write.
        size_t writes;
        int result;
    } cases[] = {
        {"readByte", [&] { return link.readByte(0x3B70); }, "AC 00 01 00 70 3B 00 FF FF", 1, 0x7E},
        {"readByteWithKey", [&] { return link.readByteWithKey(0x3B70, 16); },
         "C3 00 08 10 70 3B 00 FF FF", 9, 0x7E},
        {"readConfigParam", [&] { return link.readConfigParam(90); }, "6E 00 14 00 5A 00 00 FF FF",
         1, 0x7E},
        {"writeConfigParam", [&] { return link.writeConfigParam(90, 3); },
         "72 00 15 03 5A 00 00 FF FF", 1, 0xA5},
        {"writeBlock",
         [&] {
             return link.writeBlock(0, {1, 2, 3, 0xFF, 0xFF});
         },
         "06 00 00 01 02 03 FF FF 00 00 00 FF FF", 13, 0xA5},
    };
    for (const auto& c : cases) {
        // Cleared per row so that each row sees only its own frame.
        port.wire.clear();
        port.writes.clear();
        const Exchange got = c.call();
        EXPECT_TRUE(got.ok()) << c.name;
        EXPECT_EQ(got.reply, c.result) << c.name;
        EXPECT_EQ(port.wire, hex(c.wire)) << c.name;
        EXPECT_EQ(port.writes.size(), c.writes) << c.name;
    }
    EXPECT_TRUE(listener.messages.isEmpty()) << listener.messages.join(u'\n').toStdString();
}

TEST_F(LinkFixture, ANonAckToAParameterWriteIsRetriedThreeTimes) {
    // 0x00 is not accepted, so all three attempts go out, each with its burst, and one message is
    // told.
    port.answer = [](const QByteArray&) { return hex("00"); };
    link.writeConfigParam(90, 3);
    const QByteArray frame = hex("72 00 15 03 5A 00 00 FF FF");
    EXPECT_EQ(port.wire, frame + burst + frame + burst + frame + burst);
    EXPECT_EQ(listener.count(QStringLiteral("No Comunication")), 1);
}

TEST_F(LinkFixture, ReadReturnsZeroOnFailure) {
    // Nothing answers: the reply is 0, and only ok() being false tells it from a real 0 read.
    const Exchange read = link.readConfigParam(90);
    EXPECT_EQ(read.reply, 0);
    EXPECT_FALSE(read.ok());
}

TEST_F(LinkFixture, ResyncSendsFiveBytesAndSleepsTheDelay) {
    // resync writes only the burst, sleeps the delay once and needs no reply to be ok.
    EXPECT_TRUE(link.resync().ok());
    EXPECT_EQ(port.wire, burst);
    EXPECT_EQ(sleeper.sleeps, std::vector<int>{30});
}

TEST(LinkPort, PortNumberMapsToASerialDeviceAndDeviceTextIsKept) {
    FakePort port;
    FakeSleeper sleeper{&port};
    RecordingLinkListener listener;
    Link link{port, sleeper};
    link.setListener(&listener);
    // A bare number is a port number: 3 maps to COM3 on Windows and to /dev/ttyS2 elsewhere. Other
    // text is used as the device name, and 0 is refused.
    openLink(link, QStringLiteral("3"), 9600);
#ifdef Q_OS_WIN
    EXPECT_EQ(port.device, QStringLiteral("COM3"));
#else
    EXPECT_EQ(port.device, QStringLiteral("/dev/ttyS2"));
#endif
    EXPECT_EQ(port.baud, 9600);
    openLink(link, QStringLiteral("/dev/ttyUSB0"), 115200);
    EXPECT_EQ(port.device, QStringLiteral("/dev/ttyUSB0"));
    EXPECT_EQ(port.baud, 115200);
    EXPECT_FALSE(openLink(link, QStringLiteral("0"), 9600).ok());
}

TEST(LinkPort, WithNoPortEveryExchangeFailsAtOnceWithOneMessageAndSendsNothing) {
    FakePort port;
    FakeSleeper sleeper{&port};
    RecordingLinkListener listener;
    Link link{port, sleeper};
    link.setListener(&listener);
    // openLink was never called, so the read fails with NoPortOpen before any byte is written, and
    // its one message says no port number was given.
    const Exchange read = link.readByte(0x2000);
    EXPECT_EQ(read.reply, 0);
    EXPECT_EQ(read.status, ExchangeStatus::NoPortOpen);
    EXPECT_TRUE(port.wire.isEmpty());
    ASSERT_EQ(listener.messages.size(), 1);
    EXPECT_TRUE(listener.messages.front().startsWith(QStringLiteral("No port number was given")));
}

TEST_F(LinkFixture, UnpluggedMidExchangeFailsOnceThenTheNextExchangeReopensTheSameDevice) {
    // The port goes away at its fourth write, so only the first 4 bytes of START reach the wire,
    // and there are no retries.
    port.writesUntilUnplug = 4;
    EXPECT_EQ(startPlc().status, ExchangeStatus::PortLost);
    EXPECT_EQ(listener.messages, QStringList{QStringLiteral("No Comunication")});
    EXPECT_EQ(port.wire, start.left(4));

    // Reopened at 115200 and then closed while idle. The next exchange must open once more, with
    // the same device and the latest speed.
    openLink(link, QStringLiteral("/dev/plc"), 115200);
    port.close(); // gone again while idle
    port.answer = [](const QByteArray&) { return hex("A5"); };
    const int opens = port.openCount;
    EXPECT_TRUE(startPlc().ok());
    EXPECT_EQ(port.openCount, opens + 1);
    EXPECT_EQ(port.device, QStringLiteral("/dev/plc"));
    EXPECT_EQ(port.baud, 115200);
}

TEST_F(LinkFixture, ADeviceThatVanishesWhileWaitingEndsTheExchangeWithOneMessage) {
    // The port vanishes when the reply would arrive: one frame is sent, no burst or retry follows,
    // and the read returns 0.
    port.unplugOnDeliver = true;
    EXPECT_EQ(link.readByte(0x2000).reply, 0);
    EXPECT_EQ(listener.messages, QStringList{QStringLiteral("No Comunication")});
    EXPECT_EQ(port.wire, hex("21 00 01 00 00 20 00 FF FF"));
    EXPECT_EQ(port.frames.size(), 1u);
}

TEST_F(LinkFixture, AReopenThatFailsNamesTheDeviceAndTheReason) {
    port.close();
    platform::OpenResult busy;
    busy.error = platform::OpenError::Busy;
    busy.reason = QStringLiteral("the port is busy");
    // With the port closed and its open failing, the exchange tries to reopen and fails with
    // NoPortOpen. The message joins the device name with the open result's reason.
    port.openFailure = busy;
    EXPECT_EQ(startPlc().status, ExchangeStatus::NoPortOpen);
    EXPECT_TRUE(port.wire.isEmpty());
    EXPECT_EQ(listener.messages,
              QStringList{QStringLiteral(
                  "The serial port /dev/plc could not be opened: the port is busy.")});
}

// Ctrl-C as the sleeper reports it: the exchange ends where it is, tells nobody,
// and never sends a frame or a burst after it, nor cuts one short.
TEST(LinkInterrupt, AnInterruptEndsTheExchangeWhereItIsWithWholeFramesOnlyAndNothingTold) {
    // Reports an interrupt once flag is set; the test sets it from onSleep or onOpen at the chosen
    // point.
    struct InterruptibleSleeper : FakeSleeper {
        using FakeSleeper::FakeSleeper;
        bool interrupted() const override { return flag; }
        bool flag = false;
    };
    const struct {
        const char* what;
        int atSleep;     // the interrupt comes during this sleep (1: the first reply wait)
        bool atReopen;   // or during a reopen of a port that went away
        QByteArray wire; // all that was sent
    } cases[] = {
        {"in the first reply wait", 1, false, start},
        {"in the first burst's sleep", 2, false, start + burst},
        {"in the second reply wait", 3, false, start + burst + start},
        {"in a reopen", 0, true, {}},
    };
    for (const auto& c : cases) {
        FakePort port;
        InterruptibleSleeper sleeper{&port};
        RecordingLinkListener listener;
        Link link{port, sleeper};
        link.setListener(&listener);
        setReplyDelay(link, 30);
        ASSERT_TRUE(openLink(link, QStringLiteral("/dev/plc"), 9600).ok());
        int sleeps = 0;
        // Counts sleeps, and the flag latches when the count reaches atSleep; an atSleep of 0 is
        // never reached, so sleeping never sets it.
        sleeper.onSleep = [&] { sleeper.flag = sleeper.flag || ++sleeps == c.atSleep; };
        // The reopen row sets the flag during the failing open, before any frame, so nothing at
        // all is sent.
        if (c.atReopen) {
            port.close();
            platform::OpenResult slow;
            slow.error = platform::OpenError::Other;
            slow.reason = QStringLiteral("interrupted");
            port.openFailure = slow;
            port.onOpen = [&] { sleeper.flag = true; };
        }
        const auto command = link.beginCommand();
        const Exchange result = link.controlCommand(cmdStart, [] { return std::uint8_t{0}; });
        EXPECT_EQ(result.status, ExchangeStatus::Interrupted) << c.what;
        EXPECT_EQ(port.wire.toHex(' ').toStdString(), c.wire.toHex(' ').toStdString()) << c.what;
        EXPECT_EQ(listener.messages, QStringList{}) << c.what;
        // Once interrupted, a next exchange sends nothing.
        EXPECT_EQ(link.readByte(0x2000).status, ExchangeStatus::Interrupted) << c.what;
        // The wire is unchanged: after the interrupt, the read wrote nothing.
        EXPECT_EQ(port.wire.toHex(' ').toStdString(), c.wire.toHex(' ').toStdString()) << c.what;
    }
}

TEST_F(LinkFixture, AfterTheOwnerClosesThePortExchangesFailQuietlyAndSendNothing) {
    // This is the owner's close, not a lost device. Later exchanges return Closed without
    // reopening, and openCount stays at the fixture's one open.
    link.closePort();
    port.answer = [](const QByteArray&) { return hex("A5"); };
    EXPECT_EQ(startPlc().status, ExchangeStatus::Closed);
    EXPECT_EQ(link.resync().status, ExchangeStatus::Closed);
    EXPECT_TRUE(port.wire.isEmpty());
    EXPECT_TRUE(listener.messages.isEmpty()) << listener.messages.join(u'\n').toStdString();
    EXPECT_EQ(port.openCount, 1);
}

TEST_F(LinkFixture, TheTraceHasALinePerFrameSentAndPerReplyWithItsVerdict) {
    struct Lines : platform::LineSink {
        void writeLine(const QString& line) override {
            // "    1234 what": milliseconds, then the entry.
            stamps << line.left(8).trimmed().toInt();
            // The entry begins after the 8-column stamp and one separator column.
            entries << line.mid(9);
        }
        QList<int> stamps;
        QStringList entries;
    } lines;
    link.setTrace(&lines);
    // START succeeds at its third attempt. The read that follows gets three silent replies, so its
    // last reply line says "failed", and a burst still follows it.
    port.script = {QByteArray(), hex("00 11"), hex("A5")};
    startPlc();
    port.script = {QByteArray(), QByteArray(), QByteArray()};
    link.readByte(0x2200);
    EXPECT_EQ(lines.entries, (QStringList{
                                 "sent  04 00 04 00 00 00 00 FF FF",
                                 "reply none  retried",
                                 "sent  08 02 0A FF FF  burst",
                                 "sent  04 00 04 00 00 00 00 FF FF",
                                 "reply 00 11  retried",
                                 "sent  08 02 0A FF FF  burst",
                                 "sent  04 00 04 00 00 00 00 FF FF",
                                 "reply A5  good",
                                 "sent  23 00 01 00 00 22 00 FF FF",
                                 "reply none  retried",
                                 "sent  08 02 0A FF FF  burst",
                                 "sent  23 00 01 00 00 22 00 FF FF",
                                 "reply none  retried",
                                 "sent  08 02 0A FF FF  burst",
                                 "sent  23 00 01 00 00 22 00 FF FF",
                                 "reply none  failed",
                                 "sent  08 02 0A FF FF  burst",
                             }));
    // Stamps need only not decrease; their values come from the fake's clock.
    EXPECT_TRUE(std::is_sorted(lines.stamps.begin(), lines.stamps.end()));
    link.setTrace(nullptr);
}

TEST_F(LinkFixture, FastRepliesClearBeforeTheFrameAndTakeAReplyThatIsThereAtOnce) {
    // Fast mode clears the port before writing the frame and waits for the reply for at most the
    // delay, with no fixed sleep.
    setReplyMode(link, ReplyMode::Fast);
    port.deliverOnWrite = true; // the reply is waiting as soon as the frame is out
    port.answer = [](const QByteArray&) { return hex("7E"); };
    const Exchange read = link.readByte(0x3B70);
    EXPECT_TRUE(read.ok());
    EXPECT_EQ(read.reply, 0x7E);
    EXPECT_EQ(port.wire, hex("AC 00 01 00 70 3B 00 FF FF"));
    EXPECT_EQ(port.calls, (QStringList{"clear", "write 9"}));
    EXPECT_EQ(port.waits, std::vector<int>{30}) << "the delay bounds the wait";
    EXPECT_TRUE(sleeper.sleeps.empty()) << "no fixed sleep";
}

TEST_F(LinkFixture, AReplyQuickerThanTheClearIsLostInTheFixedModeOnly) {
    // The reply arrives during the write. Fixed mode clears after writing and loses it on every
    // attempt; fast mode clears before writing and keeps it.
    port.deliverOnWrite = true;
    port.answer = [](const QByteArray&) { return hex("A5"); };
    EXPECT_EQ(startPlc().status, ExchangeStatus::NoReply) << "fixed: cleared after the write";
    setReplyMode(link, ReplyMode::Fast);
    EXPECT_TRUE(startPlc().ok());
}

TEST_F(LinkFixture, AStaleByteWaitingBeforeTheExchangeIsNeverTakenAsTheReply) {
    for (const ReplyMode mode : {ReplyMode::Fixed, ReplyMode::Fast}) {
        setReplyMode(link, mode);
        // A stale 0x77 waits before each frame; in both modes the reply must be the scripted 0x12,
        // taken at the first attempt.
        port.preload(hex("77"));
        port.script = {hex("12")};
        const Exchange read = link.readByte(0x2200);
        EXPECT_TRUE(read.ok());
        EXPECT_EQ(read.reply, 0x12) << (mode == ReplyMode::Fast ? "fast" : "fixed");
        EXPECT_EQ(read.attempts, 1);
    }
}

TEST_F(LinkFixture, FastRepliesKeepTheRetriesTheBurstsTheirSleepsAndTheOneMessage) {
    setReplyMode(link, ReplyMode::Fast);
    port.script = {QByteArray(), hex("00"), hex("A5")};
    EXPECT_TRUE(startPlc().ok());
    // Three frames and two bursts: the third attempt succeeds, so no burst follows it, and only
    // the two bursts sleep.
    EXPECT_EQ(port.wire, start + burst + start + burst + start);
    EXPECT_EQ(sleeper.sleeps, (std::vector<int>{30, 30})) << "the bursts' sleeps";
    // And a last one while the first attempt's answer may still come.
    EXPECT_EQ(port.waits, (std::vector<int>{30, 30, 30, 30}));
    EXPECT_TRUE(listener.messages.isEmpty()) << listener.messages.join(u'\n').toStdString();

    // With answer cleared and the script used up, every attempt goes unanswered, and the exchange
    // tells one message.
    port.answer = nullptr;
    EXPECT_EQ(startPlc().status, ExchangeStatus::NoReply);
    EXPECT_EQ(listener.messages, QStringList{QStringLiteral("No Comunication")});
}

TEST_F(LinkFixture, RepliesLaterThanTheDelayAreToldAsLate) {
    for (const ReplyMode mode : {ReplyMode::Fixed, ReplyMode::Fast}) {
        const bool fast = mode == ReplyMode::Fast;
        listener.failures.clear();
        setReplyMode(link, mode);
        // Fast: the controller takes 50 ms, and the wait ends at 30. Fixed: each reply
        // lands in the burst's sleep, after the wait.
        port.replyLatencyMs = 50;
        if (fast) port.answer = [](const QByteArray&) { return hex("A5"); };
        int sleeps = 0;
        sleeper.onSleep = [&] {
            // Sleeps alternate reply wait and burst sleep in fixed mode, so every even count is a
            // burst's sleep, where the late reply lands.
            if (!fast && ++sleeps % 2 == 0) port.preload(hex("A5"));
        };
        EXPECT_FALSE(startPlc().ok());
        ASSERT_EQ(listener.failures.size(), 1u);
        const LinkFailure& f = listener.failures[0];
        EXPECT_EQ(f.lateBytes, 3);
        ASSERT_FALSE(f.details.isEmpty());
        EXPECT_TRUE(f.details[0].startsWith(
            QStringLiteral("The reply came after the reply delay of 30 ms")))
            << f.details[0].toStdString();
    }
}

// A line that answers with several 0xFF bytes, or floods, is no late controller:
// raising the delay would not help, and the details say so.
TEST_F(LinkFixture, BytesBeyondOneReplyAreToldAsNoiseNotAsLate) {
    const struct {
        const char* what;
        QByteArray reply;  // to each frame, within its wait
        QByteArray during; // arriving in each burst's sleep
    } cases[] = {
        {"FF bytes for a reply", hex("FF FF FF"), {}},
        {"a flood", hex("FF"), hex("FF FF FF FF")},
    };
    for (const ReplyMode mode : {ReplyMode::Fixed, ReplyMode::Fast})
        for (const auto& c : cases) {
            const std::string what = std::string(c.what) + (mode == ReplyMode::Fast ? " fast" : "");
            setReplyMode(link, mode);
            listener.failures.clear();
            port.answer = [&](const QByteArray&) { return c.reply; };
            int sleeps = 0;
            sleeper.onSleep = [&] {
                // Every second sleep is a burst's sleep; that is where the flood bytes arrive.
                if (++sleeps % 2 == 0) port.preload(c.during);
            };
            EXPECT_FALSE(startPlc().ok()) << what;
            ASSERT_EQ(listener.failures.size(), 1u) << what;
            const LinkFailure& f = listener.failures[0];
            EXPECT_TRUE(f.noise) << what;
            ASSERT_FALSE(f.details.isEmpty()) << what;
            EXPECT_TRUE(f.details[0].startsWith(QStringLiteral(
                "Bytes came back that are no reply: noise on the line, or a speed mismatch")))
                << what << ": " << f.details[0].toStdString();
            // onSleep captures the counter local to this iteration, so it is cleared before that
            // counter goes out of scope.
            sleeper.onSleep = nullptr;
        }
}

TEST_F(LinkFixture, AfterThePortWentAwayTheRestOfTheCommandFailsQuietlyAndTheNextOneReopens) {
    port.unplugOnDeliver = true;
    int opens = 0;
    {
        // Within one command, once the port is lost, later exchanges report PortLost at once: no
        // reopen and no second message.
        const auto command = link.beginCommand();
        EXPECT_EQ(link.readByte(0x2200).status, ExchangeStatus::PortLost);
        port.unplugOnDeliver = false;
        // Any reopen from now on fails with "no such device".
        port.openFailure = platform::OpenResult{
            platform::OpenError::NoSuchDevice, {}, QStringLiteral("no such device")};
        opens = port.openCount;
        EXPECT_EQ(link.readByte(0x2201).status, ExchangeStatus::PortLost)
            << "the word's second byte";
        EXPECT_EQ(link.resync().status, ExchangeStatus::PortLost);
        EXPECT_EQ(port.openCount, opens) << "no reopen within the command";
        EXPECT_EQ(listener.messages, QStringList{QStringLiteral("No Comunication")});
    }

    // A new command tries to reopen exactly once, fails with NoPortOpen, and its message names the
    // device and the reason.
    const auto command = link.beginCommand();
    EXPECT_EQ(link.readByte(0x2200).status, ExchangeStatus::NoPortOpen);
    EXPECT_EQ(port.openCount, opens + 1);
    EXPECT_EQ(listener.messages.last(),
              QStringLiteral("The serial port /dev/plc could not be opened: no such device."));
}

TEST_F(LinkFixture, FastRepliesSoonerThanTheFrameCouldBeAnsweredOrOfTwoBytesAreFailedAttempts) {
    setReplyMode(link, ReplyMode::Fast);
    const struct {
        const char* name;
        qint64 replyAtUs; // 9 bytes at 9600 bit/s take 9375 us on the line
        const char* reply;
        const char* verdict;
    } cases[] = {
        {"too soon", 9000, "A5", "reply A5  too soon  retried"},
        {"two bytes", -1, "5A A5", "reply 5A A5  noise  retried"},
    };
    for (const auto& c : cases) {
        struct Lines : platform::LineSink {
            void writeLine(const QString& line) override { entries << line.mid(9); }
            QStringList entries;
        } lines;
        link.setTrace(&lines);
        listener.failures.clear();
        port.wire.clear();
        // 9000 us is sooner than the 9375 us the frame needs on the line, so the reply cannot be
        // answering it.
        port.replyAtUs = c.replyAtUs;
        port.answer = [&](const QByteArray&) { return hex(c.reply); };
        const Exchange got = startPlc();
        EXPECT_EQ(got.status, ExchangeStatus::WrongReply) << c.name;
        EXPECT_EQ(port.wire, start + burst + start + burst + start + burst) << c.name;
        ASSERT_EQ(listener.failures.size(), 1u) << c.name;
        // Each of the three attempts is counted either as early or as noisy.
        EXPECT_EQ(listener.failures[0].earlyReplies + listener.failures[0].noisyReplies, 3)
            << c.name;
        // Entry 1 is the first attempt's reply line, right after its "sent" line.
        EXPECT_EQ(lines.entries.value(1), QLatin1String(c.verdict)) << c.name;
        link.setTrace(nullptr);
    }
    // In time and alone, the same byte is taken.
    port.replyAtUs = 9375;
    port.answer = [](const QByteArray&) { return hex("A5"); };
    EXPECT_TRUE(startPlc().ok());
}

TEST_F(LinkFixture,
       FixedRepliesTakeTheFirstByteButSayWhenItMayBeAnotherFramesAndTheCommandCountsThem) {
    // All three reads run under one command, which adds up their doubtful and noisy replies.
    const auto command = link.beginCommand();
    port.script = {hex("12")};
    const Exchange clean = link.readByte(0x2200);
    EXPECT_TRUE(clean.ok());
    EXPECT_FALSE(clean.doubtful);

    // Two bytes where one reply could come: noise, not a late reply.
    port.script = {hex("5A 12")};
    const Exchange twoBytes = link.readByte(0x2201);
    EXPECT_EQ(twoBytes.reply, 0x5A) << "only the first is used";
    EXPECT_TRUE(twoBytes.doubtful);
    EXPECT_TRUE(twoBytes.noise);

    // One byte that came after an earlier wait can't be told from a late reply.
    port.preload(hex("77"));
    port.script = {hex("13")};
    const Exchange stale = link.readByte(0x2202);
    EXPECT_EQ(stale.reply, 0x13);
    EXPECT_TRUE(stale.doubtful);
    EXPECT_FALSE(stale.noise);
    // Two doubtful replies (twoBytes and stale), but only one of them noisy (twoBytes).
    EXPECT_EQ(command.doubtfulReplies(), 2);
    EXPECT_EQ(command.outcome(ExchangeStatus::Ok).noisyReplies, 1);
    EXPECT_TRUE(listener.messages.isEmpty()) << listener.messages.join(u'\n').toStdString();
}
