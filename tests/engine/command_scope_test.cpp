// Each command owns its outcome: what one command saw or said is never read or
// undone by the next one, nor by one that runs nested in its yield.

#include "engine/RunControl.h"
#include "engine/Upload.h"
#include "engine/Verify.h"
#include "tests/engine/EngineRig.h"

namespace {

struct Blocks : engine::UploadListener {
    void sendingBlock(std::int32_t) override {}
};
struct Bytes : engine::VerifyListener {
    void difference(std::int32_t, std::uint8_t, std::uint8_t) override {}
    void byteCompared(std::int32_t) override {}
};

engine::Image zeros(int length) {
    engine::Image image;
    image.length = length;
    image.bytes = QByteArray(length + 1, '\0');
    return image;
}

const engine::MemoryArea area = engine::programArea(false);

bool detailsMention(const engine::LinkFailure& failure, const char* words) {
    return failure.details.join(u'\n').contains(QLatin1String(words));
}

using CommandScopes = EngineRig;

} // namespace

TEST_F(CommandScopes, AfterAnUploadLostItsPortTheNextVerifyOpensWithTheBurst) {
    Blocks blocks;
    port.writesUntilUnplug = 20; // the burst's five bytes, then into the second block
    EXPECT_EQ(engine::upload(link, zeros(20), area, blocks, {}).end, engine::TransferEnd::Failed);
    EXPECT_FALSE(port.isOpen());

    // Plugged back in: the verify reopens the device and resynchronises first.
    port.wire.clear();
    Bytes bytes;
    EXPECT_EQ(engine::verify(link, zeros(1), area, bytes, {}).end, engine::VerifyEnd::Verified);
    EXPECT_EQ(port.wire, hex("08 02 0A FF FF"
                             "25 00 01 00 00 24 00 FF FF"
                             "26 00 01 00 01 24 00 FF FF"));
}

TEST_F(CommandScopes, AStartThatFailsInAnUploadsYieldIsToldInItsOwnWordsAndTheUploadGoesOn) {
    port.answer = [this](const QByteArray& frame) {
        return frame.at(2) == engine::cmdStart ? QByteArray() : hex("A5");
    };
    Blocks blocks;
    bool pressed = false;
    const engine::Steps steps{[&] {
                                  if (pressed) return;
                                  pressed = true;
                                  EXPECT_FALSE(engine::startPlc(link).ok());
                              },
                              nullptr};
    const auto result = engine::upload(link, zeros(20), area, blocks, steps);
    EXPECT_EQ(result.end, engine::TransferEnd::Done);
    EXPECT_EQ(result.written, 20);
    ASSERT_EQ(listener.failures.size(), 1u);
    EXPECT_FALSE(detailsMention(listener.failures[0], "The upload broke off"))
        << listener.failures[0].details.join(u'\n').toStdString();
}

TEST_F(CommandScopes, ANestedUploadLeavesTheOuterUploadsNoteForItsFailure) {
    Blocks blocks;
    int yields = 0;
    engine::Steps steps;
    steps.yield = [&] {
        if (++yields != 2) return;
        // The second yield of the outer upload runs a whole upload of its own.
        EXPECT_EQ(engine::upload(link, zeros(5), area, blocks, {}).end, engine::TransferEnd::Done);
        silent = true; // then the controller falls silent for the outer one
    };
    EXPECT_EQ(engine::upload(link, zeros(20), area, blocks, steps).end,
              engine::TransferEnd::Failed);
    ASSERT_EQ(listener.failures.size(), 1u);
    EXPECT_TRUE(detailsMention(listener.failures[0], "The upload broke off after 5 of 20 bytes"))
        << listener.failures[0].details.join(u'\n').toStdString();
}

TEST_F(CommandScopes, ANestedCommandKeepsItsOwnToldMemoryAndTheOuterOneKeepsItsOwn) {
    port.unplugOnDeliver = true;
    const auto outer = link.beginCommand();
    EXPECT_EQ(link.readByte(0x2400).status, engine::ExchangeStatus::PortLost);
    EXPECT_EQ(listener.messages.size(), 1);
    port.unplugOnDeliver = false;
    {
        // A command run in the outer one's yield tries the port again, and says so.
        const auto nested = link.beginCommand();
        EXPECT_TRUE(link.readByte(0x2400).ok());
    }
    // The outer command was told already: the rest of it fails quietly.
    const int opens = port.openCount;
    port.close();
    EXPECT_EQ(link.readByte(0x2401).status, engine::ExchangeStatus::PortLost);
    EXPECT_EQ(port.openCount, opens);
    EXPECT_EQ(listener.messages.size(), 1);
}
