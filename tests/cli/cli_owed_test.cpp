// Answers that a retried frame still owes, against the simulator: every fifth
// answer is held until the retry has come, then sent just ahead of the retry's
// own. Nothing read, saved, verified, uploaded or monitored may take the second
// of them as the next frame's value, in either reply mode, and a retry that
// worked is no doubt.
#include "tests/cli/CliRig.h"
#include "tests/support/SmallListing.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <gtest/gtest.h>
#include <ostream>

namespace {

struct Mode {
    const char* name;
    QStringList options;
};

void PrintTo(const Mode& mode, std::ostream* os) {
    *os << mode.name;
}

class OwedAnswers : public ::testing::TestWithParam<Mode> {};

QByteArray contents(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

std::vector<std::string> holding(std::vector<std::string> args) {
    args.insert(args.begin(), {"--hold-every", "5"});
    return args;
}

} // namespace

TEST_P(OwedAnswers, ReadSaveAndVerifyGetEveryByteAsItIsWithNoDoubt) {
    QTemporaryDir work;
    // Each byte differs from the one before: a value shifted by one address shows.
    const QByteArray program = counting(40);
    const QString loaded = work.filePath(QStringLiteral("p"));
    {
        QFile file(loaded);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(program);
    }
    CliRig rig(holding({"--load", "0x2400:" + loaded.toStdString()}));
    const QStringList mode = GetParam().options;

    const CliRun read =
        rig.run(rig.onTheSimulator(mode + QStringList{"read", "0x2400", "12", "--json"}));
    EXPECT_EQ(read.exitCode, 0) << read.err.toStdString();
    EXPECT_EQ(read.out, QStringLiteral(R"({"address": 9216, "count": 12, "bytes": )"
                                       R"([1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12], )"
                                       R"("complete": true, "doubtful": 0, "error": null})"
                                       "\n"));

    const CliRun saved = rig.run(rig.onTheSimulator(
        mode + QStringList{"save", "s", "--length", "40", "--json", "--folder", rig.folder()}));
    EXPECT_EQ(saved.exitCode, 0) << saved.err.toStdString();
    EXPECT_EQ(QJsonDocument::fromJson(saved.out.toUtf8()).object().value("doubtful").toInt(-1), 0);
    EXPECT_EQ(contents(rig.folder() + QStringLiteral("s.plx")), program);

    rig.write(QStringLiteral("same.plx"), program);
    const CliRun verify =
        rig.run(rig.onTheSimulator(mode + QStringList{"verify", "same", "--folder", rig.folder()}));
    EXPECT_EQ(verify.exitCode, 0) << verify.out.toStdString() << verify.err.toStdString();
    EXPECT_EQ(verify.err, QStringLiteral("Program Verify\n"));

    // The retries were made: the simulator held answers, and each was answered twice.
    const auto every = wireTrace(rig.sim, true);
    EXPECT_GE(std::count(every.begin(), every.end(), "burst"), 10);
}

TEST_P(OwedAnswers, AnUploadAcknowledgedTwiceWritesTheFileAndNothingElse) {
    QTemporaryDir work;
    const QString dump = work.filePath(QStringLiteral("memory"));
    CliRig rig(holding({"--dump", dump.toStdString()}));
    const QByteArray program = counting(23);
    rig.write(QStringLiteral("up.plx"), program);
    const CliRun upload = rig.run(rig.onTheSimulator(
        GetParam().options + QStringList{"upload", "up", "--verify", "--folder", rig.folder()}));
    EXPECT_EQ(upload.exitCode, 0) << upload.err.toStdString();
    rig.sim.stop();
    const QByteArray memory = contents(dump);
    ASSERT_EQ(memory.size(), 65536);
    // The file, its closing 0, and the zeros of its last block.
    EXPECT_EQ(memory.mid(0x2400, 25), program + QByteArray(2, '\0'));
}

TEST_P(OwedAnswers, TheMonitorShowsEachLinesOwnValue) {
    CliRig rig(holding(smallListing::presets()));
    rig.write(QStringLiteral("small.stl"), (smallListing::lines().join(u'\n') + u'\n').toLatin1());
    const CliRun run = rig.run(
        rig.onTheSimulator(GetParam().options + QStringList{"monitor", "small", "--folder",
                                                            rig.folder(), "--cycles", "3"}));
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QString block = smallListing::printedCycle();
    EXPECT_EQ(run.out, block + u'\n' + block + u'\n' + block);
    EXPECT_EQ(run.err, QString());
}

INSTANTIATE_TEST_SUITE_P(BothModes, OwedAnswers,
                         ::testing::Values(Mode{"fixed", {}}, Mode{"fast", {"--fast"}}),
                         [](const auto& info) { return std::string(info.param.name); });
