// The real serial code against the controller simulator on a pseudo-terminal;
// the simulator's trace is the witness of what crossed the line.
#include "engine/Link.h"
#include "engine/Save.h"
#include "engine/TextNumber.h"
#include "engine/Upload.h"
#include "engine/Verify.h"
#include "platform/QtSerialPort.h"
#include "platform/Sleeper.h"
#include "tests/support/LinkSetup.h"
#include "tests/support/RecordingLinkListener.h"
#include "tests/support/SimProcess.h"
#include "tests/support/SimTrace.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

using namespace engine;

namespace {

std::vector<std::string> traceAfter(const SimProcess& sim, size_t lines) {
    QElapsedTimer t;
    t.start();
    auto all = sim.traceLines();
    while (all.size() < lines && t.elapsed() < 3000) {
        QThread::msleep(10);
        all = sim.traceLines();
    }
    return all;
}

struct SimLink {
    explicit SimLink(std::vector<std::string> args = {}, const char* delay = "30")
        : sim(std::move(args)) {
        link.setListener(&dialogs);
        setReplyDelay(link, parseReplyDelay(QString::fromLatin1(delay)));
        const auto opened = openLink(link, QString::fromStdString(sim.linkPath()), 9600);
        EXPECT_TRUE(opened.ok()) << opened.reason.toStdString();
    }
    ~SimLink() { link.closePort(); }

    Exchange start() {
        const auto command = link.beginCommand();
        return link.controlCommand(cmdStart, [] { return std::uint8_t{0}; });
    }

    SimProcess sim;
    platform::QtSerialPort port;
    platform::ThreadSleeper sleeper;
    RecordingLinkListener dialogs;
    Link link{port, sleeper};
};

const std::string burst = "ignored 08 02 0A FF FF -> no reply (resync burst)";

} // namespace

TEST(LinkOnSimulator, EveryCommandCodeGetsItsOneByteAnswer) {
    SimLink s({"--error-status", "0x12", "--turnaround-us", loadedTurnaroundUs});
    setReplyDelay(s.link, loadedReplyDelayMs);
    const std::array<std::uint8_t, 5> block = {0x11, 0x22, 0x33, 0x44, 0x55};
    s.link.writeBlock(0x0100, block);
    EXPECT_EQ(s.link.readByte(0x0102).reply, 0x33);
    s.start();
    s.link.controlCommand(cmdStop, [] { return std::uint8_t{0}; });
    s.link.controlCommand(cmdSaveEeprom, [] { return std::uint8_t{1}; });
    EXPECT_EQ(s.link.readErrorStatus().reply, 0x12);
    EXPECT_EQ(s.link.readByteWithKey(0x0104, 16).reply, 0x55);
    EXPECT_EQ(s.link.readConfigParam(90).reply, 2);
    s.link.writeConfigParam(90, 3);
    EXPECT_EQ(s.link.readConfigParam(90).reply, 3);
    EXPECT_TRUE(s.dialogs.messages.isEmpty()) << s.dialogs.messages.join(u'\n').toStdString();

    // A reply a busy machine lost to the input clear is retried: one entry each.
    EXPECT_EQ(waitForFrames(s.sim, 10), (std::vector<std::string>{
                                            "66 00 00 11 22 33 44 55 00 01 00 FF FF -> A5",
                                            "04 00 01 00 02 01 00 FF FF -> 33",
                                            "04 00 04 00 00 00 00 FF FF -> A5",
                                            "03 00 03 00 00 00 00 FF FF -> A5",
                                            "03 00 02 01 00 00 00 FF FF -> A5",
                                            "05 00 05 00 00 00 00 FF FF -> 12",
                                            "1D 00 08 10 04 01 00 FF FF -> 55",
                                            "6E 00 14 00 5A 00 00 FF FF -> 02",
                                            "72 00 15 03 5A 00 00 FF FF -> A5",
                                            "6E 00 14 00 5A 00 00 FF FF -> 03",
                                        }));
}

TEST(LinkOnSimulator, AtBothSpeedsTheReplyArrivesWithinTheDelay) {
    // A long controller turnaround keeps the reply clear of the input flush that
    // follows every write, even on a loaded machine.
    SimLink s({"--set", "0x3B70=0x41", "--turnaround-us", wideTurnaroundUs});
    setReplyDelay(s.link, wideReplyDelayMs);
    const Exchange slow = s.link.readByte(0x3B70);
    EXPECT_EQ(slow.reply, 0x41);
    EXPECT_EQ(slow.attempts, 1);
    ASSERT_TRUE(openLink(s.link, QString::fromStdString(s.sim.linkPath()), 115200).ok());
    const Exchange fast = s.link.readByte(0x3B70);
    EXPECT_TRUE(fast.ok());
    EXPECT_EQ(fast.reply, 0x41);
    EXPECT_EQ(fast.attempts, 1);
}

TEST(LinkOnSimulator, FaultsThatSpoilTheAcknowledgeEndInThreeFramesThreeBurstsAndOneMessage) {
    const struct {
        std::vector<std::string> fault;
        const char* delay;
        const char* seen; // how the failure's details begin
    } faults[] = {
        {{"--silent"}, "20", "Nothing at all came back"},
        // The wrong bytes come 60 ms after the frame: after the input clear and
        // with 240 ms of the wait to spare for a starved simulator.
        {{"--wrong-reply", "0x5A", "--turnaround-us", wideTurnaroundUs},
         "300",
         "Bytes came back on 3 of the 3 attempts"},
        // Three bytes where one reply could come: no delay would help.
        {{"--garbage", "2", "--turnaround-us", wideTurnaroundUs},
         "300",
         "Bytes came back that are no reply: noise on the line, or a speed mismatch (the last: "
         "5A 5A A5)."},
        {{"--late", "3000"}, "20", "Nothing at all came back"},
        // Each reply comes some 910 ms after its frame: in the middle of the burst's
        // 600 ms sleep, 300 ms from either edge, so a busy machine can't move it.
        {{"--late", "900"}, "600", "The reply came after the reply delay of 600 ms"},
    };
    for (const auto& [fault, delay, seen] : faults) {
        SimLink s(fault, delay);
        EXPECT_FALSE(s.start().ok()) << fault[0];
        EXPECT_EQ(s.dialogs.count(QStringLiteral("No Comunication")), 1) << fault[0];
        ASSERT_EQ(s.dialogs.failures.size(), 1u);
        ASSERT_FALSE(s.dialogs.failures[0].details.isEmpty());
        EXPECT_TRUE(s.dialogs.failures[0].details[0].startsWith(QLatin1String(seen)))
            << fault[0] << ": " << s.dialogs.failures[0].details[0].toStdString();
        const auto trace = traceAfter(s.sim, 6);
        ASSERT_EQ(trace.size(), 6u) << fault[0];
        for (size_t i = 0; i < 6; i += 2) {
            EXPECT_EQ(trace[i].rfind("frame 04 00 04 00 00 00 00 FF FF -> ", 0), 0u) << trace[i];
            EXPECT_EQ(trace[i + 1], burst) << fault[0];
        }
    }
}

TEST(LinkOnSimulator, ADroppedReplyCostsOneRetryAndNoMessage) {
    // Fast replies with a long longest wait: no answer that comes misses it, however
    // busy the machine.
    SimLink s({"--drop-every", "2"});
    setReplyMode(s.link, ReplyMode::Fast);
    setReplyDelay(s.link, 1000);
    EXPECT_EQ(s.start().attempts, 1);
    const Exchange second = s.start();
    EXPECT_TRUE(second.ok());
    EXPECT_EQ(second.attempts, 2);
    EXPECT_TRUE(s.dialogs.messages.isEmpty()) << s.dialogs.messages.join(u'\n').toStdString();
}

TEST(LinkOnSimulator, AReplyLateButWithinTheDelayIsTaken) {
    // Some 110 ms after the frame at 9600 bit/s, well past the usual 30 ms but
    // with most of a 1000 ms wait left for a busy machine.
    SimLink s({"--late", "100"}, "1000");
    const Exchange started = s.start();
    EXPECT_TRUE(started.ok());
    EXPECT_EQ(started.attempts, 1);
}

TEST(LinkOnSimulator, AHangUpMidSequenceEndsInOneFailureThenANewControllerOnTheSamePathIsReached) {
    QTemporaryDir dir;
    const std::string path = dir.filePath(QStringLiteral("tty")).toStdString();

    auto first = std::make_unique<SimLink>(std::vector<std::string>{
        "--hangup-after", "2", "--link", path, "--turnaround-us", wideTurnaroundUs});
    setReplyDelay(first->link, wideReplyDelayMs);
    first->start();
    first->start();
    EXPECT_TRUE(first->sim.waitForExit(std::chrono::seconds(3)));
    EXPECT_EQ(first->start().status, ExchangeStatus::PortLost);
    EXPECT_EQ(first->dialogs.count(QStringLiteral("No Comunication")), 1);
    ASSERT_EQ(first->dialogs.failures.size(), 1u);
    EXPECT_EQ(first->dialogs.failures[0].details.value(0).toStdString(),
              "The port " + path +
                  " went away: the adapter was unplugged, or the device was closed under the "
                  "program.");
    EXPECT_EQ(first->dialogs.messages.size(), 1);

    // Still unplugged: the next command says why and sends nothing.
    first->start();
    ASSERT_EQ(first->dialogs.messages.size(), 2);
    EXPECT_EQ(first->dialogs.messages[1].toStdString(),
              "The serial port " + path + " could not be opened: no such device.");

    SimProcess second({"--link", path});
    EXPECT_TRUE(first->start().ok());
    EXPECT_EQ(first->dialogs.messages.size(), 2);
    EXPECT_NE(second.waitForTrace("frame 04 00 04 00 00 00 00 FF FF -> A5"), "");
}

TEST(LinkOnSimulator, AfterAnUploadLostItsPortTheNextVerifyOpensWithTheBurst) {
    QTemporaryDir dir;
    const std::string path = dir.filePath(QStringLiteral("tty")).toStdString();
    struct : UploadListener {
        void sendingBlock(std::int32_t) override {}
    } blocks;
    struct : VerifyListener {
        void difference(std::int32_t, std::uint8_t, std::uint8_t) override {}
        void byteCompared(std::int32_t) override {}
    } bytes;
    Image image;
    image.length = 30;
    image.bytes = QByteArray(31, '\0');

    SimLink s({"--hangup-after", "2", "--link", path, "--turnaround-us", wideTurnaroundUs}, "150");
    EXPECT_EQ(upload(s.link, image, programArea(false), blocks, {}).end, TransferEnd::Failed);
    EXPECT_TRUE(s.sim.waitForExit(std::chrono::seconds(3)));

    // The adapter is back: the controller's first bytes are the burst, then the frames.
    SimProcess second({"--link", path, "--turnaround-us", wideTurnaroundUs});
    image.length = 1;
    image.bytes = QByteArray(2, '\0');
    EXPECT_EQ(verify(s.link, image, programArea(false), bytes, {}).end, VerifyEnd::Verified);
    ASSERT_NE(second.waitForTrace("frame 26 00 01 00 01 24 00 FF FF -> 00"), "");
    EXPECT_EQ(wireTrace(second),
              (std::vector<std::string>{"burst", "25 00 01 00 00 24 00 FF FF -> 00",
                                        "26 00 01 00 01 24 00 FF FF -> 00"}));
}

TEST(LinkOnSimulator, FastRepliesTakeAnAnswerThatComesAtOnceWhereTheFixedWaitWouldLoseIt) {
    // No think time at all: the reply can beat the fixed mode's clear after the write.
    SimLink s({"--turnaround-us", "0", "--set", "0x2400=0x5C"}, "200");
    ASSERT_TRUE(openLink(s.link, QString::fromStdString(s.sim.linkPath()), 115200).ok());
    setReplyMode(s.link, ReplyMode::Fast);
    for (int n = 0; n < 20; ++n) {
        const Exchange read = s.link.readByte(0x2400);
        ASSERT_TRUE(read.ok()) << n;
        EXPECT_EQ(read.reply, 0x5C);
        EXPECT_EQ(read.attempts, 1) << n;
    }
    EXPECT_TRUE(s.dialogs.messages.isEmpty()) << s.dialogs.messages.join(u'\n').toStdString();
}

TEST(SerialPort, AMissingDeviceIsReportedAsMissing) {
    platform::QtSerialPort port;
    const auto result = port.open(typedPort(QStringLiteral("/dev/no-such-tty")), 9600);
    EXPECT_EQ(result.error, platform::OpenError::NoSuchDevice);
    EXPECT_EQ(result.reason, QStringLiteral("no such device"));
    EXPECT_FALSE(port.isOpen());
    EXPECT_FALSE(port.write(QByteArray(1, '\x04'))); // a closed port takes nothing
}

TEST(LinkOnSimulator, ABusyPortIsReportedAsBusy) {
    SimLink s;
    platform::QtSerialPort other;
    const auto result = other.open(typedPort(QString::fromStdString(s.sim.linkPath())), 9600);
    EXPECT_FALSE(result.ok());
    EXPECT_EQ(result.error, platform::OpenError::Busy) << result.reason.toStdString();
}

// The simulator runs and rewrites its LCD screens (0x3B70 on, inside the
// program area at 0x3A00 with "512 DW"). A file saved over them keeps them and
// says so; a verify of a file whose screens hold other text passes, the screens'
// differences counted apart.
TEST(LinkOnSimulator, TheLcdScreensASaveKeptDoNotFailAVerifyWhileTheControllerRuns) {
    SimLink s({"--run", "--turnaround-us", "1000", "--set", "0x3A00=0x11", "--set", "0x3A01=0x22",
               "--set", "0x3B6F=0x33"},
              "200");
    ASSERT_TRUE(openLink(s.link, QString::fromStdString(s.sim.linkPath()), 115200).ok());
    setReplyMode(s.link, ReplyMode::Fast);
    const MemoryArea area = programArea(true);
    const std::int32_t length = 0x3BF0 - area.base; // to the last screen's last byte

    struct : SaveListener {
        void byteRead(std::int32_t) override {}
    } reads;
    const auto saved = engine::save(s.link, area, length, reads, {});
    ASSERT_EQ(saved.end, SaveEnd::Saved);
    EXPECT_EQ(saved.bytes.size(), length);
    EXPECT_EQ(saved.bytes.left(2), QByteArray("\x11\x22"));
    EXPECT_EQ(saved.bytes.at(0x3B6F - area.base), '\x33');
    EXPECT_EQ(saved.bytes.mid(2, 0x3B6F - area.base - 2), QByteArray(0x3B6D - area.base, '\0'));
    EXPECT_NE(saved.bytes.right(128), QByteArray(128, '\0')) << "the simulator's screens";
    EXPECT_EQ(saved.liveKept, liveRegions(true));
    EXPECT_EQ(saved.doubtfulReplies, 0);

    struct : VerifyListener {
        void difference(std::int32_t offset, std::uint8_t, std::uint8_t) override {
            program.push_back(offset);
        }
        void liveDifference(std::int32_t, std::uint8_t, std::uint8_t, const LiveRegion&) override {
            ++live;
        }
        void byteCompared(std::int32_t) override {}
        std::vector<std::int32_t> program;
        int live = 0;
    } rows;
    Image image;
    image.bytes = saved.bytes.left(0x3B70 - area.base) + QByteArray(128, ' ') + QByteArray(1, 0);
    image.length = length;
    const auto result = verify(s.link, image, area, rows, {});
    EXPECT_EQ(result.end, VerifyEnd::Verified);
    EXPECT_EQ(result.compared, length + 1);
    EXPECT_TRUE(rows.program.empty());
    EXPECT_EQ(result.programDifferences, 0);
    EXPECT_GT(result.liveDifferences, 0);
    EXPECT_EQ(rows.live, result.liveDifferences);
    EXPECT_EQ(result.liveDiffering, liveRegions(true));
    EXPECT_EQ(result.doubtfulReplies, 0);
    EXPECT_TRUE(s.dialogs.messages.isEmpty()) << s.dialogs.messages.join(u'\n').toStdString();
}
