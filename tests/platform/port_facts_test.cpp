/*
 * Tests the Linux serial-port diagnostics against fake directory trees built in temporary folders.
 * usbLatencyTimerMs reads an adapter's latency_timer under a given sys root. latencyAdvice and
 * holderAdvice turn those findings into text for the user. portHolders looks through a proc root
 * and the lock files under a root for processes that have a device open, and
 * brailleServiceInstalled checks a root for the braille program or its udev rules. Every function
 * takes its roots as paths, so FakeTree and the fixtures' SetUp can lay out each case without
 * touching the real /sys or /proc.
 */
#include "platform/PortAdvice.h"
#include "platform/PortFacts.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace platform;
namespace fs = std::filesystem;

namespace {

// A throw-away folder standing in for /, /sys or /proc.
class FakeTree {
  public:
    // Joins root and relative with a slash; tree.path("") therefore gives the root with a trailing
    // slash, which the tests pass wherever a filesystem root is expected.
    QString path(const char* relative) const { return root + QLatin1Char('/') + relative; }

    // Creates any missing parent folders first, so one call can place a file deep in the tree; the
    // default empty text gives an empty file.
    void file(const std::string& relative, const std::string& text = {}) const {
        const fs::path p = base() / relative;
        fs::create_directories(p.parent_path());
        // The unnamed ofstream is destroyed at the end of this statement, so the text is flushed
        // and closed before any test reads it.
        std::ofstream(p) << text;
    }
    void folder(const std::string& relative) const { fs::create_directories(base() / relative); }
    // The target is stored exactly as given, so a relative target such as ../../ttyUSB0 resolves
    // against the link's own folder and stays inside the tree.
    void link(const std::string& relative, const std::string& target) const {
        const fs::path p = base() / relative;
        fs::create_directories(p.parent_path());
        fs::create_symlink(target, p);
    }

  private:
    fs::path base() const { return fs::path(root.toStdString()); }
    // dir must be declared before root, because members are initialized in declaration order and
    // root's initializer reads dir.path(); QTemporaryDir deletes the folder when the FakeTree goes
    // away.
    QTemporaryDir dir;
    // Canonical, as the kernel names open files.
    QString root = QFileInfo(dir.path()).canonicalFilePath();
};

// SetUp points this by-id name at ttyUSB0, so tests can check that a link leads to the kernel
// device behind it.
const char* const byId = "dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0";

// Four adapters and a built-in port, as a Linux machine shows them.
class LatencyTimer : public testing::Test {
  protected:
    // ttyUSB0 reads 16 and ttyUSB1 reads 1; ttyUSB2's timer is a folder, ttyUSB3 has no timer, and
    // ttyS0 has no usb-serial entry at all.
    void SetUp() override {
        for (const char* tty : {"ttyUSB0", "ttyUSB1", "ttyUSB2", "ttyUSB3", "ttyS0"})
            tree.file(std::string("dev/") + tty);
        tree.link(byId, "../../ttyUSB0");
        const std::string usb = "sys/bus/usb-serial/devices/";
        tree.file(usb + "ttyUSB0/latency_timer", "16\n");
        tree.file(usb + "ttyUSB1/latency_timer", "1\n");
        tree.folder(usb + "ttyUSB2/latency_timer"); // can't be read as a file
        tree.folder(usb + "ttyUSB3");               // a driver without the timer
    }
    FakeTree tree;
};

// ttyUSB7 has no node under dev, which stands for an unplugged adapter; the by-id link must give
// ttyUSB0's 16.
TEST_F(LatencyTimer, IsReadForUsbSerialAdaptersOnly) {
    const struct {
        const char* device;
        std::optional<int> ms;
    } cases[] = {
        {"dev/ttyUSB0", 16},
        {"dev/ttyUSB1", 1},
        {byId, 16},
        // Timer not readable, driver without one, not USB, unplugged.
        {"dev/ttyUSB2", {}},
        {"dev/ttyUSB3", {}},
        {"dev/ttyS0", {}},
        {"dev/ttyUSB7", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(usbLatencyTimerMs(tree.path(c.device), tree.path("sys")), c.ms) << c.device;
    // A sys root that does not exist yields nullopt even for a device whose timer the other root
    // holds.
    EXPECT_EQ(usbLatencyTimerMs(tree.path("dev/ttyUSB0"), tree.path("nothing")), std::nullopt);
}

// kernelTtyName turns the by-id path into ttyUSB0, and the advice must use that name in its sysfs
// path rather than the link's name.
TEST_F(LatencyTimer, AdviceNamesTheKernelDeviceBehindALink) {
    const QString device = tree.path(byId);
    const auto ms = usbLatencyTimerMs(device, tree.path("sys"));
    ASSERT_EQ(ms, 16);
    const QString advice = latencyAdvice(kernelTtyName(device), *ms);
    EXPECT_TRUE(advice.contains(QLatin1String("16 ms"))) << advice.toStdString();
    EXPECT_TRUE(advice.contains(QLatin1String(
        "\n    echo 1 | sudo tee /sys/bus/usb-serial/devices/ttyUSB0/latency_timer\n")))
        << advice.toStdString();
}

// Advice appears only when the timer can go lower: 2 gives text, while 1 and 0 give none.
TEST(LatencyAdvice, OnlyWhenTheTimerCanGoLower) {
    EXPECT_FALSE(latencyAdvice(QStringLiteral("ttyUSB1"), 2).isEmpty());
    EXPECT_TRUE(latencyAdvice(QStringLiteral("ttyUSB1"), 1).isEmpty());
    EXPECT_TRUE(latencyAdvice(QStringLiteral("ttyUSB1"), 0).isEmpty());
}

// A device held by pid 812 and descriptors of other processes around it.
class PortHolder : public testing::Test {
  protected:
    // Pid 1 holds /dev/null, a socket and ttyUSB1 but not ttyUSB0, so it should never be named for
    // ttyUSB0; proc/uptime and proc/sys sit beside the pid folders, as they do in a real proc
    // tree.
    void SetUp() override {
        tree.file("dev/ttyUSB0");
        tree.file("dev/ttyUSB1");
        tree.link(byId, "../../ttyUSB0");
        // This is the absolute in-tree path of ttyUSB0, which tests use as the target of
        // descriptor links.
        device = tree.path("dev/ttyUSB0").toStdString();
        tree.file("proc/1/comm", "systemd\n");
        tree.link("proc/1/fd/0", "/dev/null");
        tree.link("proc/1/fd/7", "socket:[12345]");
        tree.link("proc/1/fd/8", tree.path("dev/ttyUSB1").toStdString());
        tree.file("proc/uptime", "12.5 3.1\n");
        tree.folder("proc/sys");
    }
    FakeTree tree;
    std::string device;
};

// Passes the fake proc root, plus the tree root under which the tests place var/lock and run/lock.
QStringList holdersOf(const FakeTree& tree, const char* device) {
    return portHolders(tree.path(device), tree.path("proc"), tree.path(""));
}

TEST_F(PortHolder, NamesTheProcessThatHasTheDeviceOpen) {
    tree.file("proc/812/comm", "ModemManager\n");
    tree.link("proc/812/fd/0", "/dev/null");
    tree.link("proc/812/fd/11", device);
    // The comm text loses its trailing newline, and each holder appears as "name (pid N)"; asking
    // through the by-id link gives the same answer, and ttyUSB2 gives an empty list.
    EXPECT_EQ(holdersOf(tree, "dev/ttyUSB0"), QStringList{"ModemManager (pid 812)"});
    EXPECT_EQ(holdersOf(tree, byId), QStringList{"ModemManager (pid 812)"});
    EXPECT_EQ(holdersOf(tree, "dev/ttyUSB2"), QStringList{});
}

// The first process found with the device open may be a bystander (a shell that
// inherited the descriptor); the lock file's owner is the one to close.
TEST_F(PortHolder, NamesTheLockOwnerFirstThenEveryProcessWithTheDeviceOpen) {
    // Pid 4242 owns the lock, so it comes first, and the other holders follow with 40 before 812.
    // Both lock files name 4242, the var/lock one padded with spaces and the run/lock one followed
    // by more lines, yet 4242 appears only once.
    tree.file("proc/40/comm", "bash\n");
    tree.link("proc/40/fd/5", device);
    tree.file("proc/812/comm", "ModemManager\n");
    tree.link("proc/812/fd/11", device);
    tree.file("proc/4242/comm", "minicom\n");
    tree.link("proc/4242/fd/3", device);
    tree.file("var/lock/LCK..ttyUSB0", "      4242\n");
    tree.file("run/lock/LCK..ttyUSB0", "4242\nminicom\nhost\n"); // the same lock seen twice
    EXPECT_EQ(holdersOf(tree, byId),
              (QStringList{"minicom (pid 4242)", "bash (pid 40)", "ModemManager (pid 812)"}));
    // With three names the advice joins them with commas and "and", says "those programs", and
    // adds the systemctl hint because one of the holders is ModemManager.
    EXPECT_EQ(holderAdvice(holdersOf(tree, "dev/ttyUSB0")).toStdString(),
              "The port is held by minicom (pid 4242), bash (pid 40) and ModemManager (pid 812). "
              "Close those programs, then try again. ModemManager opens new serial ports to look "
              "for modems; to keep it away while you work: sudo systemctl stop ModemManager");
}

// A lock naming pid 9999, which has no proc entry, and a lock without a number both add nobody;
// pid 77 exists but locks ttyUSB1, so it is not a holder of ttyUSB0.
TEST_F(PortHolder, ALockOfAProcessThatIsGoneOrHoldsNoPidNamesNobody) {
    tree.file("var/lock/LCK..ttyUSB0", "      9999\n");
    tree.file("run/lock/LCK..ttyUSB0", "garbage\n");
    EXPECT_EQ(holdersOf(tree, "dev/ttyUSB0"), QStringList{});
    tree.file("proc/77/comm", "cu\n");
    tree.file("run/lock/LCK..ttyUSB1", "77\n"); // another device's lock
    EXPECT_EQ(holdersOf(tree, "dev/ttyUSB0"), QStringList{});
}

// Pid 300's fd is a file, 301 has no fd folder, and 302 mixes a plain file with a dangling link;
// the scan must get past all of these. Pid 303 has no comm, so it is named only as "process 303".
TEST_F(PortHolder, GoesPastWhatItCannotReadAndNamesAHolderWithoutAName) {
    tree.file("proc/300/fd", "not a folder");
    tree.file("proc/301/comm", "kworker/0:1\n"); // no fd folder at all
    tree.file("proc/302/fd/3", "not a link");
    tree.link("proc/302/fd/4", "/no/such/target");
    tree.link("proc/303/fd/5", device); // no comm
    EXPECT_EQ(holdersOf(tree, "dev/ttyUSB0"), QStringList{"process 303"});
}

// The test's own pid is reachable through proc/self and both holds the device and owns the lock,
// yet it must not be listed; roots that do not exist give an empty list.
TEST_F(PortHolder, LeavesOutThisProcessAndAMissingTree) {
    const std::string self = std::to_string(::getpid());
    tree.file("proc/" + self + "/comm", "platform_tests\n");
    tree.link("proc/" + self + "/fd/9", device);
    tree.link("proc/self", self);
    tree.file("var/lock/LCK..ttyUSB0", self + "\n");
    EXPECT_EQ(holdersOf(tree, "dev/ttyUSB0"), QStringList{});
    EXPECT_EQ(portHolders(tree.path("dev/ttyUSB0"), tree.path("nothing"), tree.path("nothing")),
              QStringList{});
}

// An empty list gives empty advice; a single holder that is not ModemManager gets "that program"
// and no systemctl hint.
TEST(HolderAdvice, TellsHowToStopAModemManager) {
    EXPECT_TRUE(holderAdvice({}).isEmpty());
    const QString other = holderAdvice({QStringLiteral("minicom (pid 4242)")});
    EXPECT_EQ(other.toStdString(),
              "The port is held by minicom (pid 4242). Close that program, then try again.");
    const QString modem = holderAdvice({QStringLiteral("ModemManager (pid 812)")});
    EXPECT_TRUE(modem.contains(QLatin1String("sudo systemctl stop ModemManager")))
        << modem.toStdString();
}

// Each case builds a fresh tree with an empty usr/bin, and nullptr means no file at all. Only
// brltty in usr/bin or bin, or 85-brltty.rules under lib or usr/lib udev rules.d, counts; a
// .disabled suffix, other rules or docs do not.
TEST(BrailleService, IsFoundByItsProgramOrItsDeviceRules) {
    const struct {
        const char* file;
        bool installed;
    } cases[] = {
        {nullptr, false},
        {"usr/bin/brltty", true},
        {"bin/brltty", true},
        {"lib/udev/rules.d/85-brltty.rules", true},
        {"usr/lib/udev/rules.d/85-brltty.rules", true},
        {"usr/lib/udev/rules.d/85-brltty.rules.disabled", false},
        {"usr/lib/udev/rules.d/60-serial.rules", false},
        {"usr/share/doc/brltty/README", false},
    };
    for (const auto& c : cases) {
        FakeTree tree;
        tree.folder("usr/bin");
        if (c.file) tree.file(c.file);
        EXPECT_EQ(brailleServiceInstalled(tree.path("")), c.installed)
            << (c.file ? c.file : "(none)");
    }
}

} // namespace
