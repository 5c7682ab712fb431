// The loopback check on a plug whose faults the test chooses.
#include "engine/LoopTest.h"
#include "tests/support/LinkSetup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using namespace engine;

namespace {

// A port whose far end gives back what `plug` makes of each byte sent.
class PlugPort : public platform::SerialPort {
  public:
    // The open fails as busy only when the asked speed equals failAt, so the default 0 never
    // fails. Each successful open appends its speed to bauds, which lets tests check the order of
    // speeds and tells write which speed the plug sees.
    platform::OpenResult open(const platform::PortAddress& address, int baud) override {
        platform::OpenResult r;
        r.port = address;
        if (failAt == baud) {
            r.error = platform::OpenError::Busy;
            r.reason = QStringLiteral("the port is busy");
            return r;
        }
        opened = true;
        bauds << baud;
        return r;
    }
    void close() override { opened = false; }
    bool isOpen() const override { return opened; }
    bool write(const QByteArray& bytes) override {
        // Only the first byte of each write goes through the plug, at the speed of the latest
        // open, so open must come first. Whatever the plug returns is queued as the far end's
        // reply, even after close.
        input += plug(bauds.back(), static_cast<std::uint8_t>(bytes.at(0)));
        return opened;
    }
    int bytesWaiting() override { return static_cast<int>(input.size()); }
    // The timeout is ignored. A reply is either already queued or never comes, so a missing byte
    // costs the test no real waiting.
    int waitForInput(int) override { return input.isEmpty() ? -1 : 0; }
    // Hands over every queued byte and leaves the queue empty, as a real read of all pending input
    // would.
    QByteArray readAll() override { return std::exchange(input, {}); }
    void clearInput() override { input.clear(); }

    // By default every byte comes back unchanged, a good loop. Tests swap in rules that drop a
    // byte, return nothing, or alter bits at some speed.
    std::function<QByteArray(int baud, std::uint8_t)> plug = [](int, std::uint8_t b) {
        return QByteArray(1, static_cast<char>(b));
    };
    // The speed whose open reports busy; 0 means none.
    int failAt = 0;
    // Every speed opened, in order, across the whole run.
    QList<int> bauds;

  private:
    bool opened = false;
    QByteArray input;
};

// The system roots point into a temporary directory, so any sysfs lookup the description makes
// sees only files a test writes there.
struct LoopCheck : ::testing::Test {
    // Renders a result against the fixture's local device path and temporary roots.
    QStringList words(const LoopTestResult& r) { return describeLoopTest(r, device, roots); }
    PlugPort port;
    platform::PortAddress device = typedPort(QStringLiteral("/dev/ttyUSB0"));
    QTemporaryDir tree;
    SystemRoots roots{tree.filePath(QStringLiteral("sys")), tree.filePath(QStringLiteral("root"))};
};

} // namespace

// A good loop opens 9600 then 115200 and closes the port afterwards. It yields one line per speed
// plus a verdict, three in all.
TEST_F(LoopCheck, AGoodLoopSendsEveryValueAtBothSpeedsAndSaysSo) {
    const LoopTestResult r = runLoopTest(port, device, {});
    EXPECT_TRUE(r.good());
    EXPECT_EQ(port.bauds, (QList<int>{9600, 115200}));
    ASSERT_EQ(r.runs.size(), 2);
    EXPECT_EQ(r.runs[0].echoed, 256);
    EXPECT_EQ(r.runs[1].roundTripsMs.size(), 256);
    EXPECT_FALSE(port.isOpen());
    const QStringList lines = words(r);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral(
        "At 9600 bit/s all 256 byte values came back unchanged; round trip median")));
    EXPECT_TRUE(lines[2].startsWith(
        QStringLiteral("The loop is good: adapter, driver and speed work. Latency")));
}

// Each case covers a way a loop can fail, and each expects its own first line and closing verdict.
TEST_F(LoopCheck, ABrokenLoopNamesTheByteAndWhatCameBack) {
    const struct {
        const char* what;
        std::function<QByteArray(int, std::uint8_t)> plug;
        int failAt;
        const char* first;
        const char* verdict;
    } cases[] = {
        {"no plug", [](int, std::uint8_t) { return QByteArray(); }, 0,
         "At 9600 bit/s byte 0x00 did not come back within 1000 ms (after 0 good).",
         "Nothing comes back: check that the plug bridges TX and RX"},
        {"a lost byte",
         [](int, std::uint8_t b) { return b == 0x7F ? QByteArray() : QByteArray(1, char(b)); }, 0,
         "At 9600 bit/s byte 0x7F did not come back within 1000 ms (after 127 good).",
         "Bytes get lost: a loose contact, or the driver drops data."},
        {"bit 1 stuck at fast speed",
         [](int baud, std::uint8_t b) { return QByteArray(1, char(baud > 9600 ? b | 2 : b)); }, 0,
         "At 9600 bit/s all 256 byte values came back unchanged",
         "Bytes come back changed: a speed the adapter can't keep, or noise on the line."},
        {"busy", nullptr, 9600, "At 9600 bit/s /dev/ttyUSB0 could not be opened: the port is busy.",
         "No loop test without the port: fix that first."},
    };
    // A fresh port for each case keeps one case's recorded speeds, queued bytes and failAt out of
    // the next. With the lost 0x7F, values 0x00 to 0x7E came back first, hence "after 127 good".
    for (const auto& c : cases) {
        PlugPort plugged;
        // The busy case has no plug rule, so it keeps the default echo; only its open fails.
        if (c.plug) plugged.plug = c.plug;
        plugged.failAt = c.failAt;
        const LoopTestResult r = runLoopTest(plugged, device, {});
        EXPECT_FALSE(r.good()) << c.what;
        const QStringList lines = words(r);
        ASSERT_GE(lines.size(), 2) << c.what;
        EXPECT_TRUE(lines[0].startsWith(QLatin1String(c.first))) << lines[0].toStdString();
        EXPECT_TRUE(lines.last().startsWith(QLatin1String(c.verdict)))
            << lines.join('\n').toStdString();
    }
    // With bit 1 forced at speeds above 9600, the slow run passes. At 115200 the first byte 0x00
    // comes back as 0x00 | 2 = 0x02, before any good byte.
    PlugPort changed;
    changed.plug = [](int baud, std::uint8_t b) {
        return QByteArray(1, char(baud > 9600 ? b | 2 : b));
    };
    EXPECT_EQ(words(runLoopTest(changed, device, {}))[1].toStdString(),
              "At 115200 bit/s byte 0x00 came back as 02 (after 0 good).");
}

// A latency timer of 16 read under the fake sysfs tree adds a hint for the local USB device.
// Describing the same result for an rfc2217 address gives a gateway verdict instead, so the hint
// follows the address passed to describeLoopTest.
TEST_F(LoopCheck, AUsbAdapterWithASlowTimerGetsTheHintAndAGatewayNever) {
    const QString timer =
        roots.sys + QStringLiteral("/bus/usb-serial/devices/ttyUSB0/latency_timer");
    // The test creates the directory chain inside the temporary tree so the timer file can be
    // written.
    QDir().mkpath(QFileInfo(timer).path());
    QFile file(timer);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("16\n");
    file.close();
    const LoopTestResult r = runLoopTest(port, device, {});
    EXPECT_TRUE(words(r).last().contains(QStringLiteral("latency timer is 16 ms")));
    const QStringList gateway =
        describeLoopTest(r, typedPort(QStringLiteral("rfc2217://gw:4001")), roots);
    EXPECT_TRUE(gateway.last().startsWith(QStringLiteral("The loop is good: gateway,")));
}

// An interrupted run claims only the bytes that came back, never a speed it did
// not finish, and a wait the operator cut short is no lost byte.
TEST_F(LoopCheck, AnInterruptEndsTheRunClaimingOnlyWhatCameBack) {
    // Shared by reference with both the plug rule and the stop check, so a plug can end the run
    // from inside a byte's wait.
    bool interrupted = false;
    const struct {
        const char* what;
        std::function<bool(int step)> stopAt;
        bool stopInWaitForByte5;
        QStringList lines;
    } cases[] = {
        {"between bytes",
         [](int step) { return step > 10; },
         false,
         {"At 9600 bit/s the test was interrupted after 10 good byte values."}},
        {"before the second speed's first byte",
         [](int step) { return step > 256; },
         false,
         {"At 9600 bit/s all 256", "At 115200 bit/s the test was interrupted after 0 good byte "
                                   "values."}},
        {"in a byte's wait",
         [](int) { return false; },
         true,
         {"At 9600 bit/s the test was interrupted after 5 good byte values."}},
    };
    for (const auto& c : cases) {
        PlugPort plugged;
        // Reset for each case because the lambdas capture it by reference.
        interrupted = false;
        // Byte 5 gets no reply and raises the flag. The next stop check, made while waiting for
        // that byte, ends the run with 0 to 4 counted good and byte 5 not reported lost.
        if (c.stopInWaitForByte5)
            plugged.plug = [&](int, std::uint8_t b) {
                if (b != 5) return QByteArray(1, char(b));
                interrupted = true; // as Ctrl-C during the wait
                return QByteArray();
            };
        // stopAt receives the running count of stop checks. With step > 10 the eleventh check
        // stops, and the expected line claims 10 good values.
        int step = 0;
        const LoopTestResult r = runLoopTest(
            plugged, device, {nullptr, [&] { return c.stopAt(++step) || interrupted; }});
        // Every interrupted run must say it stopped, must not claim a good loop, and must leave
        // the port closed.
        EXPECT_TRUE(r.stopped) << c.what;
        EXPECT_FALSE(r.good()) << c.what;
        EXPECT_FALSE(plugged.isOpen()) << c.what;
        const QStringList lines = words(r);
        ASSERT_EQ(lines.size(), c.lines.size()) << lines.join('\n').toStdString();
        for (qsizetype i = 0; i < lines.size(); ++i)
            EXPECT_TRUE(lines[i].startsWith(c.lines[i])) << lines[i].toStdString();
    }
}

TEST_F(LoopCheck, ThroughARawGatewayOnlyItsOwnSpeedIsClaimed) {
    const platform::PortAddress gateway = typedPort(QStringLiteral("socket://gw:2000"));
    const QStringList lines = describeLoopTest(runLoopTest(port, gateway, {}), gateway, roots);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral(
        "At the gateway's own speed (115200 bit/s asked, not set) all 256 byte values came back "
        "unchanged; round trip median")))
        << lines[1].toStdString();
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral(
        "The loop is good at the gateway's own serial speed; socket:// can't set the speed, so "
        "only that speed was tested.")))
        << lines[2].toStdString();
}
