// tamsel-cli as a process against the controller simulator: its exit codes, what
// it prints, and what crossed the line, with the simulator's trace as the witness.
#include "tests/cli/CliRig.h"
#include "tests/support/SmallListing.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <csignal>
#include <gtest/gtest.h>

namespace {

// The trace file's lines without their time column and headers, after checking
// that every line has one and that time never runs backwards.
QStringList traceTexts(const QString& path) {
    // Checks that each non-header line starts with a millisecond count that never decreases. It
    // returns what follows the count, so comparisons don't depend on timing.
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    // Leading spaces pad the count; group 1 is the milliseconds and group 2 is the text after one
    // space.
    const QRegularExpression timed(QStringLiteral("^ *(\\d+) (.*)$"));
    QStringList texts;
    // Starting at 0 also catches a negative count.
    long long last = 0;
    for (const QString& line : lines(QString::fromUtf8(file.readAll()))) {
        // Each run writes a header starting "# ", so several runs can share a file.
        if (line.startsWith(QLatin1String("# "))) continue; // a run's header
        const auto match = timed.match(line);
        // On a line that doesn't match, group 1 is empty and reads as 0, and group 2 adds an empty
        // entry; the expectation records the line.
        EXPECT_TRUE(match.hasMatch()) << line.toStdString();
        const long long ms = match.captured(1).toLongLong();
        EXPECT_GE(ms, last) << line.toStdString();
        last = ms;
        texts << match.captured(2);
    }
    return texts;
}

} // namespace

// Uploads 23 bytes and then verifies them from the file path itself. The simulator's trace checks
// the exact frames of both.
TEST(CliOnSimulator, UploadThenVerifyGoRoundTripWithExitZero) {
    CliRig rig;
    rig.write(QStringLiteral("demo.plx"), counting(23));

    const CliRun upload = rig.run(rig.onTheSimulator({"upload", "demo", "--folder", rig.folder()}));
    EXPECT_EQ(upload.exitCode, 0) << upload.err.toStdString();
    EXPECT_EQ(upload.out, QString());
    // Into a pipe, a successful upload prints nothing at all.
    EXPECT_EQ(upload.err, QString()) << "no bar into a pipe, no message on success";

    // A name with a path separator is the file itself.
    const CliRun verify = rig.run(rig.onTheSimulator({"verify", rig.folder() + "demo.plx"}));
    EXPECT_EQ(verify.exitCode, 0);
    EXPECT_EQ(verify.out, QString());
    EXPECT_EQ(verify.err, QStringLiteral("Program Verify\n"));

    // 23 bytes make 5 blocks (4 of 5 bytes and one of 3). Verify then makes 24 single-byte reads,
    // the 23 bytes and the 0 after them: 29 frames in all.
    const auto frames = waitForFrames(rig.sim, 29);
    ASSERT_EQ(frames.size(), 29u) << "5 blocks, then 23 bytes and the trailing 0";
    // The five data bytes 01 to 05 go to address 0x2400, carried low byte first as "00 24".
    EXPECT_EQ(frames[0], "06 00 00 01 02 03 04 05 00 24 00 FF FF -> A5");
    // The last block holds bytes 21 to 23 (0x15 to 0x17), padded with two 0s, at 0x2414, which is
    // 0x2400 plus 20.
    EXPECT_EQ(frames[4], "42 00 00 15 16 17 00 00 14 24 00 FF FF -> A5");
    // The first verify read, at 0x2400, returns 01, the file's first byte.
    EXPECT_EQ(frames[5], "25 00 01 00 00 24 00 FF FF -> 01");
    // The last read is at 0x2417, which is 0x2400 plus 23, and expects the trailing 0.
    EXPECT_EQ(frames[28], "3C 00 01 00 17 24 00 FF FF -> 00");
}

// A program ends at its first 0, which verify compares: a file of whole blocks,
// uploaded over a longer program, must still end in a 0.
TEST(CliOnSimulator, UploadThenVerifyAgreeOnAFileOfWholeBlocksOverALongerProgram) {
    // The preset 11 and 12 sit at 0x2428, just past the 40-byte file, as left by a longer program.
    // 40 bytes fill exactly 8 blocks. So verify succeeds only if the upload also wrote a 0 at
    // 0x2428.
    CliRig rig({"--set", "0x2428=11", "--set", "0x2429=12"});
    rig.write(QStringLiteral("demo.plx"), counting(40));
    const CliRun run =
        rig.run(rig.onTheSimulator({"upload", "demo", "--verify", "--folder", rig.folder()}));
    EXPECT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
    EXPECT_EQ(run.out, QString());
    EXPECT_TRUE(run.err.endsWith(QStringLiteral("Program Verify\n"))) << run.err.toStdString();
}

TEST(CliOnSimulator, VerifyWithDifferencesExitsOneWithTheRowsOrOneJsonObject) {
    // Differences at offsets 3, 7 and 10. Offset 10 is the trailing 0 after the 10-byte file,
    // which is why "compared" is 11.
    CliRig rig({"--set", "0x2403=0x99", "--set", "0x2407=7", "--set", "0x240A=5"});
    QByteArray file(10, '\0');
    file[3] = 4;
    rig.write(QStringLiteral("mixer.plx"), file);
    const QStringList args = rig.onTheSimulator({"verify", "mixer", "--folder", rig.folder()});

    const CliRun rows = rig.run(args);
    EXPECT_EQ(rows.exitCode, 1);
    // Into a pipe, each row is offset, file byte and controller byte, with no header, so a script
    // can read the columns directly.
    EXPECT_EQ(rows.out, QStringLiteral("3 4 153\n7 0 7\n10 0 5\n"));
    EXPECT_EQ(rows.err, QStringLiteral("Program Dont Verify\n"));

    const CliRun json = rig.run(args + QStringList{"--json"});
    EXPECT_EQ(json.exitCode, 1);
    EXPECT_EQ(json.out,
              QStringLiteral(R"({"verified": false, "complete": true, "length": 10, )"
                             R"("compared": 11, "differences": [)"
                             R"({"address": 3, "computer": 4, "plc": 153, "live": false}, )"
                             R"({"address": 7, "computer": 0, "plc": 7, "live": false}, )"
                             R"({"address": 10, "computer": 0, "plc": 5, "live": false}], )"
                             R"("liveDifferences": 0, "doubtful": 0, "reReads": 0, )"
                             R"("error": null})"
                             "\n"));
    // Parses the output as well, so the object is real JSON and not only matching text.
    QJsonParseError error;
    const QJsonDocument parsed = QJsonDocument::fromJson(json.out.toUtf8(), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    EXPECT_EQ(parsed.object().value(QStringLiteral("length")).toInt(), 10);
}

// A silent controller gives exit 2 and a single "No Comunication" message, though the first block
// is tried three times. The summary tells how far the upload got.
TEST(CliOnSimulator, ASilentControllerGivesExitTwoAndOneNoComunication) {
    CliRig rig({"--silent"});
    rig.write(QStringLiteral("demo.plx"), counting(12));
    const QString trace = rig.dir.filePath(QStringLiteral("trace.txt"));

    const CliRun run =
        rig.run(rig.onTheSimulator({"upload", "demo", "--folder", rig.folder(), "--trace", trace}));
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(lines(run.err).count(QStringLiteral("No Comunication")), 1) << run.err.toStdString();
    EXPECT_TRUE(run.err.endsWith(QStringLiteral("\nUpload stopped: 0 of 12 bytes written.\n")))
        << run.err.toStdString();

    // The first block three times, each followed by a burst; nothing after it.
    const std::string block = "06 00 00 01 02 03 04 05 00 24 00 FF FF -> no reply";
    rig.settledTrace();
    EXPECT_EQ(sentFrames(rig.sim, true), (std::vector<std::string>{block, block, block}));
    const QString burst = QStringLiteral("sent  08 02 0A FF FF  burst");
    const QString sent = QStringLiteral("sent  06 00 00 01 02 03 04 05 00 24 00 FF FF");
    // Each of the three attempts is preceded by a burst. The first two replies are marked retried
    // and the third failed, and one more burst follows the failure.
    EXPECT_EQ(traceTexts(trace),
              (QStringList{burst, sent, "reply none  retried", burst, sent, "reply none  retried",
                           burst, sent, "reply none  failed", burst}));
}

// Sets parameter 96 to 7 and reads it back, first alone and then with all of 90 to 97. That makes
// 10 frames: 1 set, 1 get and 8 gets.
TEST(CliOnSimulator, ParamSetThenParamGet) {
    CliRig rig;
    const CliRun set = rig.run(rig.onTheSimulator({"param", "set", "96", "7"}));
    EXPECT_EQ(set.exitCode, 0);
    EXPECT_EQ(set.out, QString());
    // The address is how the controller is reached on a MODBUS line.
    EXPECT_EQ(set.err, QStringLiteral("param set: the controller's MODBUS address is now 7: "
                                      "address it as 7.\n"));

    const CliRun one = rig.run(rig.onTheSimulator({"param", "get", "96"}));
    EXPECT_EQ(one.exitCode, 0);
    EXPECT_EQ(one.out, QStringLiteral("7\n"));

    const CliRun all = rig.run(rig.onTheSimulator({"param", "get", "all"}));
    EXPECT_EQ(all.exitCode, 0);
    EXPECT_EQ(all.out, QStringLiteral("90 2 RS 485 RTU Slave\n"
                                      "91 4 DOP Read Word Count 4\n"
                                      "92 2 DOP Write Word Count 2\n"
                                      "93 1 COM3 I/O Expansion\n"
                                      "94 4 Extension Port LCD\n"
                                      "95 1 Follow Mode Independent Axis\n"
                                      "96 7 MODBUS Address 7\n"
                                      "97 1 Baud Rate 9.6 kbaud\n"));
    EXPECT_EQ(all.err, QString());

    const auto frames = waitForFrames(rig.sim, 10);
    ASSERT_EQ(frames.size(), 10u);
    // 0x60 is parameter 96 and 07 the new value; the controller acknowledges with A5.
    EXPECT_EQ(frames[0], "7C 00 15 07 60 00 00 FF FF -> A5");
    EXPECT_EQ(frames[1], "74 00 14 00 60 00 00 FF FF -> 07");
    // "param get all" starts at 0x5A, parameter 90, and ends at 0x61, parameter 97, in frames[9].
    EXPECT_EQ(frames[2], "6E 00 14 00 5A 00 00 FF FF -> 02");
    EXPECT_EQ(frames[9], "75 00 14 00 61 00 00 FF FF -> 01");
}

// A code the parameter has no meaning for is sent only when asked for as it is.
TEST(CliOnSimulator, ParamSetRefusesACodeOutsideTheTableUnlessRaw) {
    CliRig rig;
    // Code 9 is not among the six listed for parameter 97, so the command is refused with exit 3
    // before anything is sent.
    const CliRun refused = rig.run(rig.onTheSimulator({"param", "set", "97", "9"}));
    EXPECT_EQ(refused.exitCode, 3);
    EXPECT_EQ(refused.out, QString());
    EXPECT_EQ(refused.err,
              QStringLiteral("param set: parameter 97 (Baud Rate) takes 1 (9.6 kbaud), "
                             "2 (14.4 kbaud), 3 (19.2 kbaud), 4 (38.4 kbaud), 5 (57.6 kbaud), "
                             "6 (115.2 kbaud), not 9; --raw sends it as it is. Nothing was sent "
                             "to the PLC.\n"));
    // The file holds a valid 90=1 and an invalid 93=8. The whole file is refused, and the empty
    // trace below shows that 90 wasn't sent either.
    rig.write(QStringLiteral("p.json"),
              R"({"parameters": [{"number": 90, "value": 1}, {"number": 93, "value": 8}]})");
    const CliRun file =
        rig.run(rig.onTheSimulator({"param", "set", "--file", rig.folder() + "p.json"}));
    EXPECT_EQ(file.exitCode, 3);
    EXPECT_TRUE(file.err.contains(QLatin1String("parameter 93 (COM3) takes 1 (I/O Expansion)")))
        << file.err.toStdString();
    EXPECT_EQ(rig.settledTrace(), std::vector<std::string>{}) << "nothing sent";

    // With --raw the same code is sent as given, and the message says the speed to talk at is now
    // unknown.
    const CliRun raw = rig.run(rig.onTheSimulator({"param", "set", "97", "9", "--raw"}));
    EXPECT_EQ(raw.exitCode, 0);
    EXPECT_EQ(raw.err, QStringLiteral("param set: the controller's baud rate is now unknown "
                                      "code 9: talk to it at that speed.\n"));
    const auto frames = waitForFrames(rig.sim, 1);
    ASSERT_EQ(frames.size(), 1u);
    // 0x61 is parameter 97 and 09 the raw code.
    EXPECT_EQ(frames[0], "7F 00 15 09 61 00 00 FF FF -> A5");

    // Parameter 96 reads 1 again because this rig is new. 97 is shown as "unknown code 9" in both
    // JSON and text.
    const CliRun all = rig.run(rig.onTheSimulator({"param", "get", "all", "--json"}));
    EXPECT_EQ(all.exitCode, 0);
    EXPECT_EQ(
        all.out,
        QStringLiteral(
            R"({"parameters": [{"number": 90, "value": 2, "name": "RS 485", "meaning": "RTU Slave"}, )"
            R"({"number": 91, "value": 4, "name": "DOP Read Word Count", "meaning": "4"}, )"
            R"({"number": 92, "value": 2, "name": "DOP Write Word Count", "meaning": "2"}, )"
            R"({"number": 93, "value": 1, "name": "COM3", "meaning": "I/O Expansion"}, )"
            R"({"number": 94, "value": 4, "name": "Extension Port", "meaning": "LCD"}, )"
            R"({"number": 95, "value": 1, "name": "Follow Mode", "meaning": "Independent Axis"}, )"
            R"({"number": 96, "value": 1, "name": "MODBUS Address", "meaning": "1"}, )"
            R"({"number": 97, "value": 9, "name": "Baud Rate", "meaning": "unknown code 9"}], )"
            R"("complete": true, "doubtful": 0, "error": null})"
            "\n"));
    const CliRun text = rig.run(rig.onTheSimulator({"param", "get", "all"}));
    EXPECT_TRUE(text.out.endsWith(QLatin1String("97 9 Baud Rate unknown code 9\n")))
        << text.out.toStdString();
}

TEST(CliOnSimulator, StatusPrintsTheErrorTextsOfTheReportedBits) {
    // Status 0x12 is reported as two error texts on stderr, read in a single frame whose reply is
    // 12.
    CliRig rig({"--error-status", "0x12"});
    const CliRun run = rig.run(rig.onTheSimulator({"status"}));
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, QString());
    EXPECT_EQ(run.err, QStringLiteral("Program Defect\nPC-Stop\n"));
    EXPECT_EQ(waitForFrames(rig.sim, 1),
              std::vector<std::string>{"05 00 05 00 00 00 00 FF FF -> 12"});
}

// The text column's edges: 0x1F and 0x7F are dots, 0x20 and 0x7E characters.
TEST(CliOnSimulator, ReadDumpsAPresetRangeInHex) {
    // The read covers 0x2FF8 to 0x300B, 20 bytes. It is dumped 16 to a row, so the second row
    // starts at 0x3008 with 4 bytes. The text column also shows 0x0A as a dot.
    CliRig rig({"--set", "0x2FF8=0x1F", "--set", "0x2FF9=0x20", "--set", "0x2FFE=0x54", "--set",
                "0x2FFF=0x41", "--set", "0x3000=0x4D", "--set", "0x3001=0x0A", "--set",
                "0x3002=0x7E", "--set", "0x3003=0x7F"});
    const CliRun run = rig.run(rig.onTheSimulator({"read", "0x2FF8", "20"}));
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(
        lines(run.out),
        (QStringList{"2FF8  1F 20 00 00 00 00 54 41 4D 0A 7E 7F 00 00 00 00  |. ....TAM.~.....|",
                     "3008  00 00 00 00                                      |....|"}));
    EXPECT_EQ(run.err, QString());
    const auto frames = waitForFrames(rig.sim, 20);
    ASSERT_EQ(frames.size(), 20u);
    // One frame per byte, so 20 frames; the last reads 0x300B, sent as "0B 30".
    EXPECT_EQ(frames[0], "28 01 01 00 F8 2F 00 FF FF -> 1F");
    EXPECT_EQ(frames[6], "2E 01 01 00 FE 2F 00 FF FF -> 54");
    EXPECT_EQ(frames[19], "3C 00 01 00 0B 30 00 FF FF -> 00");
}

// Two cycles of the small listing print the same block twice, with a newline between them. The
// reads are exactly two cycles' frames.
TEST(CliOnSimulator, MonitorPrintsTwoCyclesOfASmallListingAsTwoBlocks) {
    CliRig rig(smallListing::presets());
    rig.write(QStringLiteral("small.stl"), (smallListing::lines().join(u'\n') + u'\n').toLatin1());

    const CliRun run = rig.run(
        rig.onTheSimulator({"monitor", "small", "--folder", rig.folder(), "--cycles", "2"}));
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QString block = smallListing::printedCycle();
    EXPECT_EQ(run.out, block + QStringLiteral("\n") + block);
    EXPECT_EQ(run.err, QString());

    const std::vector<std::string> oneCycle = smallListing::cycleFrames();
    std::vector<std::string> both = oneCycle;
    both.insert(both.end(), oneCycle.begin(), oneCycle.end());
    rig.settledTrace();
    // Exactly two cycles' reads: a monitor with --cycles 2 stops without starting a third.
    EXPECT_EQ(sentFrames(rig.sim), both) << "two cycles and not a read more";
}

// The two 16-character rows take 32 single reads, 0x3B70 to 0x3B8F. The key 0x23 is the fourth
// byte of every frame.
TEST(CliOnSimulator, LcdPrintsTheTwoRowsOfTheScreenWithTheKeyInEveryRead) {
    CliRig rig;
    const CliRun run = rig.run(rig.onTheSimulator({"lcd", "1", "--key", "0x23"}));
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, QStringLiteral("SIM PLC  STOPPED\nKEY 0x23 ENTER  \n"));
    EXPECT_EQ(run.err, QString());
    const auto frames = waitForFrames(rig.sim, 32);
    ASSERT_EQ(frames.size(), 32u);
    // The first 26 characters are the 9 bytes of the frame, leaving out the reply.
    EXPECT_EQ(frames[0].substr(0, 26), "D6 00 08 23 70 3B 00 FF FF");
    EXPECT_EQ(frames[31].substr(0, 26), "F5 00 08 23 8F 3B 00 FF FF");
}

// Ctrl-C, TERM from kill and HUP from a closed terminal all end the run at a
// step boundary, told, with exit 130.
TEST(CliOnSimulator, AnInterruptMidUploadEndsAfterAWholeFrameWithExit130AndSaysHowFar) {
    // Each signal gets a new rig and a new trace, so one signal's run can't affect the next.
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        CliRig rig;
        rig.write(QStringLiteral("big.plx"), counting(1000));
        const QString trace = rig.dir.filePath(QStringLiteral("trace.txt"));
        QProcess process;
        // 300 ms a block: the signal comes while a block is on its way.
        rig.start(process, rig.onTheSimulator({"--delay", "300", "upload", "big", "--folder",
                                               rig.folder(), "--trace", trace}));
        // Waits up to 20 s for three frames, so the upload is under way before the signal.
        ASSERT_GE(waitForFrames(rig.sim, 3, std::chrono::seconds(20)).size(), 3u);
        ::kill(static_cast<pid_t>(process.processId()), signal);
        const CliRun run = CliRig::finish(process);
        EXPECT_EQ(run.exitCode, 130) << signal;

        const auto simTrace = rig.settledTrace();
        const auto frames = sentFrames(rig.sim);
        // Each frame carries 5 bytes, so the bytes reported written must equal 5 times the frames
        // the simulator received.
        EXPECT_EQ(run.err,
                  QStringLiteral("Interrupted: %1 of 1000 bytes written.\n").arg(5 * frames.size()))
            << signal;
        std::string lastHeard;
        // No junk or bad-checksum line anywhere, and the last line that isn't a note is a whole
        // frame, so the run stopped between frames and not within one.
        for (const auto& line : simTrace) {
            EXPECT_EQ(line.find("(junk)"), std::string::npos) << line;
            EXPECT_EQ(line.find("(bad checksum)"), std::string::npos) << line;
            if (line.rfind("note ", 0) != 0) lastHeard = line;
        }
        EXPECT_EQ(lastHeard.rfind("frame ", 0), 0u) << lastHeard;
        const QStringList told = traceTexts(trace);
        ASSERT_FALSE(told.isEmpty()) << signal;
        // The CLI's own trace ends on a good reply: the last frame it sent was answered before it
        // stopped.
        EXPECT_EQ(told.back(), QStringLiteral("reply A5  good")) << signal;
    }
}

// Each malformed command line exits 3 with one line on stderr and nothing on stdout. The empty
// trace at the end shows that none of them sent a frame.
TEST(CliOnSimulator, BadInputGivesOneLineAndExitThreeWithNothingOnTheWire) {
    CliRig rig;
    rig.write(QStringLiteral("demo.plx"), counting(12));
    rig.write(QStringLiteral("big.lcd"), QByteArray(17409, 'x')); // the Pmetre area holds 17408
    const QString f = rig.folder();
    const std::vector<QStringList> cases = {
        {"frobnicate"},
        {"upload"},
        {"verify", "demo", "extra", "--folder", f},
        {"param", "set", "90"},
        {"read"},
        {"read", "65536"},
        {"read", "-1"},
        {"read", "0", "65536"},
        {"read", "0xFFF0", "32"},
        {"read", "12ab"},
        {"param", "get", "89"},
        {"param", "set", "98", "1"},
        {"param", "set", "90", "256"},
        {"param", "set", "90", "1", "--json"},
        {"param", "get", "90", "--file", f + "p.json"},
        {"lcd", "5"},
        {"lcd", "0"},
        {"lcd", "1", "--key", "256"},
        {"eeprom", "flash"},
        {"start", "--json"},
        {"--baud", "4800", "start"},
        {"--delay", "fast", "start"},
        {"upload", "missing", "--folder", f},
        {"upload", "big", "--area", "pmetre", "--folder", f},
        {"monitor", "missing", "--folder", f},
    };
    for (const auto& args : cases) {
        const CliRun run = rig.run(rig.onTheSimulator(args));
        const std::string what = args.join(u' ').toStdString();
        EXPECT_EQ(run.exitCode, 3) << what;
        EXPECT_EQ(run.out, QString()) << what;
        EXPECT_EQ(lines(run.err).size(), 1) << what << ": " << run.err.toStdString();
    }
    // With no --port and no TAMSEL_PORT among the run's variables, the run says where a port can
    // be given.
    const CliRun noPort = rig.run({"start"});
    EXPECT_EQ(noPort.exitCode, 3);
    EXPECT_EQ(noPort.err,
              QStringLiteral("tamsel-cli: no port: give --port DEVICE or set TAMSEL_PORT "
                             "(try tamsel-cli start --help)\n"));

    EXPECT_EQ(rig.settledTrace(), std::vector<std::string>{});
}

TEST(CliOnSimulator, TraceHasALinePerFrameAndPerReplyWithItsVerdict) {
    // Every second reply is lost, so the second read is retried.
    CliRig rig({"--drop-every", "2", "--set", "0x3000=0x41", "--set", "0x3001=0x42"});
    const QString trace = rig.dir.filePath(QStringLiteral("trace.txt"));
    const CliRun run = rig.run(rig.onTheSimulator({"--trace", trace, "read", "0x3000", "2"}));
    EXPECT_EQ(run.exitCode, 0);
    // A full row of hex is 47 characters followed by two spaces. "41 42" takes 5 of them, so 47 -
    // 5 + 2 = 44 spaces come before the text column.
    EXPECT_EQ(run.out,
              QStringLiteral("3000  41 42") + QString(44, u' ') + QStringLiteral("|AB|\n"));

    // The retried attempt resends exactly the same frame for 0x3001.
    EXPECT_EQ(traceTexts(trace), (QStringList{
                                     "sent  31 00 01 00 00 30 00 FF FF",
                                     "reply 41  good",
                                     "sent  32 00 01 00 01 30 00 FF FF",
                                     "reply none  retried",
                                     "sent  08 02 0A FF FF  burst",
                                     "sent  32 00 01 00 01 30 00 FF FF",
                                     "reply 42  good",
                                     // The dropped attempt's answer is waited for.
                                     "owed  none came",
                                 }));
}

TEST(CliOnSimulator, ReadWithoutCountAndAMalformedPortAreRefusedWithNothingSent) {
    CliRig rig;
    const QString sim = QString::fromStdString(rig.sim.linkPath());
    struct Case {
        QStringList args;
        QStringList variables;
        QString err;
    };
    const std::vector<Case> cases = {
        // The default count of 16 runs past the top.
        {{"read", "0xFFF1"},
         {},
         "tamsel-cli: read: 16 bytes from address 0xFFF1 run past 65535 "
         "(try tamsel-cli read --help)\n"},
        // Not port 1: a typo.
        {{"--port", "1abc", "start"},
         {},
         "tamsel-cli: --port '1abc': 'abc' after the port number: give a port number from 1, or "
         "a device path (try tamsel-cli start --help)\n"},
        {{"status", "--port", "2 /dev/ttyUSB0"},
         {},
         "tamsel-cli: --port '2 /dev/ttyUSB0': ' /dev/ttyUSB0' after the port number: give a "
         "port number from 1, or a device path (try tamsel-cli status --help)\n"},
        {{"-p", "rfc2217://127.0.0.1", "status"},
         {},
         "tamsel-cli: --port 'rfc2217://127.0.0.1': no TCP port after the host "
         "(try tamsel-cli status --help)\n"},
        {{"--port", "socket://127.0.0.1:65536", "status"},
         {},
         "tamsel-cli: --port 'socket://127.0.0.1:65536': port 65536 is above 65535 "
         "(try tamsel-cli status --help)\n"},
        {{"--port", "rfc2217://127.0.0.1:0", "status"},
         {},
         "tamsel-cli: --port 'rfc2217://127.0.0.1:0': port 0 is not a TCP port: give 1 to 65535 "
         "(try tamsel-cli status --help)\n"},
        {{"--port", "rfc2217://127.0.0.1:4001?x=1", "status"},
         {},
         "tamsel-cli: --port 'rfc2217://127.0.0.1:4001?x=1': an option ('?x=1') is not taken: "
         "give HOST:PORT alone (try tamsel-cli status --help)\n"},
        {{"--port", "rfc2217://user@host:1", "status"},
         {},
         "tamsel-cli: --port 'rfc2217://user@host:1': a user name ('user@') is not taken: give "
         "HOST:PORT alone (try tamsel-cli status --help)\n"},
        {{"--port", "socket://127.0.0.1 :4001", "status"},
         {},
         "tamsel-cli: --port 'socket://127.0.0.1 :4001': a space in the address "
         "(try tamsel-cli status --help)\n"},
        {{"--port", "socket://127.0.0.1:4001\t1", "status"},
         {},
         "tamsel-cli: --port 'socket://127.0.0.1:4001\\t1': a control character (0x09) at "
         "character 24 (try tamsel-cli status --help)\n"},
        // The variable is told by its own name; a --port given instead wins.
        {{"status"},
         {"TAMSEL_PORT=socket://127.0.0.1"},
         "tamsel-cli: TAMSEL_PORT 'socket://127.0.0.1': no TCP port after the host "
         "(try tamsel-cli status --help)\n"},
        {{"start"},
         {"TAMSEL_PORT=rfc2217://127.0.0.1:99999"},
         "tamsel-cli: TAMSEL_PORT 'rfc2217://127.0.0.1:99999': port 99999 is above 65535 "
         "(try tamsel-cli start --help)\n"},
        {{"--port", "telnet://127.0.0.1:23", "status"},
         {"TAMSEL_PORT=" + sim},
         "tamsel-cli: --port 'telnet://127.0.0.1:23': 'telnet://' is not a kind of gateway: "
         "give rfc2217:// or socket:// (try tamsel-cli status --help)\n"},
    };
    for (const Case& c : cases) {
        // The speed and delay of the simulator's runs; the port as the case gives it.
        QStringList args = {"--baud", "115200", "--delay", cliReplyDelayMs};
        // The simulator's port is added only when the case gives none, by option or variable. The
        // one case with both a --port and TAMSEL_PORT checks that the option is the one examined.
        if (!c.args.contains(QStringLiteral("--port")) && !c.args.contains(QStringLiteral("-p")) &&
            c.variables.isEmpty())
            args << "--port" << sim;
        const CliRun run = rig.run(args + c.args, c.variables);
        const std::string what = (c.variables + c.args).join(u' ').toStdString();
        // Every case is refused with exit 3, an empty stdout and exactly the expected stderr line.
        EXPECT_EQ(run.exitCode, 3) << what;
        EXPECT_EQ(run.out, QString()) << what;
        EXPECT_EQ(run.err, c.err) << what << ": " << run.err.toStdString();
    }
    // None of the refused runs sent anything to the simulator.
    EXPECT_EQ(rig.settledTrace(), std::vector<std::string>{});
}

// Control characters in an address, a file name, a port or a trace path come back escaped on a
// single stderr line. A raw escape or carriage return never reaches the terminal.
TEST(CliOnSimulator, ControlCharactersInNamesArePrintedEscapedOnOneLine) {
    CliRig rig;
    const QString f = rig.folder();
    struct Case {
        QStringList args;
        int exitCode;
        QString shown; // what the line holds of the name
    };
    const std::vector<Case> cases = {
        {{"read", "1\n2"}, 3, "address '1\\n2' is not a number"},
        {{"upload", "de\x1b[2Jmo", "--folder", f}, 3, f + "de\\x1b[2Jmo.plx"},
        {{"--port", "/dev/no\nsuch\x1b]0;x\x07", "start"}, 3, "/dev/no\\nsuch\\x1b]0;x\\x07"},
        {{"--trace", rig.dir.filePath("none/t\rx"), "start"}, 3, "none/t\\rx"},
    };
    for (const auto& [args, exitCode, shown] : cases) {
        const CliRun run = rig.run(rig.onTheSimulator(args));
        const std::string what = args.join(u' ').toStdString();
        EXPECT_EQ(run.exitCode, exitCode) << what;
        EXPECT_EQ(lines(run.err).size(), 1) << what << ": " << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(shown)) << what << ": " << run.err.toStdString();
        // Neither a raw escape nor a carriage return may appear in stderr: either could redraw or
        // change the user's terminal.
        EXPECT_FALSE(run.err.contains(u'\x1b') || run.err.contains(u'\r')) << what;
    }
    // All four runs were refused before sending anything.
    EXPECT_EQ(rig.settledTrace(), std::vector<std::string>{});
}
