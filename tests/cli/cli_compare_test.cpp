// tamsel-cli compare: two files, or a file and the area the simulator holds,
// with the exact text, exit codes, and the wire as the simulator saw it.
#include "tests/cli/CliRig.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

// A file of n bytes "A".."Z" round and round, so that each byte shows as text.
QByteArray letters(int n) {
    // letters(12) is "ABCDEFGHIJKL": byte 2 is 'C' (0x43), and bytes 10 and 11 are 'K' and 'L'
    // (0x4B 0x4C), the values the expected dumps show.
    QByteArray bytes(n, '\0');
    for (int i = 0; i < n; ++i)
        bytes[i] = static_cast<char>('A' + i % 26);
    return bytes;
}

// bytes is taken by value, so the caller's array is left alone and calls can nest; at must lie
// inside it.
QByteArray with(QByteArray bytes, int at, char value) {
    bytes[at] = value;
    return bytes;
}

// Offset of the first LCD byte (H3B70) in the program area at H2400.
constexpr int lcdOffset = 0x3B70 - 0x2400;

// The addresses the trace's read frames asked for, in order: "0x2400", ...
std::vector<std::string> readAddresses(const std::vector<std::string>& trace) {
    // Keeps the six characters after the first "(read " in each trace line that has one; lines
    // without it are skipped.
    std::vector<std::string> reads;
    const std::string mark = "(read ";
    for (const std::string& line : trace)
        if (const auto at = line.find(mark); at != std::string::npos)
            reads.push_back(line.substr(at + mark.size(), 6));
    return reads;
}

} // namespace

// Two files need no port: a port that does not exist is never opened.
TEST(CliCompare, TwoFilesAreComparedWithoutAPortWithTheirTextAndExitCode) {
    CliRig rig;
    rig.write(QStringLiteral("ten.plx"), letters(10));
    rig.write(QStringLiteral("same.plx"), letters(10));
    rig.write(QStringLiteral("other.plx"), with(letters(10), 2, 'x'));
    rig.write(QStringLiteral("longer.plx"), letters(12));
    // lcd-a is 6008 bytes long, so from 0x2400 it ends at 0x3B77, and its last 8 bytes start at
    // 0x3B70. lcd-b changes the bytes at 0x3B73 and 0x3B74, where letters put 'X' and 'Y' because
    // 6003 % 26 is 23 and 6004 % 26 is 24.
    rig.write(QStringLiteral("lcd-a.plx"), letters(lcdOffset + 8));
    rig.write(QStringLiteral("lcd-b.plx"),
              with(with(letters(lcdOffset + 8), lcdOffset + 3, '!'), lcdOffset + 4, '?'));
    const QString f = rig.folder();
    // Exit code 0 is expected for equal files and for files that differ only in LCD bytes, 1 for
    // any program byte difference. In the longer case, A's missing bytes show as "--" and count as
    // differing.
    const struct {
        const char* a;
        const char* b;
        int exitCode;
        QString out;
        QString err;
    } cases[] = {
        {"ten", "same", 0, "Equal: 10 bytes compared from 0x2400 to 0x2409\n",
         f + "ten.plx and " + f + "same.plx are the same.\n"},
        {"ten", "other", 1,
         "0x2402  1 byte\n"
         "  A 2402  43                                               |C|\n"
         "  B 2402  78                                               |x|\n"
         "1 byte differs in 1 run of 10 bytes compared from 0x2400 to 0x2409\n",
         f + "ten.plx and " + f + "other.plx differ in 1 program byte.\n"},
        // Past the shorter file's end its positions are missing, and differ.
        {"ten", "longer", 1,
         "0x240A-0x240B  2 bytes  2 missing on A\n"
         "  A 240A  -- --                                            |  |\n"
         "  B 240A  4B 4C                                            |KL|\n"
         "2 bytes differ in 1 run of 12 bytes compared from 0x2400 to 0x240B\n",
         f + "ten.plx and " + f + "longer.plx differ in 2 program bytes.\n"},
        // The LCD screens are the running controller's: a difference there alone passes.
        {"lcd-a", "lcd-b", 0,
         "0x3B73-0x3B74  2 bytes  LCD1 row 0 column 3 to LCD1 row 0 column 4  live\n"
         "  A 3B73  58 59                                            |XY|\n"
         "  B 3B73  21 3F                                            |!?|\n"
         "2 bytes differ in 1 run (2 in live memory) of 6008 bytes compared from 0x2400 to "
         "0x3B77\n",
         f + "lcd-a.plx and " + f +
             "lcd-b.plx differ only in live memory.\n"
             "2 differences in the LCD screens, which the controller rewrites while it runs.\n"},
    };
    for (const auto& c : cases) {
        // The port given here does not exist, so output matching the expectations shows that
        // comparing two files never opens it.
        const CliRun run =
            rig.run({"--port", "/dev/tamsel-no-such-port", "compare", c.a, c.b, "--folder", f});
        EXPECT_EQ(run.exitCode, c.exitCode) << c.a << " " << c.b << run.err.toStdString();
        EXPECT_EQ(run.out.toStdString(), c.out.toStdString()) << c.a << " " << c.b;
        EXPECT_EQ(run.err.toStdString(), c.err.toStdString()) << c.a << " " << c.b;
    }
    // And with no port at all.
    const CliRun bare = rig.run({"compare", "ten", "same", "--folder", f});
    EXPECT_EQ(bare.exitCode, 0) << bare.err.toStdString();
    // Across every run above, the simulator received nothing.
    EXPECT_EQ(rig.settledTrace(), std::vector<std::string>{});
}

TEST(CliCompare, SideBySidePutsAAndBOnOneLine) {
    CliRig rig;
    rig.write(QStringLiteral("ten.plx"), letters(10));
    rig.write(QStringLiteral("other.plx"), with(letters(10), 2, 'x'));
    const CliRun run =
        rig.run({"compare", "ten", "other", "--side-by-side", "--folder", rig.folder()});
    // The exit code and the summary line are the same as in the A/B layout; only the dump's layout
    // changes.
    EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
    EXPECT_EQ(run.out,
              "0x2402  1 byte\n"
              "  2402  A 43                                               |C|                 "
              "B 78                                               |x|\n"
              "1 byte differs in 1 run of 10 bytes compared from 0x2400 to 0x2409\n");
}

TEST(CliCompare, JsonIsOneObjectWithEachRunsBytes) {
    CliRig rig;
    rig.write(QStringLiteral("ten.plx"), letters(10));
    // longer differs from ten at byte 0 ('a', 97 against 65) and has two bytes past ten's end. The
    // JSON therefore expects programDifferences 3 in two runs, at 9216 (0x2400) and 9226 (0x240A),
    // the second with an empty a.
    rig.write(QStringLiteral("longer.plx"), with(letters(12), 0, 'a'));
    const QString f = rig.folder();
    const CliRun run = rig.run({"compare", "ten", "longer", "--json", "--folder", f});
    EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
    EXPECT_EQ(run.out, "{\"a\": \"" + f + "ten.plx\", \"b\": \"" + f +
                           "longer.plx\", \"area\": \"program\", \"equal\": false, "
                           "\"compared\": 12, \"programDifferences\": 3, \"liveDifferences\": 0, "
                           "\"runs\": [{\"address\": 9216, \"length\": 1, \"live\": false, "
                           "\"a\": [65], \"b\": [97]}, {\"address\": 9226, \"length\": 2, "
                           "\"live\": false, \"a\": [], \"b\": [75, 76]}], \"doubtful\": 0, "
                           "\"error\": null}\n");

    // A missing file still gives one JSON object, with zero counts, error "bad input" and exit
    // code 3.
    const CliRun refused = rig.run({"compare", "ten", "gone", "--json", "--folder", f});
    EXPECT_EQ(refused.exitCode, 3);
    EXPECT_EQ(refused.out, "{\"a\": \"" + f + "ten.plx\", \"b\": \"" + f +
                               "gone.plx\", \"area\": \"program\", \"equal\": false, "
                               "\"compared\": 0, \"programDifferences\": 0, "
                               "\"liveDifferences\": 0, \"runs\": [], \"doubtful\": 0, "
                               "\"error\": \"bad input\"}\n");
}

// Refused before any port is opened: a file upload would refuse, and arguments
// that make no sense. The simulator sees nothing.
TEST(CliCompare, RefusedFilesAndArgumentsSendNothing) {
    CliRig rig;
    const QString f = rig.folder();
    rig.write(QStringLiteral("ten.plx"), letters(10));
    rig.write(QStringLiteral("empty.plx"), QByteArray());
    // 23553 and 17409 are each one byte over the area sizes the messages give, 23552 and 17408.
    rig.write(QStringLiteral("huge.plx"), letters(23553));
    rig.write(QStringLiteral("text.lcd"), letters(17409));
    const struct {
        QStringList args;
        QString err;
    } cases[] = {
        {{"compare", "empty", "plc"},
         "The program file " + f + "empty.plx is empty. Nothing was compared.\n"},
        {{"compare", "plc", "huge"},
         "The program file " + f +
             "huge.plx is 23553 bytes long; the program area at H2400 holds at most 23552 "
             "bytes. Nothing was compared.\n"},
        {{"compare", "text", "plc", "--area", "pmetre"},
         "The program file " + f +
             "text.lcd is 17409 bytes long; the Pmetre text area at HBC00 holds at most 17408 "
             "bytes. Nothing was compared.\n"},
        {{"compare", "gone", "empty"},
         "The program file " + f + "gone.plx does not exist. Nothing was compared.\n" +
             "The program file " + f + "empty.plx is empty. Nothing was compared.\n"},
        {{"compare", "ten"}, "tamsel-cli: compare needs B (try tamsel-cli compare --help)\n"},
        {{"compare", "ten", "plc", "extra"},
         "tamsel-cli: compare: unexpected argument 'extra' (try tamsel-cli compare --help)\n"},
        {{"compare", "ten", "ten", "--length", "4"},
         "tamsel-cli: compare --length is the length read from the PLC: give plc as A or B "
         "(try tamsel-cli compare --help)\n"},
        {{"compare", "plc", "plc", "--length", "23553"},
         "tamsel-cli: compare --length: 23553 bytes run past the program area at H2400, which "
         "holds 23552 bytes. (try tamsel-cli compare --help)\n"},
    };
    // Each case goes through onTheSimulator, so a working link is given. Every refusal must
    // therefore come before the link is used: exit 3, nothing on stdout, and the reason on stderr.
    // The "gone empty" case reports both files.
    for (const auto& c : cases) {
        const CliRun run = rig.run(rig.onTheSimulator(c.args + QStringList{"--folder", f}));
        EXPECT_EQ(run.exitCode, 3) << c.args.join(' ').toStdString();
        EXPECT_EQ(run.out, QString()) << c.args.join(' ').toStdString();
        EXPECT_EQ(run.err.toStdString(), c.err.toStdString()) << c.args.join(' ').toStdString();
    }
    EXPECT_EQ(rig.settledTrace(), std::vector<std::string>{});
    // The same line with a file that is fine reads the controller.
    const CliRun control = rig.run(rig.onTheSimulator({"compare", "ten", "plc", "--folder", f}));
    EXPECT_EQ(control.exitCode, 1) << control.err.toStdString();
    EXPECT_FALSE(rig.settledTrace().empty());
}

// plc reads as many bytes as the file holds, from the area's first byte, and no
// more; with plc on both sides each is a read of its own.
TEST(CliCompare, PlcIsTheAreaReadNowForAsManyBytesAsTheOtherSidesFile) {
    // The simulator starts with A, B, x, D at 0x2400..0x2403. The 500 µs think time goes with the
    // --fast runs below, which clear their input before each frame.
    CliRig rig({"--set", "0x2400=0x41", "--set", "0x2401=0x42", "--set", "0x2402=0x78", "--set",
                "0x2403=0x44"},
               "500");
    const QString f = rig.folder();
    rig.write(QStringLiteral("four.plx"), letters(4));
    // same.plx is "ABxD", byte for byte what the simulator holds, while four.plx is "ABCD" and
    // differs at 0x2402.
    rig.write(QStringLiteral("same.plx"), with(letters(4), 2, 'x'));
    const struct {
        QStringList args;
        int exitCode;
        QString out;
        QString err;
        int reads;
    } cases[] = {
        {{"compare", "same", "plc"},
         0,
         "Equal: 4 bytes compared from 0x2400 to 0x2403\n",
         f + "same.plx and the PLC are the same.\n",
         4},
        {{"compare", "plc", "four"},
         1,
         "0x2402  1 byte\n"
         "  A 2402  78                                               |x|\n"
         "  B 2402  43                                               |C|\n"
         "1 byte differs in 1 run of 4 bytes compared from 0x2400 to 0x2403\n",
         "The PLC and " + f + "four.plx differ in 1 program byte.\n",
         4},
        {{"compare", "plc", "plc", "--length", "3"},
         0,
         "Equal: 3 bytes compared from 0x2400 to 0x2402\n",
         "The PLC and the PLC read again are the same.\n",
         6},
    };
    // One simulator serves all three runs, so its trace keeps growing; readsBefore marks where
    // each run's reads begin.
    std::size_t readsBefore = 0;
    for (const auto& c : cases) {
        const CliRun run = rig.run(
            rig.onTheSimulator(QStringList{"--fast"} + c.args + QStringList{"--folder", f}));
        const std::string what = c.args.join(' ').toStdString();
        EXPECT_EQ(run.exitCode, c.exitCode) << what << run.err.toStdString();
        EXPECT_EQ(run.out.toStdString(), c.out.toStdString()) << what;
        EXPECT_EQ(run.err.toStdString(), c.err.toStdString()) << what;
        const std::vector<std::string> reads = readAddresses(rig.settledTrace());
        ASSERT_EQ(reads.size(), readsBefore + static_cast<std::size_t>(c.reads)) << what;
        // From the area's first byte, each side in turn.
        const int perSide = c.args.count(QStringLiteral("plc")) == 2 ? c.reads / 2 : c.reads;
        for (int i = 0; i < c.reads; ++i)
            EXPECT_EQ(reads[readsBefore + static_cast<std::size_t>(i)],
                      "0x240" + std::to_string(i % perSide))
                << what;
        // The next run's reads are checked from the end of this run's reads onward.
        readsBefore = reads.size();
    }
}

// A byte whose reply may be another frame's, read again and again doubtful:
// nothing is compared and nothing is claimed.
TEST(CliCompare, ADoubtfulReadComparesNothing) {
    // One byte, 0x41 in the simulator and "A" in one.plx, so the only thing left to fail is the
    // read itself.
    CliRig rig({"--trailing", "1", "--set", "0x2400=0x41"});
    rig.write(QStringLiteral("one.plx"), "A");
    const CliRun run =
        rig.run(rig.onTheSimulator({"compare", "one", "plc", "--json", "--folder", rig.folder()}));
    // Exit 2 sets a doubtful read apart from 1 for files that differ and 3 for refused input.
    EXPECT_EQ(run.exitCode, 2) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("\"equal\": false, \"compared\": 0")))
        << run.out.toStdString();
    EXPECT_TRUE(run.out.endsWith(QStringLiteral("\"error\": \"doubtful replies\"}\n")))
        << run.out.toStdString();
    EXPECT_TRUE(run.err.endsWith(
        QStringLiteral("Compare stopped: 0 of 1 bytes read from the PLC; nothing was compared.\n")))
        << run.err.toStdString();
    // No part of stderr may claim the sides are the same.
    EXPECT_FALSE(run.err.contains(QStringLiteral("same"))) << run.err.toStdString();
}
