// tamsel-cli given a port by its stable /dev/serial/by-id style name.
#include "tests/cli/CliRig.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

TEST(CliPortNames, AByIdLinkToTheDeviceIsAPortLikeAny) {
    CliRig rig;
    const QString byId = rig.dir.filePath(
        QStringLiteral("serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0"));
    // QFile::link does not create missing folders, so the serial/by-id directories under the rig's
    // directory are made first.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(byId).path()));
    // The symlink targets the simulator's device path, so the CLI can reach the device only by
    // following the link.
    ASSERT_TRUE(QFile::link(QString::fromStdString(rig.sim.devicePath()), byId));

    const CliRun run = rig.run({"--port", byId, "--delay", cliReplyDelayMs, "status"});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    // Exactly one frame must reach the simulator, showing the CLI opened the device through the
    // link.
    EXPECT_EQ(sentFrames(rig.sim), std::vector<std::string>{"05 00 05 00 00 00 00 FF FF -> 00"});
}
