// tamsel-cli save against the simulator: a saved area goes back whole, and a
// save that can't be exact leaves no file.
#include "tests/cli/CliRig.h"
#include "tests/support/SaveTargets.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <arpa/inet.h>
#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <ostream>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace {

// A full area takes one exchange a byte: minutes on a loaded machine.
constexpr int wholeAreaMs = 300000;

// Opens read-only and records a non-fatal failure naming the path if that fails; the test then
// goes on with an empty array from readAll, so a missing file shows up as a content mismatch
// rather than a crash.
QByteArray contents(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

// Lists plain files, hidden and system ones included, sorted by name, so a leftover dot-named
// temporary file would break the exact list comparisons below; directories are not listed.
QStringList filesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// The simulator's memory at its start, with the same arguments.
QByteArray memoryAtStart(std::vector<std::string> args, const QString& dump) {
    // The vector is taken by value, so adding --dump changes only this copy and the caller's
    // arguments stay as they were; stopping straight after the start gives the memory before any
    // command has run.
    args.insert(args.end(), {"--dump", dump.toStdString()});
    SimProcess sim(std::move(args));
    sim.stop();
    return contents(dump);
}

// One parameter of SaveRoundTrip: word goes to --area and names the test instance, extension is
// the suffix of the saved file, base is the area's first address in the simulator's memory.
struct Area {
    const char* word;
    const char* extension;
    int base;
    bool verifiable; // verify reads the program area only
};

// Named by its word in the test's name.
void PrintTo(const Area& area, std::ostream* os) {
    *os << area.word;
}

// Holds no state: each instance takes its Area from GetParam.
class SaveRoundTrip : public ::testing::TestWithParam<Area> {};

// A raw TCP gateway on 127.0.0.1 in front of the simulator's device, served by a
// thread of the test: it passes every byte on both ways, and holds the first
// reply until `beforeFirstReply` has run, so that what it does falls while the
// program is in the middle of its command, whatever the machine's load.
class HeldRelay {
  public:
    // Binds to port 0 on loopback so the system picks a free port, and getsockname reads back
    // which one; the backlog is 1 because serve accepts a single connection. Any failed step
    // throws before the thread exists, so the destructor never joins a thread that was not
    // started.
    HeldRelay(const std::string& device, std::function<void()> beforeFirstReply)
        : device(device), beforeFirstReply(std::move(beforeFirstReply)) {
        listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in where{};
        where.sin_family = AF_INET;
        where.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof where;
        if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&where), length) != 0 ||
            ::listen(listener, 1) != 0 ||
            ::getsockname(listener, reinterpret_cast<sockaddr*>(&where), &length) != 0)
            throw std::runtime_error("no listening socket");
        port = ntohs(where.sin_port);
        // Started last, once listener and port are set, because serve reads listener from the new
        // thread.
        thread = std::thread([this] { serve(); });
    }
    // Both loops in serve poll with a 20 ms timeout and check stopping each time round, so join
    // returns within about one timeout after the flag is set.
    ~HeldRelay() {
        stopping = true;
        thread.join();
        ::close(listener);
    }
    HeldRelay(const HeldRelay&) = delete;
    HeldRelay& operator=(const HeldRelay&) = delete;

    // The port is the one the system chose in the constructor; the program is pointed here with
    // --port instead of at the device.
    QString url() const { return QStringLiteral("socket://127.0.0.1:%1").arg(port); }
    // Turns true only after beforeFirstReply has returned, just before the first reply bytes are
    // forwarded.
    bool held() const { return heldOnce; }

  private:
    // Accepts one connection, opens the device, then copies bytes both ways until told to stop or
    // either side closes or fails.
    void serve() {
        int connection = -1;
        // Polling with a short timeout instead of blocking in accept lets the destructor end a
        // relay that never got a connection.
        while (!stopping && connection < 0) {
            pollfd p{listener, POLLIN, 0};
            if (::poll(&p, 1, 20) > 0)
                connection = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        }
        // Stopped before any client came: the device is never opened.
        if (connection < 0) return;
        // O_NOCTTY keeps the device from becoming the test process's controlling terminal.
        const int line = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (line >= 0) {
            // Raw mode turns off echo, line buffering and byte translation, so every byte passes
            // through unchanged in both directions.
            termios raw{};
            ::tcgetattr(line, &raw);
            ::cfmakeraw(&raw);
            ::tcsetattr(line, TCSANOW, &raw);
        }
        // Also ends when the device could not be opened; the connection is then closed at once,
        // which the program sees as a lost port.
        while (!stopping && line >= 0) {
            pollfd p[2] = {{connection, POLLIN, 0}, {line, POLLIN, 0}};
            // A timeout or poll error just goes round again to recheck stopping.
            if (::poll(p, 2, 20) <= 0) continue;
            char bytes[512];
            // Any event, hang-up included, leads to a read; a read of 0 or less ends the relay.
            if (p[0].revents != 0) {
                const ssize_t n = ::read(connection, bytes, sizeof bytes);
                if (n <= 0) break;
                // A short or failed write ends the relay instead of dropping bytes silently.
                if (::write(line, bytes, static_cast<size_t>(n)) != n) break;
            }
            if (p[1].revents != 0) {
                const ssize_t n = ::read(line, bytes, sizeof bytes);
                if (n <= 0) break;
                // The hook runs on this relay thread before the first reply bytes reach the
                // program, so the program is still waiting for its reply while the hook acts,
                // however slow the machine is.
                if (!heldOnce) {
                    beforeFirstReply();
                    heldOnce = true;
                }
                if (::write(connection, bytes, static_cast<size_t>(n)) != n) break;
            }
        }
        if (line >= 0) ::close(line);
        ::close(connection);
    }

    const std::string device;
    const std::function<void()> beforeFirstReply;
    int listener = -1;
    int port = 0;
    // Atomic because the test thread writes stopping and reads heldOnce while the relay thread
    // does the opposite.
    std::atomic<bool> stopping{false};
    std::atomic<bool> heldOnce{false};
    std::thread thread;
};

} // namespace

// An older program's tail lies past the last one's end and its block of zeros;
// the save keeps it, a shorter upload changes the area, and uploading the saved
// file gives back every byte that was there.
TEST_P(SaveRoundTrip, AnUploadOfTheSavedFileOverAChangedAreaGivesBackItsMemory) {
    // The image loaded at the area's base: 11 bytes of 0xB0, four zeros, then counting(40) from
    // its sixteenth byte, so the area holds data past a run of zeros that save must not stop at.
    const Area area = GetParam();
    QTemporaryDir work;
    QByteArray held = QByteArray(11, '\xB0') + QByteArray(4, '\0') + counting(40).mid(15);
    const QString heldPath = work.filePath(QStringLiteral("held"));
    {
        QFile file(heldPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(held);
    }
    // The base goes out in decimal, e.g. 0x2400 as 9216, joined to the file path as address:path.
    const std::vector<std::string> load = {
        "--load", QStringLiteral("%1:%2").arg(area.base).arg(heldPath).toStdString()};
    // The dump covers the whole 16-bit address space, 65536 bytes, so any index in it is an
    // absolute address.
    const QByteArray original = memoryAtStart(load, work.filePath(QStringLiteral("start")));
    ASSERT_EQ(original.size(), 65536);

    // The rig starts with the same load, so its memory begins equal to original and the final dump
    // can be compared byte for byte.
    std::vector<std::string> args = load;
    const QString dump = work.filePath(QStringLiteral("end"));
    args.insert(args.end(), {"--dump", dump.toStdString()});
    CliRig rig(args, "500");
    const QString ext = QString::fromLatin1(area.extension);
    const QStringList where = {"--fast", "--area", area.word, "--folder", rig.folder()};

    const CliRun saved =
        rig.run(rig.onTheSimulator(QStringList{"save", "old", "--json"} + where), {}, wholeAreaMs);
    ASSERT_EQ(saved.exitCode, 0) << saved.err.toStdString();
    const QByteArray file = contents(rig.folder() + "old" + ext);
    // The program area's file ends at the program: the simulator's LCD screens
    // past it, which it rewrites while it runs, are left out.
    EXPECT_EQ(file, held);
    // The saved bytes must be exactly the memory starting at the area's base, not just equal to
    // the loaded file.
    EXPECT_EQ(file, original.mid(area.base, file.size()));
    const QJsonObject json = QJsonDocument::fromJson(saved.out.toUtf8()).object();
    EXPECT_EQ(json.value("bytes").toInt(), file.size());
    EXPECT_EQ(json.value("path").toString(), rig.folder() + "old" + ext);
    EXPECT_EQ(
        json.value("sha256").toString(),
        QString::fromLatin1(QCryptographicHash::hash(file, QCryptographicHash::Sha256).toHex()));
    // toInt(-1) makes a missing key fail rather than read as 0.
    EXPECT_EQ(json.value("doubtful").toInt(-1), 0);
    EXPECT_TRUE(json.value("error").isNull());
    // Only the program area, based at 0x2400, adds the line about the LCD screens being left out.
    const QString leftOut =
        area.base == 0x2400
            ? QStringLiteral("The LCD screens at 0x3B70 were left out: the controller rewrites "
                             "them.\n")
            : QString();
    // The byte count is formatted with English grouping, so a count of 1234 would read 1,234.
    EXPECT_EQ(saved.err,
              QStringLiteral("Saved %1 bytes to %2old%3\n")
                      .arg(QLocale(QLocale::English).toString(file.size()), rig.folder(), ext) +
                  leftOut);
    // The save writes through a temporary name; only the final file may remain.
    EXPECT_EQ(filesIn(rig.folder()), QStringList{"old" + ext}) << "no temporary file is left";

    // 30 bytes of 0x77, shorter than the saved file, so the upload overwrites the start of the
    // area and leaves the rest.
    rig.write("other" + ext, QByteArray(30, '\x77'));
    EXPECT_EQ(rig.run(rig.onTheSimulator(QStringList{"upload", "other"} + where)).exitCode, 0);
    // Uploading the saved file over the changed area must restore every byte the save read.
    const CliRun back = rig.run(rig.onTheSimulator(QStringList{"upload", "old"} + where));
    EXPECT_EQ(back.exitCode, 0) << back.err.toStdString();
    // Run only for the program area, since verify reads nothing else.
    if (area.verifiable) {
        const CliRun verify =
            rig.run(rig.onTheSimulator({"--fast", "verify", "old", "--folder", rig.folder()}));
        EXPECT_EQ(verify.exitCode, 0) << verify.err.toStdString();
    }
    // The dump is read only after stop, once the simulator has ended.
    rig.sim.stop();
    const QByteArray end = contents(dump);
    ASSERT_EQ(end.size(), 65536);
    // Counting differences instead of comparing the two arrays keeps the failure message to a
    // single number.
    int differing = 0;
    for (int i = 0; i < 65536; ++i)
        if (end[i] != original[i]) ++differing;
    EXPECT_EQ(differing, 0) << "bytes of memory not as they were";
}

// One instance per area; the lambda names each by its word, as PrintTo does in messages. 0x2400,
// 0xA000 and 0xBC00 are the bases the expected texts below rely on.
INSTANTIATE_TEST_SUITE_P(EachArea, SaveRoundTrip,
                         ::testing::Values(Area{"program", ".plx", 0x2400, true},
                                           Area{"opanel", ".lcd", 0xA000, false},
                                           Area{"pmetre", ".lcd", 0xBC00, false}),
                         [](const auto& info) { return std::string(info.param.word); });

// A backup is exact or absent: the old file stays as it was and nothing else is left.
TEST(CliSave, ADoubtfulOrMissingReplyOrALostPortLeavesNoFileAndTheOldOneWhole) {
    // Each case pairs a simulator fault flag with the JSON error that save must report for it.
    const struct {
        std::vector<std::string> fault;
        const char* error;
    } cases[] = {
        {{"--trailing", "1"}, "doubtful replies"},
        {{"--silent"}, "no reply"},
        {{"--hangup-after", "5"}, "port lost"},
    };
    for (const auto& c : cases) {
        // The fixed mode takes a reply with a stray byte after it, as doubtful.
        CliRig rig(c.fault);
        // An existing target with --force: a failed save must still leave these three bytes
        // untouched.
        rig.write(QStringLiteral("old.plx"), "OLD");
        const CliRun run = rig.run(rig.onTheSimulator(
            {"save", "old", "--length", "20", "--force", "--json", "--folder", rig.folder()}));
        const std::string what = c.fault[0];
        // Exit 2 for a failed read; the message carries the fault flag to show which case failed.
        EXPECT_EQ(run.exitCode, 2) << what << run.err.toStdString();
        const QJsonObject json = QJsonDocument::fromJson(run.out.toUtf8()).object();
        EXPECT_EQ(json.value("error").toString(), QLatin1String(c.error)) << what;
        // On failure the JSON keeps its keys but bytes and sha256 are null.
        EXPECT_TRUE(json.value("bytes").isNull()) << what;
        EXPECT_TRUE(json.value("sha256").isNull()) << what;
        EXPECT_TRUE(run.err.contains(QStringLiteral("no file written")))
            << what << run.err.toStdString();
        EXPECT_EQ(contents(rig.folder() + "old.plx"), QByteArray("OLD")) << what;
        EXPECT_EQ(filesIn(rig.folder()), QStringList{"old.plx"}) << what;
    }
}

// Refused before the port is opened: nothing reaches the controller, no file changes.
TEST(CliSave, AnExistingFileWithoutForceAndTheNamesOtherFilesAreRefusedWithNothingSent) {
    CliRig rig;
    const QString f = rig.folder();
    rig.write(QStringLiteral("kept.plx"), "KEPT");
    rig.write(QStringLiteral("demo.stl"), "LISTING");
    // demo.plx is a link to demo.stl; the refusal has to name the linked file, which belongs to
    // the program demo.
    ASSERT_TRUE(QFile::link(f + "demo.stl", f + "demo.plx"));
    rig.write(QStringLiteral("text.plx"), "PROGRAM");
    // text.lcd links to text.plx, and is reached through --area opanel, whose files end in .lcd.
    ASSERT_TRUE(QFile::link(f + "text.plx", f + "text.lcd"));
    // The trace file sits in the folder under the name a save of traced would write.
    const QString trace = f + "traced.plx";
    const struct {
        QStringList args;
        QString err;
    } cases[] = {
        {{"save", "kept"},
         "The file " + f +
             "kept.plx exists; give --force to replace it. Nothing was sent to the PLC."},
        {{"save", "demo", "--force"},
         "The file " + f + "demo.plx can't be saved: it is " + f +
             "demo.stl, a file of the program demo. Nothing was sent to the PLC."},
        {{"save", "text", "--area", "opanel", "--force"},
         "The file " + f + "text.lcd can't be saved: it is " + f +
             "text.plx, a file of the program text. Nothing was sent to the PLC."},
        {{"--trace", trace, "save", "traced"},
         "The file " + trace + " can't be saved: it is " + trace +
             ", the trace file. Nothing was sent to the PLC."},
        {{"save", "long", "--area", "pmetre", "--length", "17409"},
         "tamsel-cli: save --length: 17409 bytes run past the Pmetre text area at HBC00, which "
         "holds 17408 bytes. (try tamsel-cli save --help)"},
    };
    // Every case runs on one rig, so any command sent by any case shows up in the trace checked
    // after the loop.
    for (const auto& c : cases) {
        const CliRun run = rig.run(rig.onTheSimulator(c.args + QStringList{"--folder", f}));
        const std::string what = c.args.join(u' ').toStdString();
        // Exit 3 for a refusal made before the port is opened.
        EXPECT_EQ(run.exitCode, 3) << what;
        EXPECT_EQ(run.err, c.err + u'\n') << what;
    }
    // An empty trace shows that none of the refused commands reached the simulator.
    EXPECT_EQ(rig.settledTrace(), std::vector<std::string>{});
    EXPECT_EQ(contents(f + "kept.plx"), QByteArray("KEPT"));
    EXPECT_EQ(contents(f + "demo.stl"), QByteArray("LISTING"));
    EXPECT_EQ(contents(f + "text.plx"), QByteArray("PROGRAM"));
    // Both links still appear in the list, so no refused save replaced either of them.
    EXPECT_EQ(filesIn(f),
              (QStringList{"demo.plx", "demo.stl", "kept.plx", "text.lcd", "text.plx"}));
}

// Interrupted mid-read: exit 130, the conventional 128 plus SIGINT's 2, with no file written and
// the old one intact.
TEST(CliSave, CtrlCLeavesNoFileAndTheOldOneWhole) {
    CliRig rig({}, "500");
    rig.write(QStringLiteral("old.plx"), "OLD");
    QProcess process;
    rig.start(process,
              rig.onTheSimulator({"--fast", "save", "old", "--force", "--folder", rig.folder()}));
    // Waiting for 20 frames makes sure the read is under way before the signal is sent.
    ASSERT_GE(waitForFrames(rig.sim, 20, std::chrono::seconds(20)).size(), 20u);
    ::kill(static_cast<pid_t>(process.processId()), SIGINT);
    const CliRun run = CliRig::finish(process);
    EXPECT_EQ(run.exitCode, 130);
    EXPECT_TRUE(run.err.startsWith(QStringLiteral("Interrupted: "))) << run.err.toStdString();
    // 23552 is the program area's size: 0x2400 + 23552 = 0x8000, where the area ends.
    EXPECT_TRUE(run.err.endsWith(QStringLiteral(" of 23552 bytes read, no file written.\n")))
        << run.err.toStdString();
    EXPECT_EQ(contents(rig.folder() + "old.plx"), QByteArray("OLD"));
    EXPECT_EQ(filesIn(rig.folder()), QStringList{"old.plx"});
}

// Nothing but zeros is nothing upload could take back: said, exit 1, no file.
TEST(CliSave, AnAreaOfZerosIsSaidWithExit1AndWritesNoFile) {
    // Reads the whole Pmetre area, hence the long timeout.
    CliRig rig({}, "500");
    const CliRun run = rig.run(rig.onTheSimulator({"--fast", "save", "empty", "--area", "pmetre",
                                                   "--json", "--folder", rig.folder()}),
                               {}, wholeAreaMs);
    EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
    EXPECT_EQ(run.err, QStringLiteral("Nothing to save: the Pmetre text area holds only zeros; no "
                                      "file written.\n"));
    // The JSON gives the path that would have been written, with bytes and sha256 null, and uses
    // error "nothing to save" for exit 1.
    EXPECT_EQ(
        run.out,
        QStringLiteral("{\"bytes\": null, \"path\": \"%1empty.lcd\", \"sha256\": "
                       "null, \"doubtful\": 0, \"reReads\": 0, \"error\": \"nothing to save\"}\n")
            .arg(rig.folder()));
    EXPECT_TRUE(filesIn(rig.folder()).isEmpty());
}

// A file of the whole area (what save --length of the area's size writes) ends
// at its last byte: the last block goes back to end there, the file has no
// closing 0 and verify reads nothing past it. The marked bytes round each area
// stay as they were.
TEST(CliSave, AFileOfAWholeAreaGoesInWithNothingWrittenPastIt) {
    QTemporaryDir work;
    const QString dump = work.filePath(QStringLiteral("end"));
    // Marks the byte just before each area and the bytes just past its end: 0x2400 + 23552 =
    // 0x8000, and 0xBC00 + 17408 = 0x10000, which wraps round to address 0.
    CliRig rig({"--set", "0x23FF=0xA0", "--set", "0x8000=0xA1", "--set", "0x8001=0xA2", "--set",
                "0x8002=0xA3", "--set", "0xBBFF=0xB0", "--set", "0x0000=0xB1", "--set",
                "0x0001=0xB2", "--dump", dump.toStdString()},
               "500");
    // Values 1 to 251, never 0, so no byte looks like an end of data, and a shifted byte shows up
    // as a difference.
    QByteArray program(23552, '\0');
    for (int i = 0; i < program.size(); ++i)
        program[i] = static_cast<char>(1 + i % 251);
    // Its last 17408 bytes, the Pmetre area's size, also without zeros.
    const QByteArray texts = program.right(17408);
    rig.write(QStringLiteral("whole.plx"), program);
    rig.write(QStringLiteral("whole.lcd"), texts);

    // No --area, so this uploads whole.plx to the program area and verifies it.
    const CliRun uploaded = rig.run(rig.onTheSimulator({"--fast", "upload", "whole", "--verify",
                                                        "--json", "--folder", rig.folder()}),
                                    {}, wholeAreaMs);
    EXPECT_EQ(uploaded.exitCode, 0) << uploaded.err.toStdString();
    const QJsonObject json = QJsonDocument::fromJson(uploaded.out.toUtf8()).object();
    EXPECT_TRUE(json.value("verified").toBool()) << uploaded.out.toStdString();
    EXPECT_EQ(json.value("length").toInt(), 23552);
    // compared equal to length shows verify read nothing past the area's last byte.
    EXPECT_EQ(json.value("compared").toInt(), 23552) << "no 0 past the area is compared";
    // The same name with --area pmetre takes whole.lcd.
    const CliRun texted = rig.run(rig.onTheSimulator({"--fast", "upload", "whole", "--area",
                                                      "pmetre", "--folder", rig.folder()}),
                                  {}, wholeAreaMs);
    EXPECT_EQ(texted.exitCode, 0) << texted.err.toStdString();

    rig.sim.stop();
    const QByteArray end = contents(dump);
    ASSERT_EQ(end.size(), 65536);
    // Both areas must be exact and, through the marks below, nothing next to them may change.
    EXPECT_EQ(end.mid(0x2400, 23552), program);
    EXPECT_EQ(end.mid(0xBC00, 17408), texts);
    EXPECT_EQ(end.mid(0x23FF, 1), QByteArray("\xA0"));
    EXPECT_EQ(end.mid(0x8000, 3), QByteArray("\xA1\xA2\xA3")) << "written past H7FFF";
    EXPECT_EQ(end.mid(0xBBFF, 1), QByteArray("\xB0"));
    EXPECT_EQ(end.mid(0, 2), QByteArray("\xB1\xB2")) << "wrapped round past HFFFF";
}

// The refusal of an existing file comes before the read; a file made while the
// area is read is kept all the same, without --force, and the save says so.
TEST(CliSave, AFileMadeWhileTheAreaIsReadIsKeptAndTheSaveSaysItWroteNothing) {
    // Three known bytes, 0x41 to 0x43, at the program area's base for the save of length 3.
    CliRig rig({"--set", "0x2400=0x41", "--set", "0x2401=0x42", "--set", "0x2402=0x43"}, "500");
    const QString target = rig.folder() + "late.plx";
    // The hook creates late.plx after save has checked the target and sent its first command, but
    // before the first reply arrives, so the file appears while the area is being read.
    HeldRelay relay(rig.sim.devicePath(), [&] { rig.write(QStringLiteral("late.plx"), "THEIRS"); });
    // Connects through the relay's URL instead of onTheSimulator, so every byte passes through the
    // relay.
    const CliRun run = rig.run({"--port", relay.url(), "--fast", "--delay", "1000", "save", "late",
                                "--length", "3", "--json", "--folder", rig.folder()});
    // If the relay never held a reply, the file was not made mid-read and the checks below would
    // prove nothing.
    ASSERT_TRUE(relay.held()) << run.err.toStdString();
    // Exit 4: the read worked but the file could not be written.
    EXPECT_EQ(run.exitCode, 4) << run.err.toStdString();
    EXPECT_TRUE(run.err.endsWith(QStringLiteral("The file %1 could not be written: it exists; "
                                                "nothing was saved.\n")
                                     .arg(target)))
        << run.err.toStdString();
    EXPECT_FALSE(run.err.contains(QStringLiteral("Saved "))) << run.err.toStdString();
    EXPECT_EQ(run.out,
              QStringLiteral("{\"bytes\": null, \"path\": \"%1\", \"sha256\": null, "
                             "\"doubtful\": 0, \"reReads\": 0, \"error\": \"not written\"}\n")
                  .arg(target));
    // The file made during the read is kept as it was written, not replaced.
    EXPECT_EQ(contents(target), QByteArray("THEIRS"));
    EXPECT_EQ(filesIn(rig.folder()), QStringList{"late.plx"}) << "no temporary file is left";
    // The history file records the save as not written, with a null sha256.
    const QJsonObject kept = QJsonDocument::fromJson(contents(rig.historyPath())).object();
    EXPECT_EQ(kept.value("command").toString(), "save");
    EXPECT_EQ(kept.value("result").toString(), "not written");
    EXPECT_TRUE(kept.value("sha256").isNull());
}

// The same targets as the window refuses, from one table; --force so that
// nothing but the target itself can be the reason.
TEST(CliSave, RefusesTheTargetsTheWindowRefuses) {
    // Each case builds its own targets in a fresh folder and expects the refusal text, with %1
    // filled in with the folder.
    for (const SaveTargetCase& c : saveTargetCases()) {
        CliRig rig;
        const QString f = rig.folder();
        ASSERT_TRUE(c.make(f)) << c.what;
        QStringList args;
        // A trace file is set only when the case names one, for the case where the trace file is
        // the target.
        if (!c.trace.isEmpty()) args << QStringLiteral("--trace") << f + c.trace;
        // c.area 0 picks the program area and its .plx files; any other value picks opanel and
        // .lcd.
        args << QStringLiteral("save") << QStringLiteral("mixer") << QStringLiteral("--force")
             << QStringLiteral("--area")
             << (c.area == 0 ? QStringLiteral("program") : QStringLiteral("opanel"))
             << QStringLiteral("--folder") << f;
        const CliRun run = rig.run(rig.onTheSimulator(args));
        EXPECT_EQ(run.exitCode, 3) << c.what;
        EXPECT_EQ(run.err, c.refusal.arg(f) + QStringLiteral(" Nothing was sent to the PLC.\n"))
            << c.what;
        // Nothing may reach the simulator for any refused target.
        EXPECT_EQ(rig.settledTrace(), std::vector<std::string>{}) << c.what;
    }
}

// A stray byte makes one reply doubtful: the byte is read again once the line is
// quiet, the file is exact, and the re-read is counted.
TEST(CliSave, AReplyInDoubtIsReadAgainAndTheFileIsExact) {
    QTemporaryDir work;
    const QString held = work.filePath(QStringLiteral("held"));
    // 60 bytes loaded at 9216, which is 0x2400, the program area's base, and saved with --length
    // 60.
    const QByteArray program = counting(60);
    {
        QFile file(held);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(program);
    }
    // With one stray byte every 40, the test expects exactly one re-read over the 60 bytes.
    CliRig rig({"--load", "9216:" + held.toStdString(), "--stray-every", "40"});
    const CliRun run = rig.run(
        rig.onTheSimulator({"save", "copy", "--length", "60", "--json", "--folder", rig.folder()}));
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(contents(rig.folder() + "copy.plx"), program);
    const QJsonObject json = QJsonDocument::fromJson(run.out.toUtf8()).object();
    // doubtful ends at 0 because the re-read settled the doubt, while reReads counts it.
    EXPECT_EQ(json.value("doubtful").toInt(-1), 0) << run.out.toStdString();
    EXPECT_EQ(json.value("reReads").toInt(), 1) << run.out.toStdString();
    EXPECT_TRUE(json.value("error").isNull());
}
