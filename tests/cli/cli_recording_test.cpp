// tamsel-cli monitor --csv and --jsonl against the simulator, with a word that
// counts up at each read and a bit that toggles with it.
#include "tests/cli/CliRig.h"

#include <QDateTime>
#include <QFile>
#include <QRegularExpression>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

// Line 0 counts, line 1 has no operand, line 2 holds -2, line 3 toggles.
const QByteArray listing = "LDW 10\n; the level, raw\nLDW32 12\nDA 16 0\n";

std::vector<std::string> countingSim(std::vector<std::string> more = {}) {
    std::vector<std::string> args = {"--count-word", "0x2214",      "--count-word", "0x2220",
                                     "--set",        "0x2218=0xFE", "--set",        "0x2219=0xFF",
                                     "--set",        "0x221A=0xFF", "--set",        "0x221B=0xFF"};
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// Replies taken as they come, so that no read is retried and counted twice.
QStringList monitorArgs(const CliRig& rig, const QStringList& more) {
    return rig.onTheSimulator(
        QStringList{"--fast", "--delay", "150", "monitor", rig.folder() + "plant.stl"} + more);
}

QString contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

const QRegularExpression
    isoTime(QStringLiteral(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}[+-]\d\d:\d\d$)"));

// The records with each time checked and taken out: "T" stands in its place.
QStringList untimed(const QStringList& records, QStringList* times = nullptr) {
    const QRegularExpression time(QStringLiteral(R"(\d{4}-[^,"]*[+-]\d\d:\d\d)"));
    QStringList out;
    for (QString record : records) {
        const auto match = time.match(record);
        EXPECT_TRUE(match.hasMatch() && isoTime.match(match.captured()).hasMatch())
            << record.toStdString();
        if (times) *times << match.captured();
        out << record.replace(match.capturedStart(), match.capturedLength(), QStringLiteral("T"));
    }
    return out;
}

} // namespace

TEST(CliRecording, CsvAndJsonLinesHoldEachCycleOfChangingValues) {
    CliRig rig(countingSim());
    rig.write(QStringLiteral("plant.stl"), listing);
    const QString csv = rig.dir.filePath(QStringLiteral("plant.csv"));
    rig.write(QStringLiteral("../plant.csv"),
              "an older recording, longer than the new one\n" + QByteArray(400, 'x'));

    const CliRun run = rig.run(monitorArgs(rig, {"--cycles", "3", "--csv", csv, "--jsonl", "-"}));
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.err, QString());
    QStringList times;
    const QStringList records = lines(contents(csv));
    ASSERT_EQ(records.size(), 4) << contents(csv).toStdString();
    EXPECT_EQ(records[0], QStringLiteral("time,0 LDW 10,2 LDW32 12,3 DA 16 0"));
    EXPECT_EQ(untimed(records.mid(1), &times), (QStringList{"T,1,-2,1", "T,2,-2,0", "T,3,-2,1"}));
    EXPECT_LE(times[0], times[2]);
    // Standard output holds the JSON lines alone, no page.
    EXPECT_EQ(untimed(lines(run.out)),
              (QStringList{R"({"time": "T", "values": {"0": 1, "2": -2, "3": 1}})",
                           R"({"time": "T", "values": {"0": 2, "2": -2, "3": 0}})",
                           R"({"time": "T", "values": {"0": 3, "2": -2, "3": 1}})"}));

    const CliRun hex = rig.run(monitorArgs(rig, {"--cycles", "1", "--hex", "--csv", "-"}));
    EXPECT_EQ(hex.exitCode, 0) << hex.err.toStdString();
    EXPECT_EQ(untimed(lines(hex.out).mid(1)), QStringList{"T,H4,HFFFFFFFE,0"});
}

// The recordings take the values read, not the page's text: with the page in
// hex beside them, the widest words and double words keep their sign and digits.
TEST(CliRecording, TheRecordsHoldTheValuesReadWhileThePageShowsThemInHex) {
    CliRig rig({"--count-word", "0x2214", "--count-word", "0x2220", "--set", "0x2229=0x80", "--set",
                "0x222F=0x80", "--set", "0x2230=0xFF", "--set", "0x2231=0xFF"});
    rig.write(QStringLiteral("plant.stl"), "LDW 10\nLDW 20\nLDW32 22\nLDW 24\nDA 16 0\n");
    const QString csv = rig.dir.filePath(QStringLiteral("plant.csv"));
    const QString jsonl = rig.dir.filePath(QStringLiteral("plant.jsonl"));

    const CliRun hex =
        rig.run(monitorArgs(rig, {"--cycles", "1", "--hex", "--csv", csv, "--jsonl", jsonl}));
    EXPECT_EQ(hex.exitCode, 0) << hex.err.toStdString();
    // The page's value column, 11 wide.
    QStringList shown;
    for (const QString& line : lines(hex.out))
        shown << line.left(11).trimmed();
    EXPECT_EQ(shown, (QStringList{"H1", "H8000", "H80000000", "HFFFF", "1"}));
    const QStringList records = lines(contents(csv));
    ASSERT_EQ(records.size(), 2) << contents(csv).toStdString();
    EXPECT_EQ(records[0], QStringLiteral("time,0 LDW 10,1 LDW 20,2 LDW32 22,3 LDW 24,4 DA 16 0"));
    EXPECT_EQ(untimed(records.mid(1)), QStringList{"T,H1,H8000,H80000000,HFFFF,1"});
    EXPECT_EQ(
        untimed(lines(contents(jsonl))),
        QStringList{
            R"({"time": "T", "values": {"0": "H1", "1": "H8000", "2": "H80000000", "3": "HFFFF", "4": 1}})"});

    const CliRun decimal = rig.run(monitorArgs(rig, {"--cycles", "1", "--csv", "-"}));
    EXPECT_EQ(decimal.exitCode, 0) << decimal.err.toStdString();
    EXPECT_EQ(untimed(lines(decimal.out).mid(1)), QStringList{"T,2,-32768,-2147483648,-1,0"});
}

TEST(CliRecording, AFailureOrCtrlCLeavesEveryWholeCycleAndNoPartOfOne) {
    // A cycle is 7 reads: the controller goes during the third.
    CliRig lost(countingSim({"--hangup-after", "17"}));
    lost.write(QStringLiteral("plant.stl"), listing);
    const QString csv = lost.dir.filePath(QStringLiteral("lost.csv"));
    const CliRun failed = lost.run(monitorArgs(lost, {"--csv", csv}));
    EXPECT_EQ(failed.exitCode, 2);
    const QString recorded = contents(csv);
    EXPECT_TRUE(recorded.endsWith(u'\n'));
    EXPECT_EQ(untimed(lines(recorded).mid(1)), (QStringList{"T,1,-2,1", "T,2,-2,0"}));

    CliRig rig(countingSim());
    rig.write(QStringLiteral("plant.stl"), listing);
    const QString jsonl = rig.dir.filePath(QStringLiteral("plant.jsonl"));
    QProcess process;
    // Wide enough that no cycle on a loaded machine is told as too slow for it.
    rig.start(process, monitorArgs(rig, {"--every", "300", "--jsonl", jsonl}));
    for (int i = 0; i < 200 && lines(contents(jsonl)).size() < 3; ++i)
        QThread::msleep(50);
    ::kill(static_cast<pid_t>(process.processId()), SIGINT);
    const CliRun run = CliRig::finish(process);
    EXPECT_EQ(run.exitCode, 130);

    const QString text = contents(jsonl);
    EXPECT_TRUE(text.endsWith(u'\n'));
    QStringList times;
    const QStringList records = untimed(lines(text), &times);
    ASSERT_GE(records.size(), 3);
    for (qsizetype i = 0; i < records.size(); ++i)
        EXPECT_EQ(records[i],
                  QStringLiteral(R"({"time": "T", "values": {"0": %1, "2": -2, "3": %2}})")
                      .arg(i + 1)
                      .arg((i + 1) % 2));
    EXPECT_EQ(run.err, QStringLiteral("Interrupted: %1 cycles shown.\n").arg(records.size()));
    // --every spaces the cycles' starts. A stamp is taken when its cycle begins,
    // which a loaded machine may delay by any amount past the due time: only the
    // whole run's span is bounded, with room for the first stamp's delay.
    const auto at = [&](qsizetype i) { return QDateTime::fromString(times[i], Qt::ISODateWithMs); };
    EXPECT_GE(at(0).msecsTo(at(times.size() - 1)), 300 * (times.size() - 1) - 100)
        << times.join(u' ').toStdString();
}

// An older recording is worth more than none: a run that gets no cycle from the
// port leaves it as it was, and makes no file where there was none.
TEST(CliRecording, AFileIsCreatedOrEmptiedOnlyOnceAFirstCycleCameIn) {
    // The controller goes during the first cycle's reads.
    CliRig rig(countingSim({"--hangup-after", "3"}));
    rig.write(QStringLiteral("plant.stl"), listing);
    const QString old = rig.dir.filePath(QStringLiteral("old.csv"));
    const QString fresh = rig.dir.filePath(QStringLiteral("new.jsonl"));
    const QByteArray earlier = "time,0 LDW 10\n2026-01-01T00:00:00.000+00:00,7\n";
    rig.write(QStringLiteral("../old.csv"), earlier);
    const QStringList recordings = {"--csv", old, "--jsonl", fresh};
    const QStringList closedGateway = {"-p", "rfc2217://127.0.0.1:1", "monitor",
                                       rig.folder() + "plant.stl"};
    for (const QStringList& args : {closedGateway, monitorArgs(rig, {})}) {
        const CliRun run = rig.run(args + recordings);
        EXPECT_EQ(run.exitCode, 2) << run.err.toStdString();
        EXPECT_EQ(contents(old).toUtf8(), earlier) << args.join(u' ').toStdString();
        EXPECT_FALSE(QFile::exists(fresh)) << args.join(u' ').toStdString();
    }
}

// A file that can't grow (here its size limit; a full disk alike) loses the
// record that did not fit, never a part of it, and the run says why and how.
TEST(CliRecording, AFileThatCannotGrowKeepsItsWholeRecordsAndEndsTheRunWithExit4) {
    CliRig rig(countingSim());
    rig.write(QStringLiteral("plant.stl"), listing);
    const QString csv = rig.dir.filePath(QStringLiteral("plant.csv"));
    QProcess process;
    // A 35-byte header and records of 37: the second record would cross 100 bytes.
    process.setChildProcessModifier([] {
        const rlimit limit{100, 100};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    });
    rig.start(process, monitorArgs(rig, {"--cycles", "5", "--csv", csv}));
    const CliRun run = CliRig::finish(process);
    EXPECT_EQ(run.exitCode, 4) << run.err.toStdString();
    EXPECT_EQ(run.err, "tamsel-cli: the recording " + csv +
                           " could not be written: the file has reached the largest size "
                           "allowed; it holds every whole cycle before\n");
    const QString kept = contents(csv);
    EXPECT_TRUE(kept.endsWith(u'\n')) << kept.toStdString();
    const QStringList records = lines(kept);
    ASSERT_EQ(records.size(), 2) << kept.toStdString();
    EXPECT_EQ(records[0], QStringLiteral("time,0 LDW 10,2 LDW32 12,3 DA 16 0"));
    EXPECT_EQ(untimed(records.mid(1)), QStringList{"T,1,-2,1"});
}

TEST(CliRecording, EveryThatCannotBeKeptIsSaidOnce) {
    CliRig rig(countingSim());
    rig.write(QStringLiteral("plant.stl"), listing);
    // A cycle is seven exchanges of some 10 ms each.
    const CliRun run = rig.run(monitorArgs(rig, {"--every", "1", "--cycles", "4", "--csv", "-"}));
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(lines(run.out).size(), 5);
    EXPECT_TRUE(QRegularExpression(
                    QStringLiteral("^tamsel-cli: a cycle took \\d+ ms, longer than --every 1: "
                                   "the cycles follow each other without a pause.\n$"))
                    .match(run.err)
                    .hasMatch())
        << run.err.toStdString();
}

TEST(CliRecording, AnInputAFifoOrAFolderIsRefusedWithNothingEmptiedOrSent) {
    CliRig rig;
    rig.write(QStringLiteral("plant.stl"), listing);
    const QString stl = rig.folder() + "plant.stl";
    const QString fifo = rig.dir.filePath(QStringLiteral("fifo"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString out = rig.dir.filePath(QStringLiteral("out.csv"));
    const std::vector<std::pair<QStringList, QString>> cases = {
        {{"--csv", stl},
         "the recording " + stl + " could not be written: it is " + stl +
             ", which this command also uses"},
        {{"--jsonl", fifo},
         "the recording " + fifo +
             " could not be written: it is not a "
             "regular file"},
        {{"--csv", rig.folder()},
         "the recording " + rig.folder() + " could not be written: it is a folder"},
        {{"--csv", out, "--jsonl", out},
         "the recording " + out + " could not be written: it is " + out +
             ", which this command also uses"},
        {{"--csv", "-", "--jsonl", "-"},
         "monitor: --csv and --jsonl can't both go to standard output "
         "(try tamsel-cli monitor --help)"},
    };
    for (const auto& [more, why] : cases) {
        const CliRun run = rig.run(monitorArgs(rig, more));
        EXPECT_EQ(run.exitCode, 3) << more.join(u' ').toStdString();
        EXPECT_EQ(run.out, QString());
        EXPECT_EQ(run.err.toStdString(), ("tamsel-cli: " + why + u'\n').toStdString());
    }
    EXPECT_EQ(contents(stl), QString::fromLatin1(listing));
    EXPECT_EQ(rig.settledTrace(), std::vector<std::string>{});
}
