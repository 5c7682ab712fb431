// The link through ser2net, raw and RFC 2217, bridging to the simulator's
// pseudo-terminal: the simulator's trace is the witness of what reached the line.
#include "engine/Link.h"
#include "engine/Upload.h"
#include "platform/AnyPort.h"
#include "platform/Files.h"
#include "platform/Sleeper.h"
#include "tests/support/GatewayProcess.h"
#include "tests/support/LinkSetup.h"
#include "tests/support/RecordingLinkListener.h"
#include "tests/support/SimProcess.h"
#include "tests/support/SimTrace.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace engine;

namespace {

// The two ways the gateway takes a connection: a raw socket, or RFC 2217, which can also carry the
// line speed. Every test below runs once for each value.
enum class Accepter { Raw, Rfc2217 };

// Everything one test needs: a simulator, a gateway bridging to the simulator's device, and a link
// over any kind of port. The declaration order matters, because members are built in that order.
// The gateway is built from sim.devicePath(), and the link is built from port and sleeper, so each
// must come after what it uses.
struct GatewayLink {
    // The constructor attaches the recording listener and applies the loaded reply delay before
    // any test opens the link.
    explicit GatewayLink(std::vector<std::string> simArgs = {})
        : sim(withTurnaround(std::move(simArgs))), gateway(sim.devicePath()) {
        link.setListener(&listener);
        setReplyDelay(link, loadedReplyDelayMs);
    }
    // The destructor body runs before any member is destroyed, so the port closes while the
    // gateway and simulator are still running.
    ~GatewayLink() { link.closePort(); }

    // Appends the turnaround and "--trace-speed" to the caller's arguments. For example, {"--set",
    // "0x0102=0xFF"} becomes those two, then "--turnaround-us", loadedTurnaroundUs,
    // "--trace-speed". The speed test waits for the "note speed" lines that the trace-speed option
    // adds.
    static std::vector<std::string> withTurnaround(std::vector<std::string> args) {
        args.insert(args.end(), {"--turnaround-us", loadedTurnaroundUs, "--trace-speed"});
        return args;
    }
    QString url(Accepter accepter) const {
        return QString::fromStdString(accepter == Accepter::Raw ? gateway.socketUrl()
                                                                : gateway.rfc2217Url());
    }

    SimProcess sim;
    GatewayProcess gateway;
    platform::AnyPort port;
    platform::ThreadSleeper sleeper;
    RecordingLinkListener listener;
    Link link{port, sleeper};
};

// The fixture skips every test when the gateway program can't be found, instead of failing.
class LinkThroughGateway : public ::testing::TestWithParam<Accepter> {
  protected:
    void SetUp() override {
        if (!GatewayProcess::available()) GTEST_SKIP() << "ser2net is not installed";
    }
};

// Gives each instance a readable suffix in the test names, Raw or Rfc2217.
std::string accepterName(const ::testing::TestParamInfo<Accepter>& info) {
    return info.param == Accepter::Raw ? "Raw" : "Rfc2217";
}

} // namespace

INSTANTIATE_TEST_SUITE_P(BothAccepters, LinkThroughGateway,
                         ::testing::Values(Accepter::Raw, Accepter::Rfc2217), accepterName);

// 0xFF is the Telnet IAC byte that RFC 2217 must double on the wire. The test writes a block full
// of 0xFF, reads 0xFF from simulator memory set by "--set", and checks that the simulator's trace
// shows each frame byte for byte, with the reply after the arrow.
TEST_P(LinkThroughGateway, EveryByteCrossesUnchangedFFIncludedBothWays) {
    GatewayLink g({"--set", "0x0102=0xFF"});
    const auto opened = openLink(g.link, g.url(GetParam()), 9600);
    ASSERT_TRUE(opened.ok()) << opened.reason.toStdString();
    // The command is held for the rest of the test, so the resync and every exchange after it run
    // inside one command.
    const auto command = g.link.beginCommand();
    ASSERT_EQ(g.link.resync().status, ExchangeStatus::Ok);
    const std::array<std::uint8_t, 5> block = {0xFF, 0x00, 0xFF, 0x7E, 0xFF};
    EXPECT_EQ(g.link.writeBlock(0x0200, block).status, ExchangeStatus::Ok);
    EXPECT_EQ(g.link.readByte(0x0102).reply, 0xFF);
    EXPECT_EQ(g.link.readByte(0x01FF).reply, 0x00);
    EXPECT_EQ(g.link.readByte(0x0204).reply, 0xFF);
    EXPECT_TRUE(g.listener.messages.isEmpty()) << g.listener.messages.join('\n').toStdString();

    auto trace = wireTrace(g.sim);
    // Trace lines starting with "note " are dropped, so only the burst and the frames are
    // compared.
    std::erase_if(trace, [](const std::string& e) { return e.rfind("note ", 0) == 0; });
    EXPECT_EQ(trace, (std::vector<std::string>{
                         "burst",
                         "FE 01 00 FF 00 FF 7E FF 00 02 00 FF FF -> A5",
                         "04 00 01 00 02 01 00 FF FF -> FF",
                         "01 01 01 00 FF 01 00 FF FF -> 00",
                         "07 00 01 00 04 02 00 FF FF -> FF",
                     }));
}

// Over a raw socket the gateway keeps its own speed. The open succeeds, but its note says so, and
// no "note speed 115200" appears within 100 ms. Over RFC 2217 the note is empty, and the simulator
// sees first 115200 and then 9600 after the reopen.
TEST_P(LinkThroughGateway, TheSpeedReachesTheLineOnlyThroughRfc2217) {
    GatewayLink g;
    const auto opened = openLink(g.link, g.url(GetParam()), 115200);
    ASSERT_TRUE(opened.ok()) << opened.reason.toStdString();
    {
        const auto command = g.link.beginCommand();
        EXPECT_EQ(g.link.readErrorStatus().status, ExchangeStatus::Ok);
    }
    if (GetParam() == Accepter::Raw) {
        // The gateway's own setting rules, and the operator is told so.
        EXPECT_NE(opened.note.indexOf(QStringLiteral("speed can't be set")), -1)
            << opened.note.toStdString();
        EXPECT_NE(g.sim.waitForTrace("note speed"), "");
        EXPECT_EQ(g.sim.waitForTrace("note speed 115200", std::chrono::milliseconds(100)), "");
        return;
    }
    EXPECT_TRUE(opened.note.isEmpty());
    EXPECT_EQ(g.sim.waitForTrace("note speed"), "note speed 115200");
    // The "115Kb" box off again: the link reopens at 9600.
    ASSERT_TRUE(openLink(g.link, g.url(GetParam()), 9600).ok());
    const auto command = g.link.beginCommand();
    EXPECT_EQ(g.link.readErrorStatus().status, ExchangeStatus::Ok);
    EXPECT_EQ(g.sim.waitForTrace("note speed 9600"), "note speed 9600");
}

// The gateway is stopped before the open, so the refusal must name the host and the port number.
// The port is taken from the URL after its last colon. The simulator's trace must stay empty.
TEST_P(LinkThroughGateway, AGatewayThatIsNotThereIsToldByHostAndPortAndNothingIsSent) {
    GatewayLink g;
    const QString url = g.url(GetParam());
    const QString port = url.mid(url.lastIndexOf(u':') + 1);
    g.gateway.stop();
    const auto opened = openLink(g.link, url, 9600);
    EXPECT_FALSE(opened.ok());
    EXPECT_EQ(opened.port.name(), url);
    EXPECT_EQ(opened.reason.toStdString(), ("the gateway 127.0.0.1 port " + port +
                                            " refused the connection (nothing serves "
                                            "that port)")
                                               .toStdString());
    EXPECT_TRUE(g.sim.traceLines().empty());
}

// Uploads a 200-byte image and stops the gateway when the tenth step begins. Nine steps of five
// bytes are expected as written, with exactly one failure, of status PortLost, and one message.
// After a restart, the next command must work without a second message.
TEST_P(LinkThroughGateway, AGatewayStoppedMidUploadIsOneFailureAndTheNextCommandConnectsAgain) {
    GatewayLink g;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("p.plx"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(200, '\x11'));
    file.close();
    platform::DiskFiles files;
    const MemoryArea area = programArea(false);
    const Image image = loadImageFile(files, path, area);
    ASSERT_TRUE(image.ok());
    ASSERT_TRUE(openLink(g.link, g.url(GetParam()), 9600).ok());

    // This listener ignores block progress, since only the link's listener is checked.
    struct : UploadListener {
        void sendingBlock(std::int32_t) override {}
    } quiet;
    int steps = 0;
    // The first callback counts steps and stops the gateway on the tenth. The second is null.
    const Steps stopGatewayAt10{[&] {
                                    if (++steps == 10) g.gateway.stop();
                                },
                                nullptr};
    const UploadResult result = upload(g.link, image, area, quiet, stopGatewayAt10);
    EXPECT_EQ(result.end, TransferEnd::Failed);
    EXPECT_EQ(result.written, 9 * 5);
    ASSERT_EQ(g.listener.failures.size(), 1u);
    EXPECT_EQ(g.listener.failures[0].status, ExchangeStatus::PortLost);
    EXPECT_EQ(g.listener.messages, QStringList{noCommunicationText});

    g.gateway.restart();
    const auto next = g.link.beginCommand();
    EXPECT_EQ(g.link.readErrorStatus().status, ExchangeStatus::Ok);
    EXPECT_EQ(g.listener.messages.size(), 1);
}

// Ten reads with a 3000 ms delay would take 30 s if each wait ran to its end. Finishing under 15 s
// shows that, in Fast mode, the wait ends when the controller's reply arrives.
TEST_P(LinkThroughGateway, FastRepliesEndTheWaitOnTheDataNotOnTheGatewaysOwnAnswers) {
    GatewayLink g;
    ASSERT_TRUE(openLink(g.link, g.url(GetParam()), 115200).ok());
    // A wait that ran to its end each time would take 30 s here.
    setReplyDelay(g.link, 3000);
    setReplyMode(g.link, ReplyMode::Fast);
    const auto command = g.link.beginCommand();
    QElapsedTimer clock;
    clock.start();
    for (std::int16_t address = 0x2400; address < 0x240A; ++address)
        EXPECT_EQ(g.link.readByte(address).status, ExchangeStatus::Ok);
    EXPECT_LT(clock.elapsed(), 15000);
    EXPECT_TRUE(g.listener.messages.isEmpty()) << g.listener.messages.join(u'\n').toStdString();
}
