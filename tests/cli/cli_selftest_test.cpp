// tamsel-cli selftest with the simulator's echo mode as the loopback plug.
#include "tests/cli/CliRig.h"

#include <gtest/gtest.h>

// With --echo, the simulator returns every byte, acting as a plug that bridges TX and RX. Selftest
// then writes one line per speed and a verdict: three stdout lines, exit 0 and nothing on stderr.
TEST(CliSelftest, AGoodLoopExitsZeroAndSaysWhatItMeasured) {
    CliRig rig({"--echo"});
    const CliRun run = rig.run({"--port", QString::fromStdString(rig.sim.linkPath()), "selftest"});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QStringList lines = run.out.trimmed().split(u'\n');
    ASSERT_EQ(lines.size(), 3) << run.out.toStdString();
    EXPECT_TRUE(lines[0].startsWith(
        "At 9600 bit/s all 256 byte values came back unchanged; round trip median "));
    EXPECT_TRUE(lines[1].startsWith(
        "At 115200 bit/s all 256 byte values came back unchanged; round trip median "));
    EXPECT_TRUE(lines[2].startsWith("The loop is good: adapter, driver and speed work. Latency "));
    EXPECT_EQ(run.err, QString());
}

// The plain simulator doesn't answer single bytes. The first value sent, 0x00, is reported missing
// after 1000 ms at 9600 bit/s, with none good before it, and the run exits 2.
TEST(CliSelftest, NoPlugExitsTwoNamingTheByteThatDidNotComeBack) {
    CliRig rig; // a controller, which answers no lone bytes
    const CliRun run = rig.run({"--port", QString::fromStdString(rig.sim.linkPath()), "selftest"});
    EXPECT_EQ(run.exitCode, 2);
    const QStringList lines = run.out.trimmed().split(u'\n');
    ASSERT_EQ(lines.size(), 3) << run.out.toStdString();
    EXPECT_EQ(lines[0], "At 9600 bit/s byte 0x00 did not come back within 1000 ms (after 0 good).");
    // The last line gives the likely cause in terms of the plug's wiring.
    EXPECT_TRUE(lines[2].startsWith("Nothing comes back: check that the plug bridges TX and RX"));
}
