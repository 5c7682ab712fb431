// param set --file, and the history every changing command adds a line to.
#include "tests/cli/CliRig.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

// Gives an empty array when the file cannot be opened, so a history that was never written reads
// as having no lines.
QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Splitting text that ends in '\n' leaves an empty last element; dropping it makes the count equal
// the number of entries. An empty file splits to one empty element and so gives an empty list.
QList<QByteArray> historyLines(const CliRig& rig) {
    QList<QByteArray> all = fileBytes(rig.historyPath()).split('\n');
    if (!all.isEmpty() && all.back().isEmpty()) all.removeLast();
    return all;
}

// A parse error is recorded as a non-fatal failure. object() on the null document is then empty,
// and every lookup afterwards yields an undefined value.
QJsonObject entry(const QByteArray& line) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(line, &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << line.toStdString();
    return document.object();
}

} // namespace

// Both parameters are written first and then both are read back, in the file's order. Everything
// is reported on stderr, with a note for each of parameters 96 and 90.
TEST(CliParamFile, WritesTheFileThenReadsEachBackAndTakesWhatParamGetAllPrints) {
    CliRig rig;
    rig.write(QStringLiteral("p.json"),
              R"({"parameters": [{"number": 96, "value": 7}, {"number": 90, "value": 3}]})");
    const CliRun set =
        rig.run(rig.onTheSimulator({"param", "set", "--file", rig.folder() + "p.json"}));
    EXPECT_EQ(set.exitCode, 0) << set.err.toStdString();
    EXPECT_EQ(set.out, QString());
    EXPECT_EQ(set.err,
              QStringLiteral("wrote 96 = 7\nwrote 90 = 3\nread 96 = 7\nread 90 = 3\n"
                             "param set: the controller's MODBUS address is now 7: address it "
                             "as 7.\n"
                             "param set: the controller's RS 485 mode is now DOP HMI: its serial "
                             "port may answer differently from now on.\n"));
    rig.settledTrace();
    // Two writes answered A5, then two reads whose replies are the values just written, 07 and 03.
    EXPECT_EQ(sentFrames(rig.sim), (std::vector<std::string>{
                                       "7C 00 15 07 60 00 00 FF FF -> A5",
                                       "72 00 15 03 5A 00 00 FF FF -> A5",
                                       "74 00 14 00 60 00 00 FF FF -> 07",
                                       "6E 00 14 00 5A 00 00 FF FF -> 03",
                                   }));

    // What param get all --json printed goes back as it stands.
    const CliRun get = rig.run(rig.onTheSimulator({"param", "get", "all", "--json"}));
    // The JSON that param get all --json printed is fed back unchanged as a parameters file.
    ASSERT_EQ(get.exitCode, 0);
    rig.write(QStringLiteral("all.json"), get.out.toUtf8());
    const CliRun back =
        rig.run(rig.onTheSimulator({"param", "set", "--file", rig.folder() + "all.json"}));
    EXPECT_EQ(back.exitCode, 0) << back.err.toStdString();
    // Nineteen lines: eight parameters each reported once as written and once as read, plus three
    // notes.
    EXPECT_EQ(lines(back.err).size(), 16 + 3) << "each parameter twice, and 90, 96 and 97 said";
}

// Seven files, each wrong in a different way: a value out of range, a doubtful record, cut-off
// JSON, more than 65536 bytes, a duplicate key, a directory and a missing file.
TEST(CliParamFile, ABadFileIsRefusedInOneLineWithNothingSent) {
    CliRig rig;
    rig.write(QStringLiteral("value.json"),
              R"({"parameters": [{"number": 90, "value": 1}, {"number": 97, "value": 300}]})");
    rig.write(QStringLiteral("doubt.json"),
              R"({"parameters": [{"number": 90, "value": 1}], "complete": true, "doubtful": 1})");
    rig.write(QStringLiteral("cut.json"), R"({"parameters": [{"number": 90, "val)");
    // 70000 bytes of padding puts the file over the 65536-byte limit before its JSON is ever read.
    rig.write(QStringLiteral("huge.json"), QByteArray(70000, ' ') + "{}");
    rig.write(QStringLiteral("twice.json"),
              R"({"parameters": [{"number": 90, "value": 1, "value": 200}]})");
    ASSERT_TRUE(QDir(rig.folder()).mkdir(QStringLiteral("folder.json")));
    const QString f = rig.folder();
    const struct {
        QString file;
        QString said;
    } cases[] = {
        {f + "value.json", "is refused: parameters[1]: parameter 97's value is 300, not 0..255"},
        {f + "doubt.json", "is refused: it records replies that may be other frames'"},
        {f + "cut.json", "is refused: not JSON: "},
        {f + "huge.json", "is longer than 65536 bytes: no parameters file"},
        {f + "twice.json", "is refused: the key \"value\" is given twice in one object"},
        {f + "folder.json", "is not a regular file"},
        {f + "missing.json", "does not exist"},
    };
    for (const auto& c : cases) {
        const CliRun run = rig.run(rig.onTheSimulator({"param", "set", "--file", c.file}));
        EXPECT_EQ(run.exitCode, 3) << c.file.toStdString();
        EXPECT_EQ(run.out, QString());
        // Every refusal fits in one line that starts with the file and its reason and ends by
        // saying nothing was sent.
        ASSERT_EQ(lines(run.err).size(), 1) << run.err.toStdString();
        EXPECT_TRUE(run.err.startsWith(QStringLiteral("param set: %1 %2").arg(c.file, c.said)))
            << run.err.toStdString();
        EXPECT_TRUE(run.err.endsWith(QStringLiteral(". Nothing was sent to the PLC.\n")));
    }
    EXPECT_EQ(rig.settledTrace(), std::vector<std::string>{});
}

// Twelve runs leave ten lines: status, read and param get all add none, and the two-parameter file
// adds two. The refused upload still adds one, marked "bad input".
TEST(CliHistory, EachCommandThatChangesOrChecksTheControllerAddsOneWholeLine) {
    CliRig rig;
    const QByteArray program = counting(12);
    rig.write(QStringLiteral("demo.plx"), program);
    rig.write(QStringLiteral("p.json"),
              R"({"parameters": [{"number": 96, "value": 7}, {"number": 95, "value": 2}]})");
    const QString f = rig.folder();
    const std::vector<QStringList> runs = {
        {"upload", "demo", "--folder", f},
        {"status"}, // reads only: no line
        {"verify", "demo", "--folder", f},
        {"save", "copy", "--length", "12", "--folder", f},
        {"eeprom", "opanel"},
        {"start"},
        {"read", "0x2400", "4"},
        {"stop"},
        {"param", "set", "96", "7"},
        {"param", "get", "all"},
        {"param", "set", "--file", f + "p.json"},
        {"upload", "missing", "--folder", f}, // refused, and kept as such
    };
    for (const QStringList& args : runs) {
        const CliRun run = rig.run(rig.onTheSimulator(args));
        // Only a normal end is checked here; each run's outcome is checked through the history
        // below.
        EXPECT_NE(run.exitCode, -1) << args.join(u' ').toStdString();
    }

    const QList<QByteArray> kept = historyLines(rig);
    ASSERT_EQ(kept.size(), 10) << fileBytes(rig.historyPath()).toStdString();
    const QStringList commands = {"upload", "verify",    "save",      "eeprom",    "start",
                                  "stop",   "param set", "param set", "param set", "upload"};
    const QString port = QString::fromStdString(rig.sim.linkPath());
    // Fields shared by every entry: face, the port as given and resolved, a parseable time, and
    // doubtful 0. Only the last entry, the refused upload, carries a result other than ok.
    for (qsizetype i = 0; i < kept.size(); ++i) {
        const QJsonObject line = entry(kept[i]);
        EXPECT_EQ(line.value("command").toString(), commands[i]) << kept[i].toStdString();
        EXPECT_EQ(line.value("face").toString(), "cli");
        EXPECT_EQ(line.value("port").toString(), port);
        // portResolved is the canonical path the link port leads to.
        EXPECT_EQ(line.value("portResolved").toString(), QFileInfo(port).canonicalFilePath());
        EXPECT_TRUE(
            QDateTime::fromString(line.value("time").toString(), Qt::ISODateWithMs).isValid());
        EXPECT_EQ(line.value("result").toString(), i == 9 ? "bad input" : "ok");
        EXPECT_EQ(line.value("doubtful").toInt(-1), 0);
    }
    const QString sha =
        QString::fromLatin1(QCryptographicHash::hash(program, QCryptographicHash::Sha256).toHex());
    const QJsonObject upload = entry(kept[0]);
    EXPECT_EQ(upload.value("file").toString(), QDir(f).absoluteFilePath("demo.plx"));
    EXPECT_EQ(upload.value("sha256").toString(), sha);
    EXPECT_EQ(upload.value("bytes").toInt(), 12);
    EXPECT_EQ(upload.value("area").toString(), "program");
    const QJsonObject verify = entry(kept[1]);
    EXPECT_EQ(verify.value("sha256").toString(), sha);
    // Verify compares 13 bytes for a 12-byte file: the file plus a trailing 0.
    EXPECT_EQ(verify.value("bytes").toInt(), 13) << "the trailing 0 is compared too";
    const QJsonObject save = entry(kept[2]);
    const QByteArray saved = fileBytes(f + "copy.plx");
    EXPECT_EQ(save.value("file").toString(), QDir(f).absoluteFilePath("copy.plx"));
    EXPECT_EQ(
        save.value("sha256").toString(),
        QString::fromLatin1(QCryptographicHash::hash(saved, QCryptographicHash::Sha256).toHex()));
    EXPECT_EQ(save.value("bytes").toInt(), saved.size());
    EXPECT_EQ(entry(kept[3]).value("area").toString(), "opanel");
    // kept[5] is the stop, which names no file.
    EXPECT_TRUE(entry(kept[5]).value("file").isNull());
    // A parameters file: a line for each parameter written, with the file.
    for (const qsizetype i : {7, 8}) {
        EXPECT_EQ(entry(kept[i]).value("file").toString(), QDir(f).absoluteFilePath("p.json"));
        EXPECT_EQ(entry(kept[i]).value("sha256").toString(),
                  QString::fromLatin1(
                      QCryptographicHash::hash(fileBytes(f + "p.json"), QCryptographicHash::Sha256)
                          .toHex()));
    }
    EXPECT_EQ(entry(kept[7]).value("parameter").toInt(), 96);
    EXPECT_EQ(entry(kept[7]).value("value").toInt(), 7);
    EXPECT_EQ(entry(kept[8]).value("parameter").toInt(), 95);
    EXPECT_EQ(entry(kept[8]).value("value").toInt(), 2);

    // history --json gives the newest as the file holds them, one a line.
    const CliRun last = rig.run({"history", "--json", "--last", "2"});
    EXPECT_EQ(last.exitCode, 0);
    EXPECT_EQ(last.out.toUtf8(), kept[8] + '\n' + kept[9] + '\n');
    EXPECT_EQ(last.err, QString());
    const CliRun table = rig.run({"history"});
    EXPECT_EQ(table.exitCode, 0);
    ASSERT_EQ(lines(table.out).size(), 10);
    // Row 8 shows the parameter as "95=2". Row 9 is the refused upload with its "bad input"
    // result.
    EXPECT_TRUE(lines(table.out)[8].simplified().contains(QStringLiteral(" param set 95=2 ok ")))
        << table.out.toStdString();
    EXPECT_TRUE(
        lines(table.out)[9].simplified().contains(QStringLiteral(" upload program bad input - 0 ")))
        << table.out.toStdString();
}

// upload --verify keeps the verify as a line of its own; a parameter written
// names its number and value; a station named on the line is kept with it.
TEST(CliHistory, AVerifyAfterAnUploadAParameterAndAStationEachHaveTheirPlace) {
    CliRig rig;
    const QByteArray program = counting(12);
    rig.write(QStringLiteral("demo.plx"), program);
    // A stations file under rig.dir with one station, press3, that names the simulator's link
    // port.
    const QString config = rig.dir.filePath(QStringLiteral("config/tamsel"));
    ASSERT_TRUE(QDir().mkpath(config));
    QFile ini(config + QStringLiteral("/stations.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[press3]\nport = " + QByteArray::fromStdString(rig.sim.linkPath()) +
              "\nbaud = 115200\n");
    ini.close();
    const QString f = rig.folder();
    const std::vector<QStringList> runs = {
        {"upload", "demo", "--verify", "--folder", f},
        {"param", "set", "96", "7"},
        {"--station", "press3", "stop"},
    };
    for (const QStringList& args : runs) {
        const CliRun run = rig.run(rig.onTheSimulator(args));
        EXPECT_EQ(run.exitCode, 0) << args.join(u' ').toStdString() << run.err.toStdString();
    }

    const QList<QByteArray> kept = historyLines(rig);
    // Four lines from three runs, because upload --verify writes the upload and the verify as
    // separate entries.
    ASSERT_EQ(kept.size(), 4) << fileBytes(rig.historyPath()).toStdString();
    const QString sha =
        QString::fromLatin1(QCryptographicHash::hash(program, QCryptographicHash::Sha256).toHex());
    const QJsonObject upload = entry(kept[0]);
    EXPECT_EQ(upload.value("command").toString(), "upload");
    EXPECT_EQ(upload.value("bytes").toInt(), 12);
    EXPECT_EQ(upload.value("result").toString(), "ok");
    const QJsonObject verify = entry(kept[1]);
    EXPECT_EQ(verify.value("command").toString(), "verify");
    EXPECT_EQ(verify.value("result").toString(), "ok");
    EXPECT_EQ(verify.value("bytes").toInt(), 13) << "the trailing 0 is compared too";
    EXPECT_EQ(verify.value("area").toString(), "program");
    EXPECT_EQ(verify.value("file").toString(), QDir(f).absoluteFilePath("demo.plx"));
    EXPECT_EQ(verify.value("sha256").toString(), sha);
    EXPECT_EQ(verify.value("doubtful").toInt(-1), 0);
    const QJsonObject param = entry(kept[2]);
    EXPECT_EQ(param.value("command").toString(), "param set");
    EXPECT_EQ(param.value("parameter").toInt(), 96);
    EXPECT_EQ(param.value("value").toInt(), 7);
    EXPECT_TRUE(upload.value("parameter").isNull());
    // A command run without --station has no station field at all.
    EXPECT_TRUE(param.value("station").isNull());
    const QJsonObject stop = entry(kept[3]);
    EXPECT_EQ(stop.value("command").toString(), "stop");
    EXPECT_EQ(stop.value("station").toString(), "press3");
    EXPECT_EQ(stop.value("port").toString(), QString::fromStdString(rig.sim.linkPath()));

    // The table shows them too.
    const CliRun table = rig.run({"history"});
    ASSERT_EQ(lines(table.out).size(), 4) << table.out.toStdString();
    // In the table, the parameter and its value show in one column as "96=7", and the station
    // press3 shows in its own column on the stop row.
    EXPECT_TRUE(lines(table.out)[2].simplified().contains(" param set 96=7 ok - 0 - "))
        << table.out.toStdString();
    EXPECT_TRUE(lines(table.out)[3].simplified().contains(" stop ok - 0 press3 "))
        << table.out.toStdString();
}

TEST(CliHistory, AHistoryThatCantBeWrittenIsSaidOnceAndTheCommandStillSucceeds) {
    CliRig rig;
    // A plain file named state/tamsel sits where the history folder has to go, so the folder
    // cannot be made.
    QFile blocker(rig.dir.filePath(QStringLiteral("state/tamsel")));
    ASSERT_TRUE(QDir().mkpath(rig.dir.filePath(QStringLiteral("state"))));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The start must still exit 0 and send its one frame, with the failure told in a single stderr
    // line.
    const CliRun start = rig.run(rig.onTheSimulator({"start"}));
    EXPECT_EQ(start.exitCode, 0);
    EXPECT_EQ(start.err, QStringLiteral("tamsel-cli: the history was not written: the folder %1 "
                                        "can't be made.\n")
                             .arg(blocker.fileName()));
    rig.settledTrace();
    EXPECT_EQ(sentFrames(rig.sim), std::vector<std::string>{"04 00 04 00 00 00 00 FF FF -> A5"});
}

TEST(CliHistory, ACorruptHistoryIsShownWithItsBadLinesSkippedAndCounted) {
    CliRig rig;
    ASSERT_TRUE(QDir().mkpath(QFileInfo(rig.historyPath()).path()));
    QFile file(rig.historyPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The only well-formed entry. Around it sit a binary garbage line, a line with a
    // 40000-character command and an unfinished last line with no newline.
    const QByteArray good = R"({"time": "2026-05-04T10:16:00.000+02:00", "command": "stop", )"
                            R"("result": "ok"})";
    file.write("\x01\x02garbage\n{\"time\": \"t\", \"command\": \"" + QByteArray(40000, 'x') +
               "\"}\n" + good + "\n{\"time\": \"2026-05");
    file.close();
    // One entry is shown, and the skipped count of 3 covers the three other lines.
    const CliRun shown = rig.run({"history", "--json"});
    EXPECT_EQ(shown.exitCode, 0);
    EXPECT_EQ(lines(shown.out).size(), 1);
    EXPECT_TRUE(shown.out.contains(QStringLiteral("\"command\": \"stop\"")))
        << shown.out.toStdString();
    EXPECT_EQ(shown.err,
              QStringLiteral("3 line(s) of %1 are no history entries and were skipped.\n")
                  .arg(rig.historyPath()));
}

// A failed upload keeps the bytes the controller acknowledged, not the file's length.
TEST(CliHistory, AFailedUploadKeepsTheBytesAcknowledged) {
    // "15 of 40" below means the three acknowledged blocks carried 15 bytes together.
    CliRig rig({"--hangup-after", "3"}); // three blocks acknowledged, then the port is gone
    const QByteArray program = counting(40);
    rig.write(QStringLiteral("demo.plx"), program);
    const CliRun run = rig.run(rig.onTheSimulator({"upload", "demo", "--folder", rig.folder()}));
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.err.contains(QStringLiteral("Upload stopped: 15 of 40 bytes written.")))
        << run.err.toStdString();

    const QList<QByteArray> kept = historyLines(rig);
    ASSERT_EQ(kept.size(), 1) << fileBytes(rig.historyPath()).toStdString();
    const QJsonObject upload = entry(kept[0]);
    EXPECT_EQ(upload.value("command").toString(), "upload");
    EXPECT_EQ(upload.value("result").toString(), "port lost");
    EXPECT_EQ(upload.value("bytes").toInt(), 15);
    // The hash is of the whole file even though only 15 bytes are recorded as written.
    EXPECT_EQ(
        upload.value("sha256").toString(),
        QString::fromLatin1(QCryptographicHash::hash(program, QCryptographicHash::Sha256).toHex()));
}

// The history is read back from a file: a field holding "%1" is shown as it is.
TEST(CliHistory, AFieldHoldingAPercentSignIsShownAsItIs) {
    // The fields hold %1 to %4. If the table text were built with QString::arg, those would be
    // replaced; the expected row keeps each of them literally.
    CliRig rig;
    ASSERT_TRUE(QDir().mkpath(QFileInfo(rig.historyPath()).path()));
    QFile file(rig.historyPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"({"time": "2026-05-04T10:16:00%1", "face": "cli%2", "command": "save%3", )"
               R"("area": "program", "result": "ok%4", "bytes": 12, "doubtful": 0, )"
               R"("port": "/dev/p%1", "file": "/f/run%1.plx", "sha256": "%1", "station": "st%1"})"
               "\n");
    file.close();
    const CliRun shown = rig.run({"history"});
    EXPECT_EQ(shown.exitCode, 0) << shown.err.toStdString();
    EXPECT_EQ(shown.out,
              QStringLiteral("2026-05-04T10:16:00%1          cli%2   save%3 program    "
                             "ok%4                  12    0  st%1        /dev/p%1  /f/run%1.plx  "
                             "%1\n"));
}

// The stored file name holds escape sequences. The table must print them as \x1b and \x07 text and
// never as raw control bytes.
TEST(CliHistory, NamesInTheTableCantDriveTheTerminal) {
    CliRig rig;
    ASSERT_TRUE(QDir().mkpath(QFileInfo(rig.historyPath()).path()));
    QFile file(rig.historyPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // A file named to set the terminal's title and clear its screen.
    file.write(R"({"time": "2026-05-04T10:16:00.000+02:00", "command": "save", )"
               R"("file": "/home/o/\u001b]0;owned\u0007\u001b[2J.plx", "result": "ok"})"
               "\n");
    file.close();
    const CliRun table = rig.run({"history"});
    EXPECT_EQ(table.exitCode, 0);
    EXPECT_FALSE(table.out.contains(QChar(0x1b))) << table.out.toStdString();
    EXPECT_FALSE(table.out.contains(QChar(0x07)));
    EXPECT_TRUE(table.out.contains(QStringLiteral("/home/o/\\x1b]0;owned\\x07\\x1b[2J.plx")))
        << table.out.toStdString();
    // JSON keeps the name as it is, escaped the JSON way.
    const CliRun json = rig.run({"history", "--json"});
    EXPECT_TRUE(json.out.contains(QStringLiteral("\\u001b]0;owned\\u0007")))
        << json.out.toStdString();
}

// One good line followed by 9 MiB with no newline. Only the last 8 MiB are looked at, and they
// hold no whole line.
TEST(CliHistory, AnEndWithNoWholeLineIsNotTakenForNoHistory) {
    CliRig rig;
    ASSERT_TRUE(QDir().mkpath(QFileInfo(rig.historyPath()).path()));
    QFile file(rig.historyPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"({"time": "2026-05-04T10:16:00.000+02:00", "command": "stop", "result": "ok"})"
               "\n");
    file.write(QByteArray(9 * 1024 * 1024, 'x'));
    file.close();
    const CliRun shown = rig.run({"history"});
    EXPECT_EQ(shown.exitCode, 0);
    EXPECT_EQ(shown.out, QString());
    // The message must say that the tail holds no whole line, so a large file is not reported as
    // an empty history.
    EXPECT_FALSE(shown.err.contains(QStringLiteral("No history yet"))) << shown.err.toStdString();
    EXPECT_TRUE(shown.err.startsWith(
        QStringLiteral("The last 8 MiB of %1 hold no whole line: no entry is shown.\n")
            .arg(rig.historyPath())))
        << shown.err.toStdString();
}
