/*
 * Drives a live simulator through a pseudo-terminal and checks the wire protocol. The tests cover
 * the answer to each command, the dropping of bursts, junk and bad frames, the trace lines, how
 * answers are timed against the line speed, running mode, and the process lifecycle: loading and
 * dumping memory, stopping on a signal and failing to start. Most tests share the SimWire fixture,
 * which starts one simulator and one client. Some tests then read memory back a byte at a time to
 * check what the frames changed.
 */
#include "tests/sim/PtyClient.h"
#include "tests/support/SimProcess.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <stdexcept>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// One scripted request with the hex reply expected for it.
struct Step {
    const char* what;
    Bytes request;
    const char* reply; // "" when the frame must stay unanswered
};

// Plays steps in order. An expected silence is waited on only for kNoReplyWait, and a mismatch
// names the step.
void play(PtyClient& line, const std::vector<Step>& steps) {
    for (const Step& s : steps) {
        const std::string expected = s.reply;
        const Bytes got = line.exchange(s.request, expected.empty() ? kNoReplyWait : 1000ms);
        EXPECT_EQ(hexString(got), expected) << s.what;
    }
}

// Reads one byte per exchange. A reply that is not exactly one byte becomes '?', so a lost answer
// shows up in the compared text rather than shifting the characters that follow.
std::string readText(PtyClient& line, std::uint16_t address, int length) {
    std::string text;
    for (int i = 0; i < length; ++i) {
        const Bytes got = line.exchange(shortFrame(1, 0, address + i));
        text += got.size() == 1 ? static_cast<char>(got[0]) : '?';
    }
    return text;
}

// Joins two single-byte reads low byte first, so lo 0x34 and hi 0x12 give 0x1234. If either read
// came back empty, the result is 0 and the expectation above has already failed.
unsigned readWord(PtyClient& line, std::uint16_t address) {
    const Bytes lo = line.exchange(shortFrame(1, 0, address));
    const Bytes hi = line.exchange(shortFrame(1, 0, address + 1));
    EXPECT_TRUE(lo.size() == 1 && hi.size() == 1);
    return lo.empty() || hi.empty() ? 0 : lo[0] | hi[0] << 8;
}

class SimWire : public testing::Test {
  protected:
    // The preset options are what give the "error status" step its 12 reply and make the byte at
    // 0x1234 read 5A.
    SimProcess sim{{"--error-status", "0x12", "--set", "0x1234=0x5A"}};
    PtyClient line{sim.linkPath()};
};

TEST_F(SimWire, AnswersEveryCommand) {
    // The empty replies mark commands that draw no answer at all. The "write FF FF data" step
    // checks that FF FF inside the data does not end a long frame early: it is acknowledged,
    // 0x0003 then reads FF, and 0x0005, past the five data bytes, still reads 00.
    play(line, {
                   {"START", hexBytes("04 00 04 00 00 00 00 FF FF"), "A5"},
                   {"read LCD 1", hexBytes("AC 00 01 00 70 3B 00 FF FF"), "53"},
                   {"read parameter 90", hexBytes("6E 00 14 00 5A 00 00 FF FF"), "02"},
                   {"write 3 to parameter 90", hexBytes("72 00 15 03 5A 00 00 FF FF"), "A5"},
                   {"read parameter 90 back", hexBytes("6E 00 14 00 5A 00 00 FF FF"), "03"},
                   {"read parameter 97", shortFrame(20, 0, 97), "01"},
                   {"read parameter 98", shortFrame(20, 0, 98), ""},
                   {"write parameter 89", shortFrame(21, 1, 89), ""},
                   {"write block", hexBytes("66 00 00 11 22 33 44 55 00 01 00 FF FF"), "A5"},
                   {"read 0x0100", shortFrame(1, 0, 0x0100), "11"},
                   {"read 0x0104", shortFrame(1, 0, 0x0104), "55"},
                   {"write FF FF data", hexBytes("06 00 00 01 02 03 FF FF 00 00 00 FF FF"), "A5"},
                   {"read 0x0003", shortFrame(1, 0, 0x0003), "FF"},
                   {"read 0x0005", shortFrame(1, 0, 0x0005), "00"},
                   {"read preset byte", shortFrame(1, 0, 0x1234), "5A"},
                   {"EEPROM program", hexBytes("02 00 02 00 00 00 00 FF FF"), "A5"},
                   {"EEPROM o-panel", hexBytes("03 00 02 01 00 00 00 FF FF"), "A5"},
                   {"EEPROM pmetre", hexBytes("04 00 02 02 00 00 00 FF FF"), "A5"},
                   {"EEPROM area 3", shortFrame(2, 3, 0), ""},
                   {"error status", hexBytes("05 00 05 00 00 00 00 FF FF"), "12"},
                   {"read with ENTER", hexBytes("D6 00 08 23 70 3B 00 FF FF"), "53"},
                   {"STOP", hexBytes("03 00 03 00 00 00 00 FF FF"), "A5"},
                   {"unknown command 7", shortFrame(7, 0, 0), ""},
               });
    // The 32 LCD bytes reflect the earlier steps: STOPPED after the STOP frame, and the key from
    // the read-with-ENTER step in the second 16 characters.
    EXPECT_EQ(readText(line, 0x3B70, 32), "SIM PLC  STOPPEDKEY 0x23 ENTER  ");
}

// Bytes in front of a frame are dropped without a reply and the frame after them is still
// answered. The last step checks that the long frame following a burst was also stored.
TEST_F(SimWire, IgnoresBurstsJunkAndBadFrames) {
    play(line,
         {
             {"burst alone", hexBytes("08 02 0A FF FF"), ""},
             {"burst then START", hexBytes("08 02 0A FF FF 04 00 04 00 00 00 00 FF FF"), "A5"},
             {"bad checksum", hexBytes("05 00 04 00 00 00 00 FF FF"), ""},
             {"wrong trailer", hexBytes("04 00 04 00 00 00 00 FF FE"), ""},
             {"junk then STOP", hexBytes("11 22 33 03 00 03 00 00 00 00 FF FF"), "A5"},
             {"burst then long frame",
              hexBytes("08 02 0A FF FF 66 00 00 11 22 33 44 55 00 01 00 FF FF"), "A5"},
             {"still in step", shortFrame(1, 0, 0x0102), "33"},
         });
}

// Pauses of 1 ms between bytes must not split the frame, so the block still gets one acknowledge.
TEST_F(SimWire, AnswersFrameSentByteByByte) {
    for (std::uint8_t b : hexBytes("66 00 00 11 22 33 44 55 00 01 00 FF FF")) {
        line.send({b});
        std::this_thread::sleep_for(1ms);
    }
    EXPECT_EQ(hexString(line.receive()), "A5");
}

// A client that has finished asks for the trace: it holds a partial frame at
// once, without the idle gap, and the mark itself is not one of its lines.
TEST_F(SimWire, ASettledTraceHoldsAllThatWasSentAPartialFrameIncluded) {
    line.send(hexBytes("04 00 04 00 00 00 00 FF FF 03 00 03"));
    // The START frame is answered, and its three trailing bytes are reported as junk at once,
    // without waiting for a silent gap.
    EXPECT_EQ(sim.settledTrace(),
              (std::vector<std::string>{"frame 04 00 04 00 00 00 00 FF FF -> A5 (start)",
                                        "ignored 03 00 03 -> no reply (junk)"}));
    line.send(hexBytes("03 00 03 00 00 00 00 FF FF"));
    // The partial bytes were already logged as their own line, so the full STOP frame adds exactly
    // one more line.
    EXPECT_EQ(sim.settledTrace().size(), 3u);
}

// The trace gives one line per frame or per ignored run, in line order, with the reply or "no
// reply" and a reason.
TEST_F(SimWire, TracesFramesRepliesAndIgnoredBytes) {
    play(line, {
                   {"START", hexBytes("04 00 04 00 00 00 00 FF FF"), "A5"},
                   {"burst then STOP", hexBytes("08 02 0A FF FF 03 00 03 00 00 00 00 FF FF"), "A5"},
                   {"bad checksum", hexBytes("05 00 04 00 00 00 00 FF FF"), ""},
                   {"unknown command", shortFrame(7, 0, 0), ""},
                   {"parameter read", hexBytes("6E 00 14 00 5A 00 00 FF FF"), "02"},
               });
    EXPECT_EQ(sim.traceLines(),
              (std::vector<std::string>{
                  "frame 04 00 04 00 00 00 00 FF FF -> A5 (start)",
                  "ignored 08 02 0A FF FF -> no reply (resync burst)",
                  "frame 03 00 03 00 00 00 00 FF FF -> A5 (stop)",
                  "ignored 05 00 04 00 00 00 00 FF FF -> no reply (bad checksum)",
                  "frame 07 00 07 00 00 00 00 FF FF -> no reply (unknown command 0x07)",
                  "frame 6E 00 14 00 5A 00 00 FF FF -> 02 (read parameter 90)",
              }));
}

// The client empties its input after writing, so an answer must not beat the line.
// A busy machine only makes answers later, so only lower bounds are timed; the
// speed the answer's time is reckoned from is read from the trace.
TEST(SimSpeed, AnswersNoSoonerThanTheLineWouldAtTheSpeedTheClientSet) {
    // --trace-speed makes the simulator note each speed change, and the notes are checked at the
    // end.
    SimProcess sim({"--trace-speed"});
    PtyClient line(sim.linkPath());
    auto elapsedMs = [&](const Bytes& frame) {
        // From before the write: a test thread held up after it would shorten the time.
        const auto start = Clock::now();
        line.send(frame);
        EXPECT_EQ(hexString(line.receive()), "A5");
        return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    };
    const Bytes start = hexBytes("04 00 04 00 00 00 00 FF FF");
    const Bytes block = hexBytes("66 00 00 11 22 33 44 55 00 01 00 FF FF");

    // 10 bits per byte at 9600 bit/s: 9.4 ms for 9 bytes, 13.5 ms for 13.
    EXPECT_GE(elapsedMs(start), 9.4);
    // 13 bytes at 10 bits each is 130 bits, which is about 13.5 ms at 9600 bit/s.
    EXPECT_GE(elapsedMs(block), 13.5);

    // At 115200 bit/s: 0.78 ms for 9 bytes, and the default 1 ms turnaround.
    line.setSpeed(115200);
    // 90 bits at 115200 bit/s is about 0.78 ms, plus 1 ms of turnaround, giving 1.78 ms.
    EXPECT_GE(elapsedMs(start), 1.78);
    line.setSpeed(9600);
    EXPECT_GE(elapsedMs(start), 9.4);

    // Keeps only the speed notes, which must follow the client's three speed settings in order.
    std::vector<std::string> speeds;
    for (const auto& l : sim.traceLines())
        if (l.rfind("note speed ", 0) == 0) speeds.push_back(l);
    EXPECT_EQ(speeds, (std::vector<std::string>{"note speed 9600", "note speed 115200",
                                                "note speed 9600"}));
}

// Clients at another speed open and close the same link, and afterwards the first client's line
// still gets answered.
TEST_F(SimWire, OutlivesClientsThatCloseAndReopen) {
    EXPECT_EQ(hexString(line.exchange(shortFrame(4, 0, 0))), "A5");
    for (int i = 0; i < 3; ++i) {
        PtyClient again(sim.linkPath(), 115200);
        EXPECT_EQ(hexString(again.exchange(shortFrame(1, 0, 0x1234))), "5A");
    }
    EXPECT_EQ(hexString(line.exchange(shortFrame(3, 0, 0))), "A5");
}

// With --run, the word at 0x2200 must grow and the byte at 0x2050 must show both 0 and 1. After
// STOP, the word must stay the same across 250 ms.
TEST(SimRunning, MovesCounterAndOutputWhileRunningOnly) {
    SimProcess sim({"--run"});
    PtyClient line(sim.linkPath(), 115200);
    EXPECT_EQ(readText(line, 0x3B70, 16), "SIM PLC  RUNNING");

    const unsigned first = readWord(line, 0x2200);
    // Sampled until both values are seen: a starved simulator ticks late, not never.
    std::set<std::uint8_t> outputs;
    const auto deadline = Clock::now() + 10s;
    // The loop samples every 15 ms until both values have been seen, and gives up after 10 s.
    while (outputs.size() < 2 && Clock::now() < deadline) {
        const Bytes got = line.exchange(shortFrame(1, 0, 0x2050));
        ASSERT_EQ(got.size(), 1u);
        outputs.insert(got[0]);
        std::this_thread::sleep_for(15ms);
    }
    EXPECT_GT(readWord(line, 0x2200), first);
    EXPECT_EQ(outputs, (std::set<std::uint8_t>{0, 1}));

    EXPECT_EQ(hexString(line.exchange(shortFrame(3, 0, 0))), "A5");
    const unsigned stopped = readWord(line, 0x2200);
    std::this_thread::sleep_for(250ms);
    EXPECT_EQ(readWord(line, 0x2200), stopped);
}

// The file is removed right after the simulator is constructed, so its bytes must already be in
// memory by then. The sixth byte read is 0 because the file holds only five.
TEST(SimLifecycle, LoadsFilesIntoMemory) {
    const auto file = std::filesystem::temp_directory_path() /
                      ("tamsel-sim-load-" + std::to_string(::getpid()) + ".lcd");
    std::ofstream(file, std::ios::binary) << "PANEL";
    SimProcess sim({"--load", "0xA000:" + file.string()});
    std::filesystem::remove(file);
    PtyClient line(sim.linkPath(), 115200);
    EXPECT_EQ(readText(line, 0xA000, 6), std::string("PANEL") + '\0');
}

// What a client wrote is there to check after the run, whole.
TEST(SimLifecycle, DumpsAllMemoryOnExit) {
    const auto file = std::filesystem::temp_directory_path() /
                      ("tamsel-sim-dump-" + std::to_string(::getpid()) + ".bin");
    // --set places a marker at the last address, which shows that the dump reaches the end of
    // memory.
    SimProcess sim({"--dump", file.string(), "--set", "0xFFFF=0x7E"});
    PtyClient line(sim.linkPath(), 115200);
    EXPECT_EQ(hexString(line.exchange(hexBytes("66 00 00 11 22 33 44 55 00 01 00 FF FF"))), "A5");
    sim.stop();
    std::ifstream in(file, std::ios::binary);
    const std::string memory{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::filesystem::remove(file);
    // The dump covers all 64 KiB. The bytes at 0x00FF and 0x0105 are still zero around the five
    // written at 0x0100.
    ASSERT_EQ(memory.size(), 0x10000u);
    EXPECT_EQ(memory.substr(0x00FF, 7), std::string("\0\x11\x22\x33\x44\x55\0", 7));
    EXPECT_EQ(memory[0xFFFF], '\x7E');
}

// The link is a symlink to the simulator's device. stop() must leave exit code 0, no link, and a
// trace that ends with the signal note.
TEST(SimLifecycle, TermSignalRemovesLinkAndExitsCleanly) {
    SimProcess sim;
    const std::string link = sim.linkPath();
    ASSERT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(std::filesystem::read_symlink(link).string(), sim.devicePath());
    sim.stop();
    EXPECT_EQ(sim.exitCode(), 0);
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(link)));
    const auto trace = sim.traceLines();
    ASSERT_FALSE(trace.empty());
    EXPECT_EQ(trace.back(), "note stopped by signal");
}

// A simulator that cannot start must fail the test at once, not hang it or skip it.
TEST(SimLifecycle, HarnessThrowsWhenSimulatorDoesNotGetReady) {
    // An unknown option keeps the simulator from getting ready, and the harness must report that
    // by throwing.
    EXPECT_THROW(SimProcess({"--no-such-option"}), std::runtime_error);
}

} // namespace

namespace {
TEST_F(SimWire, RandomBytesNeverStopItAndTheNextFrameIsAnswered) {
    // A fixed seed makes the 80 KiB of junk the same on every run.
    std::mt19937 random(20261212);
    for (int round = 0; round < 20; ++round) {
        Bytes junk(4096);
        for (auto& b : junk)
            b = static_cast<std::uint8_t>(random());
        line.send(junk);
    }
    // Whatever the junk left half-parsed ends at the first trailer; a silent
    // gap then clears the rest. Junk that happened to form a frame was answered:
    // drop those answers, until the line has been quiet for a while.
    std::this_thread::sleep_for(200ms);
    // Keeps reading until 300 ms pass with nothing received, which discards any answers to frames
    // the junk happened to form.
    while (!line.receive(300ms).empty()) {
    }
    play(line, {{"START after junk", hexBytes("04 00 04 00 00 00 00 FF FF"), "A5"}});
    // The simulator must still be running, not merely have answered.
    EXPECT_FALSE(sim.exited());
}
} // namespace
