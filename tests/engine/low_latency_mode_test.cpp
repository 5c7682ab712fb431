// The fast reply mode asks the port for its driver's low latency, and the fixed
// mode gives it back.
#include "engine/Link.h"
#include "tests/support/FakePort.h"
#include "tests/support/LinkSetup.h"

#include <gtest/gtest.h>

TEST(LowLatencyMode, FollowsTheReplyModeOfTheSettings) {
    FakePort port;
    FakeSleeper sleeper(&port);
    engine::Link link(port, sleeper);
    engine::LinkSettings settings;
    settings.port = typedPort(QStringLiteral("/dev/ttyUSB0"));
    link.setSettings(settings);
    EXPECT_EQ(port.lowLatency, false);
    settings.replyMode = engine::ReplyMode::Fast;
    link.setSettings(settings);
    EXPECT_EQ(port.lowLatency, true);
    settings.replyMode = engine::ReplyMode::Fixed;
    link.setSettings(settings);
    EXPECT_EQ(port.lowLatency, false);
}
