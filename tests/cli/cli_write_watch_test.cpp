// tamsel-cli write and watch against the simulator: what each prints, what
// crossed the line, and what was refused with nothing sent.
#include "tests/cli/CliRig.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// W 11's high byte, W 12 = 17, W 13 = 0x3322, W 14's low byte 0x44, and the
// bytes of F 3 and F 4.
std::vector<std::string> presetWords() {
    // Each "--set" pair presets one simulator byte. Words are stored low byte first: W 12 = 17 is
    // 0x11 at 0x2218 and 0x00 at 0x2219, and W 13 = 0x3322 is 0x22 then 0x33.
    return {"--set", "0x2217=0x00", "--set", "0x2218=0x11", "--set", "0x2219=0x00",
            "--set", "0x221A=0x22", "--set", "0x221B=0x33", "--set", "0x221C=0x44",
            "--set", "0x221D=0x00", "--set", "0x20C3=0xF1", "--set", "0x20C4=0x01"};
}

// Returns an empty string when the file can't be opened, so a missing recording fails the
// row-count check instead of the test stopping.
QString contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// A time with milliseconds and a ±hh:mm offset. It is matched as a pattern because the actual time
// differs on every run.
const QString isoTime = QStringLiteral(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}[+-]\d\d:\d\d)");

} // namespace

// The written value, 1234, is 0x04D2. It goes out low byte first, as D2 04, inside one write frame
// that also resends the neighbouring bytes exactly as they were read.
TEST(CliWrite, AWordIsWrittenItsNeighboursPutBackAndTheHistoryKeepsIt) {
    CliRig rig(presetWords());
    const CliRun run = rig.run(rig.onTheSimulator({"write", "W 12", "1234"}));
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, QStringLiteral("1234\n"));
    EXPECT_EQ(run.err, QStringLiteral("W 12 = 1234 (was 17), read back 1234\n"));
    // The returned trace is not checked here. It is fetched before the simulator's sent frames are
    // compared.
    rig.settledTrace();
    // The block W 12 to W 14's low byte: read, written with the word set and the
    // rest as read, read back.
    EXPECT_EQ(sentFrames(rig.sim), (std::vector<std::string>{
                                       "3B 00 01 00 18 22 00 FF FF -> 11",
                                       "3C 00 01 00 19 22 00 FF FF -> 00",
                                       "3D 00 01 00 1A 22 00 FF FF -> 22",
                                       "3E 00 01 00 1B 22 00 FF FF -> 33",
                                       "3F 00 01 00 1C 22 00 FF FF -> 44",
                                       "F8 00 00 D2 04 22 33 44 18 22 00 FF FF -> A5",
                                       "3B 00 01 00 18 22 00 FF FF -> D2",
                                       "3C 00 01 00 19 22 00 FF FF -> 04",
                                       "3D 00 01 00 1A 22 00 FF FF -> 22",
                                       "3E 00 01 00 1B 22 00 FF FF -> 33",
                                       "3F 00 01 00 1C 22 00 FF FF -> 44",
                                   }));

    // Seven bytes from 0x2217 show the new word with its neighbours unchanged. In the text column
    // 0x22, 0x33 and 0x44 appear as '"', '3' and 'D', and other bytes appear as dots.
    const CliRun read = rig.run(rig.onTheSimulator({"read", "0x2217", "7"}));
    EXPECT_EQ(read.exitCode, 0);
    EXPECT_EQ(read.out, QStringLiteral("2217  00 D2 04 22 33 44 00                             "
                                       "|...\"3D.|\n"));

    // The history holds one JSON object per line. Exactly one write gives exactly one entry.
    const QList<QByteArray> history = [&] {
        QFile file(rig.historyPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed().split('\n')
                                              : QList<QByteArray>{};
    }();
    ASSERT_EQ(history.size(), 1);
    const QJsonObject entry = QJsonDocument::fromJson(history[0]).object();
    EXPECT_EQ(entry["command"].toString(), QStringLiteral("write"));
    EXPECT_EQ(entry["result"].toString(), QStringLiteral("ok"));
    EXPECT_EQ(entry["operand"].toString(), QStringLiteral("W 12"));
    // W 12's address, 0x2218, which is 8728 in decimal.
    EXPECT_EQ(entry["address"].toInt(), 0x2218);
    EXPECT_EQ(entry["oldValue"].toInt(), 17);
    EXPECT_EQ(entry["newValue"].toInt(), 1234);
    EXPECT_EQ(entry["readBack"].toInt(), 1234);
    const CliRun table = rig.run({"history"});
    EXPECT_TRUE(table.out.simplified().contains(
        QStringLiteral(" write W 12=1234 (was 17, read back 1234) ok ")))
        << table.out.toStdString();
}

// A wrong old value: the block is read, nothing written, exit 1; the same in JSON.
TEST(CliWrite, AnExpectThatDoesNotHoldSendsNoWriteFrameAndExitsOne) {
    CliRig rig(presetWords());
    // "W12" with no space is accepted and reported as "W 12".
    const CliRun run = rig.run(rig.onTheSimulator({"write", "W12", "5", "--expect", "16"}));
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, QString());
    EXPECT_EQ(run.err, QStringLiteral("W 12 not written: it holds 17, not 16 as expected\n"));
    const CliRun json =
        rig.run(rig.onTheSimulator({"write", "W", "12", "5", "--expect", "H10", "--json"}));
    EXPECT_EQ(json.exitCode, 1);
    EXPECT_EQ(json.out, QStringLiteral("{\"operand\": \"W 12\", \"address\": 8728, \"before\": "
                                       "17, \"value\": 5, \"sent\": false, \"readBack\": null, "
                                       "\"neighbours\": [], \"doubtful\": 0, \"error\": \"not as "
                                       "expected\"}\n"));
    rig.settledTrace();
    const std::vector<std::string> frames = sentFrames(rig.sim);
    // Each of the two runs reads the five-byte block once and then stops.
    ASSERT_EQ(frames.size(), 10u) << "two blocks of five reads";
    for (const std::string& frame : frames)
        EXPECT_EQ(frame.substr(3, 8), "00 01 00") << frame << ": only reads";
}

// A bit of F and a word bit: the one bit changes, every other bit stays.
TEST(CliWrite, ABitWriteChangesOnlyItsBit) {
    CliRig rig(presetWords());
    // F 3 is bit 0 of the byte at 0x20C3: writing 0 turns 0xF1 into 0xF0.
    const CliRun f3 = rig.run(rig.onTheSimulator({"write", "F3", "0"}));
    EXPECT_EQ(f3.exitCode, 0) << f3.err.toStdString();
    EXPECT_EQ(f3.err, QStringLiteral("F 3 = 0 (was 1), read back 0\n"));
    // Bit 15 of W 13 is the top bit of its high byte at 0x221B, so 0x33 becomes 0xB3.
    const CliRun wordBit = rig.run(rig.onTheSimulator({"write", "W 13.15", "1", "--json"}));
    EXPECT_EQ(wordBit.exitCode, 0) << wordBit.err.toStdString();
    const QJsonObject object = QJsonDocument::fromJson(wordBit.out.toUtf8()).object();
    EXPECT_EQ(object["before"].toInt(), 0);
    EXPECT_EQ(object["readBack"].toInt(), 1);
    EXPECT_TRUE(object["error"].isNull());
    const CliRun read = rig.run(rig.onTheSimulator({"read", "0x20C3", "2"}));
    // F 4's byte, 0x01, is unchanged.
    EXPECT_TRUE(read.out.startsWith(QStringLiteral("20C3  F0 01 "))) << read.out.toStdString();
    const CliRun words = rig.run(rig.onTheSimulator({"read", "0x2218", "5"}));
    // Only 0x221B changed, from 33 to B3. Every other byte of the block is as preset.
    EXPECT_TRUE(words.out.startsWith(QStringLiteral("2218  11 00 22 B3 44 ")))
        << words.out.toStdString();
}

// Each refusal names what is wrong in one line, exit 3, and opens no port: a
// port that does not exist is never tried.
TEST(CliWrite, EveryRefusalExitsThreeWithNothingSent) {
    CliRig rig(presetWords());
    const struct {
        QStringList args;
        const char* says;
    } cases[] = {
        {{"write", "Q 12", "1"}, "is not an operand"},
        {{"write", "W 12.16", "1"}, "bit 16 is above 15"},
        {{"write", "W 12", "40000"}, "W 12 takes -32768 to 32767, not 40000"},
        {{"write", "F 3", "2"}, "F 3 takes 0 or 1, not 2"},
        {{"write", "0x2400:word", "1"}, "0x2400"},
        {{"write", "W 12", "12ab"}, "is not a value"},
        {{"write", "W 12", "1", "--expect", "70000"}, "--expect"},
        {{"write", "W 12", "3", "4"}, "write takes one operand and its value"},
        {{"write", "W12"}, "write needs VALUE"},
        {{"watch", "W 12", "0x2218:byte"}, "0x2218:byte is a byte"},
        {{"watch", "W12", "W 12"}, "W 12 is given twice"},
        {{"watch", "W 12", "X"}, "is not an operand"},
        {{"watch", "W 12", "--csv", "-", "--jsonl", "-"}, "can't both go to standard output"},
    };
    for (const auto& c : cases) {
        const std::string what = c.args.join(u' ').toStdString();
        // Each case runs twice: once on the simulator and once with a port that cannot exist. The
        // same exit 3 and message show that the refusal comes before any port is opened.
        for (const QStringList& args :
             {rig.onTheSimulator(c.args), QStringList{"--port", "/nonexistent/tty"} + c.args}) {
            const CliRun run = rig.run(args);
            EXPECT_EQ(run.exitCode, 3) << what;
            EXPECT_EQ(run.out, QString()) << what;
            EXPECT_EQ(lines(run.err).size(), 1) << what << ": " << run.err.toStdString();
            EXPECT_TRUE(run.err.contains(QLatin1String(c.says)))
                << what << ": " << run.err.toStdString();
        }
    }
    QStringList many = {"watch"};
    // Builds W 0 to W 20, which is 21 operands, one above the limit.
    for (int n = 0; n < 21; ++n)
        many << QStringLiteral("W %1").arg(n);
    const CliRun tooMany = rig.run(rig.onTheSimulator(many));
    EXPECT_EQ(tooMany.exitCode, 3);
    EXPECT_TRUE(tooMany.err.contains(QLatin1String("at most 20 operands")))
        << tooMany.err.toStdString();
    // Checked once at the end: no refused run put a frame on the line.
    EXPECT_EQ(rig.settledTrace(), std::vector<std::string>{});
}

TEST(CliWatch, TwoCyclesAreTwoLinesWithEachOperandsValue) {
    CliRig rig(presetWords());
    // An operand may be split over two arguments, as "W" and "12".
    const CliRun run =
        rig.run(rig.onTheSimulator({"watch", "W", "12", "F", "3", "D 13", "--cycles", "2"}));
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.err, QString());
    // D 13 reads four bytes from 0x221A, 22 33 44 00, taken low byte first as 0x00443322, which is
    // 4469538.
    const QRegularExpression line(u'^' + isoTime +
                                  QStringLiteral("  W 12=17  F 3=1  D 13=4469538$"));
    const QStringList printed = lines(run.out);
    ASSERT_EQ(printed.size(), 2) << run.out.toStdString();
    for (const QString& each : printed)
        EXPECT_TRUE(line.match(each).hasMatch()) << each.toStdString();

    // One cycle reads, in operand order, W 12's two bytes, F 3's byte, and D 13's four bytes from
    // 0x221A to 0x221D.
    const std::vector<std::string> cycle = {
        "3B 00 01 00 18 22 00 FF FF -> 11", "3C 00 01 00 19 22 00 FF FF -> 00",
        "E4 00 01 00 C3 20 00 FF FF -> F1", "3D 00 01 00 1A 22 00 FF FF -> 22",
        "3E 00 01 00 1B 22 00 FF FF -> 33", "3F 00 01 00 1C 22 00 FF FF -> 44",
        "40 00 01 00 1D 22 00 FF FF -> 00"};
    std::vector<std::string> both = cycle;
    both.insert(both.end(), cycle.begin(), cycle.end());
    rig.settledTrace();
    // Exactly two copies of the cycle, so --cycles 2 stops without reading again.
    EXPECT_EQ(sentFrames(rig.sim), both) << "two cycles and not a read more";
}

// The recordings name their columns by the operands as written.
TEST(CliWatch, RecordingsNameTheOperandsAsWritten) {
    CliRig rig(presetWords());
    const QString csv = rig.dir.filePath(QStringLiteral("values.csv"));
    const QString jsonl = rig.dir.filePath(QStringLiteral("values.jsonl"));
    const CliRun run = rig.run(rig.onTheSimulator(
        {"watch", "w12", "W 13.9", "--hex", "--cycles", "1", "--csv", csv, "--jsonl", jsonl}));
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QStringList rows = lines(contents(csv));
    ASSERT_EQ(rows.size(), 2) << contents(csv).toStdString();
    // The CSV header is time followed by one column per operand, in the order given.
    EXPECT_EQ(rows[0], QStringLiteral("time,W 12,W 13.9"));
    EXPECT_TRUE(
        QRegularExpression(u'^' + isoTime + QStringLiteral(",H11,1$")).match(rows[1]).hasMatch())
        << rows[1].toStdString();
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral(R"(^\{"time": ")") + isoTime +
                           QStringLiteral(R"(", "values": \{"W 12": "H11", "W 13.9": 1\}\}$)"))
            .match(lines(contents(jsonl)).value(0))
            .hasMatch())
        << contents(jsonl).toStdString();
    EXPECT_TRUE(QRegularExpression(u'^' + isoTime + QStringLiteral("  W 12=H11  W 13.9=1$"))
                    .match(lines(run.out).value(0))
                    .hasMatch())
        << run.out.toStdString();
}
