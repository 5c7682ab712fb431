// tamsel-cli through ser2net's raw and RFC 2217 accepters, bridging to the simulator.
#include "tests/cli/CliRig.h"
#include "tests/support/GatewayProcess.h"
#include "tests/support/SmallListing.h"

#include <gtest/gtest.h>

namespace {

// The two ser2net accepters. Every TEST_P in the suite runs once for each value.
enum class Accepter { Raw, Rfc2217 };

class CliThroughGateway : public ::testing::TestWithParam<Accepter> {
  protected:
    // Without ser2net the suite is skipped rather than failed.
    void SetUp() override {
        if (!GatewayProcess::available()) GTEST_SKIP() << "ser2net is not installed";
    }
    // Builds the arguments that reach the gateway: the URL that matches the accepter, 115200 baud
    // and the same reply delay the local tests use, followed by the command's own arguments.
    static QStringList through(const GatewayProcess& gateway, const QStringList& args) {
        const std::string url =
            GetParam() == Accepter::Raw ? gateway.socketUrl() : gateway.rfc2217Url();
        return QStringList{QStringLiteral("--port"),  QString::fromStdString(url),
                           QStringLiteral("--baud"),  QStringLiteral("115200"),
                           QStringLiteral("--delay"), cliReplyDelayMs} +
               args;
    }
    // What stderr holds besides the command's own words.
    static QString speedNote(const GatewayProcess& gateway) {
        // An RFC 2217 accepter lets the speed be set, so it adds nothing. A raw accepter adds
        // exactly this one line ahead of the command's own stderr.
        if (GetParam() == Accepter::Rfc2217) return {};
        return QString::fromStdString(gateway.socketUrl()) +
               QStringLiteral(" is a raw TCP gateway: the speed can't be set from here, the "
                              "gateway's own serial settings rule.\n");
    }
};

// Names the instances Raw and Rfc2217 in test output instead of numbering them.
std::string accepterName(const ::testing::TestParamInfo<Accepter>& info) {
    return info.param == Accepter::Raw ? "Raw" : "Rfc2217";
}

} // namespace

INSTANTIATE_TEST_SUITE_P(BothAccepters, CliThroughGateway,
                         ::testing::Values(Accepter::Raw, Accepter::Rfc2217), accepterName);

TEST_P(CliThroughGateway, UploadVerifyAndMonitorWorkAsOnALocalPort) {
    CliRig rig(smallListing::presets());
    // The gateway bridges to the simulator's device, so every frame sent through it shows up in
    // sentFrames just as from a local port.
    GatewayProcess gateway(rig.sim.devicePath());
    rig.write(QStringLiteral("demo.plx"), QByteArray::fromHex("FF0102FFFF0304"));
    rig.write(QStringLiteral("small.stl"), (smallListing::lines().join(u'\n') + u'\n').toLatin1());

    const CliRun upload = rig.run(through(gateway, {"upload", "demo", "--folder", rig.folder()}));
    EXPECT_EQ(upload.exitCode, 0) << upload.err.toStdString();
    EXPECT_EQ(upload.err, speedNote(gateway));
    const CliRun verify = rig.run(through(gateway, {"verify", "demo", "--folder", rig.folder()}));
    EXPECT_EQ(verify.exitCode, 0) << verify.err.toStdString();
    EXPECT_EQ(verify.err, speedNote(gateway) + QStringLiteral("Program Verify\n"));
    // Two frames come from the upload and eight from the verify, one per address. The 7-byte file
    // plus a trailing 0 gives 8 reads, and the replies FF 01 02 FF FF 03 04 00 are the file's
    // bytes followed by that 0.
    EXPECT_EQ(sentFrames(rig.sim), (std::vector<std::string>{
                                       "02 01 00 FF 01 02 FF FF 00 24 00 FF FF -> A5",
                                       "07 00 00 03 04 00 00 00 05 24 00 FF FF -> A5",
                                       "25 00 01 00 00 24 00 FF FF -> FF",
                                       "26 00 01 00 01 24 00 FF FF -> 01",
                                       "27 00 01 00 02 24 00 FF FF -> 02",
                                       "28 00 01 00 03 24 00 FF FF -> FF",
                                       "29 00 01 00 04 24 00 FF FF -> FF",
                                       "2A 00 01 00 05 24 00 FF FF -> 03",
                                       "2B 00 01 00 06 24 00 FF FF -> 04",
                                       "2C 00 01 00 07 24 00 FF FF -> 00",
                                   }));

    const CliRun monitor =
        rig.run(through(gateway, {"monitor", "small", "--folder", rig.folder(), "--cycles", "1"}));
    EXPECT_EQ(monitor.exitCode, 0) << monitor.err.toStdString();
    EXPECT_EQ(monitor.out, QStringLiteral("-1           0 -LDW 10\n"
                                          "4660         1 -LDW 11\n"
                                          "65536        2 -LDW32 12\n"
                                          "1            3 -DA 14 8\n"
                                          "1            4 -DA 14 7\n"
                                          "0            5 -DAN 14 9\n"));
}

TEST_P(CliThroughGateway, AGatewayThatRefusesGivesExitTwoAndOneLineNamingHostAndPort) {
    CliRig rig;
    // The gateway is held by a pointer so it can be torn down after its URL has been taken.
    auto gateway = std::make_unique<GatewayProcess>(rig.sim.devicePath());
    const QStringList args = through(*gateway, {"status"});
    // args[1] is the URL, because through() puts --port first.
    const QString url = args[1];
    // Destroying the gateway leaves nothing on its TCP port, so the next connect is refused.
    gateway.reset();

    const CliRun run = rig.run(args);
    EXPECT_EQ(run.exitCode, 2);
    // The expected port number is the text after the URL's last colon.
    EXPECT_EQ(run.err, QStringLiteral("The serial port %1 could not be opened: the gateway "
                                      "127.0.0.1 port %2 refused the connection (nothing serves "
                                      "that port).\n")
                           .arg(url, url.mid(url.lastIndexOf(u':') + 1)));
    EXPECT_TRUE(rig.settledTrace().empty()) << "nothing sent";
}
