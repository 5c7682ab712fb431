// The loopback check on the simulator's echo mode as the plug: on its
// pseudo-terminal and through ser2net.
#include "engine/LoopTest.h"
#include "platform/AnyPort.h"
#include "tests/support/GatewayProcess.h"
#include "tests/support/LinkSetup.h"
#include "tests/support/SimProcess.h"

#include <gtest/gtest.h>

using namespace engine;

TEST(LoopOnSimulator, TheEchoPlugGivesEveryByteBackLocallyAndThroughBothAccepters) {
    SimProcess plug({"--echo"});
    platform::AnyPort port;
    auto check = [&](const QString& text) {
        const platform::PortAddress device = typedPort(text);
        const LoopTestResult r = runLoopTest(port, device, {});
        EXPECT_TRUE(r.good()) << describeLoopTest(r, device, {}).join('\n').toStdString();
        ASSERT_EQ(r.runs.size(), 2);
        EXPECT_EQ(r.runs[1].roundTripsMs.size(), 256);
    };
    check(QString::fromStdString(plug.linkPath()));
    if (!GatewayProcess::available()) return;
    // A gateway each: ser2net turns a connection away while the other accepter's
    // last one still holds the device.
    {
        GatewayProcess gateway(plug.devicePath());
        check(QString::fromStdString(gateway.rfc2217Url()));
    }
    GatewayProcess gateway(plug.devicePath());
    check(QString::fromStdString(gateway.socketUrl()));
}

TEST(LoopOnSimulator, AControllerInsteadOfThePlugIsNoLoop) {
    SimProcess controller;
    platform::AnyPort port;
    const platform::PortAddress device = typedPort(QString::fromStdString(controller.linkPath()));
    const LoopTestResult r = runLoopTest(port, device, {});
    EXPECT_FALSE(r.good());
    ASSERT_EQ(r.runs.size(), 2);
    EXPECT_EQ(r.runs[0].failedByte, 0);
    EXPECT_TRUE(r.runs[0].got.isEmpty());
}
