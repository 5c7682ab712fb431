// One operand written on the controller simulator over a pseudo-terminal: the
// simulator's memory and its trace are the witnesses.
#include "engine/Link.h"
#include "engine/Modify.h"
#include "engine/ModifyText.h"
#include "platform/QtSerialPort.h"
#include "platform/Sleeper.h"
#include "tests/support/LinkSetup.h"
#include "tests/support/RecordingLinkListener.h"
#include "tests/support/SimProcess.h"
#include "tests/support/SimTrace.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// W 12 holds 17, W 13 0x3322, W 14's low byte 0x44.
const std::vector<std::string> w12Block = {"--set", "0x2218=0x11", "--set", "0x2219=0x00",
                                           "--set", "0x221A=0x22", "--set", "0x221B=0x33",
                                           "--set", "0x221C=0x44"};

std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Fast replies with a long longest wait: no reply is lost to a busy machine, so
// no read is asked twice.
struct SimLink {
    explicit SimLink(std::vector<std::string> args) : sim(std::move(args)) {
        link.setListener(&dialogs);
        setReplyMode(link, ReplyMode::Fast);
        setReplyDelay(link, 1000);
        const auto opened = openLink(link, QString::fromStdString(sim.linkPath()), 9600);
        EXPECT_TRUE(opened.ok()) << opened.reason.toStdString();
    }
    ~SimLink() { link.closePort(); }

    ModifyResult write(const char* operand, std::int64_t value) {
        return modifyOperand(
            link,
            {parseOperand(QString::fromLatin1(operand), false).operand, false, value, std::nullopt},
            {});
    }
    std::vector<int> read(int from, int count) {
        const auto command = link.beginCommand();
        std::vector<int> bytes;
        for (int i = 0; i < count; ++i)
            bytes.push_back(link.readByte(static_cast<std::int16_t>(from + i)).reply);
        return bytes;
    }

    SimProcess sim;
    platform::QtSerialPort port;
    platform::ThreadSleeper sleeper;
    RecordingLinkListener dialogs;
    Link link{port, sleeper};
};

} // namespace

TEST(ModifyOnSimulator, AWordWrittenLeavesItsNeighboursAsTheyWere) {
    SimLink s(w12Block);
    const ModifyResult result = s.write("W 12", 1234);
    EXPECT_EQ(result.end, ModifyEnd::Written) << modifyVerdict(result).join(u'\n').toStdString();
    EXPECT_EQ(result.before, 17);
    EXPECT_EQ(result.readBack, 1234);
    EXPECT_TRUE(result.neighbours.empty());
    EXPECT_EQ(s.read(0x2217, 7), (std::vector<int>{0x00, 0xD2, 0x04, 0x22, 0x33, 0x44, 0x00}));
    s.sim.settledTrace();
    const auto frames = sentFrames(s.sim, true);
    ASSERT_EQ(frames.size(), 5u + 1 + 5 + 7) << "no frame asked twice";
    EXPECT_EQ(frames[0], "3B 00 01 00 18 22 00 FF FF -> 11");
    EXPECT_EQ(frames[4], "3F 00 01 00 1C 22 00 FF FF -> 44");
    EXPECT_EQ(frames[5], "F8 00 00 D2 04 22 33 44 18 22 00 FF FF -> A5")
        << "the controller took the block";
    EXPECT_EQ(frames[6], "3B 00 01 00 18 22 00 FF FF -> D2");
    EXPECT_TRUE(s.dialogs.messages.isEmpty()) << s.dialogs.messages.join(u'\n').toStdString();
}

// The simulator's counted word goes up before each read of its low byte: the
// program running beside the write, changing a neighbour.
TEST(ModifyOnSimulator, ANeighbourTheProgramChangedIsNamed) {
    SimLink s(w12Block + std::vector<std::string>{"--count-word", "0x221A"});
    const ModifyResult result = s.write("W 12", 1234);
    EXPECT_EQ(result.end, ModifyEnd::Written);
    EXPECT_EQ(result.readBack, 1234);
    ASSERT_EQ(result.neighbours.size(), 1u);
    EXPECT_EQ(result.neighbours[0], (ModifyNeighbour{0x221A, 0x23, 0x24, "W 13 low byte"}));
    EXPECT_EQ(modifyVerdict(result).value(1),
              "the neighbour W 13 low byte read back 0x24, written 0x23: the running program "
              "changed it");
}
