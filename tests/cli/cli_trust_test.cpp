// Replies that may belong to another frame never pass as good values: a bad line
// ends as "No Comunication", or the values are printed with a warning and exit 2.
#include "tests/cli/CliRig.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <gtest/gtest.h>

TEST(CliTrust, ADoubtfulLineNeverEndsAsSuccess) {
    const struct {
        std::vector<std::string> fault;
        QStringList args;
        std::vector<const char*> said; // on standard error: one of these
    } cases[] = {
        // At 9600 bit/s, each reply 50 ms late in a 30 ms wait: it lands in the next
        // attempt's time, or the next address's. Either ends as no communication,
        // or as values told doubtful.
        {{"--late", "50", "--set", "0x2405=0xFF"},
         {"--baud", "9600", "--delay", "30", "--fast", "verify", "zeros"},
         {"No Comunication"}},
        {{"--late", "50"},
         {"--baud", "9600", "--delay", "30", "read", "0x2410", "64"},
         {"No Comunication", "came after the reply delay: values may belong to the previous"}},
        // A 0x5A before each reply: fast mode hears noise, fixed mode takes the first byte.
        {{"--garbage", "1"}, {"--fast", "read", "0x2400", "3"}, {"No Comunication"}},
        // Two bytes where one reply could come: noise, not a late reply.
        {{"--garbage", "1"},
         {"read", "0x2400", "3"},
         {"3 replies came among bytes that are no reply: noise on the line, or a speed mismatch; "
          "values may be wrong. Check the cable and --baud; --fast refuses such replies."}},
        {{"--garbage", "1"},
         {"status"},
         {"The status may be another frame's: 1 reply came among bytes that are no reply"}},
        {{"--garbage", "1"}, {"verify", "zeros"}, {"replies came among bytes that are no reply"}},
        {{"--garbage", "1"},
         {"param", "get", "all"},
         {"8 replies came among bytes that are no reply"}},
    };
    for (const auto& c : cases) {
        const std::string what = c.fault[0] + " " + c.args.join(u' ').toStdString();
        CliRig rig(c.fault);
        rig.write(QStringLiteral("zeros.plx"), QByteArray(30, '\0'));
        const CliRun run =
            rig.run(rig.onTheSimulator(c.args + QStringList{"--folder", rig.folder()}));
        EXPECT_EQ(run.exitCode, 2) << what << "\n" << run.err.toStdString();
        EXPECT_TRUE(std::any_of(c.said.begin(), c.said.end(),
                                [&](const char* s) { return run.err.contains(QLatin1String(s)); }))
            << what << "\n"
            << run.err.toStdString();
        EXPECT_FALSE(run.err.contains(QLatin1String("Program Verify\n"))) << what;
    }
}

namespace {
// The one JSON object a run printed; an empty one when it printed other than one line.
QJsonObject onlyObject(const CliRun& run) {
    if (lines(run.out).size() != 1) return {};
    return QJsonDocument::fromJson(run.out.toUtf8()).object();
}
} // namespace

// Garbage before every reply (fixed mode takes the first byte, 0x5A): the values
// printed are no controller's, and the object says so in its own fields.
TEST(CliTrust, EveryJsonObjectCarriesItsDoubtAndDoubtIsItsError) {
    CliRig rig({"--garbage", "2"});
    rig.write(QStringLiteral("zeros.plx"), QByteArray(40, '\0'));
    const QStringList commands[] = {
        {"verify", "zeros", "--folder", rig.folder(), "--json"},
        {"read", "0x2400", "3", "--json"},
        {"status", "--json"},
        {"param", "get", "all", "--json"},
    };
    for (const QStringList& args : commands) {
        const std::string what = args.join(u' ').toStdString();
        const CliRun run = rig.run(rig.onTheSimulator(args));
        EXPECT_EQ(run.exitCode, 2) << what;
        const QJsonObject object = onlyObject(run);
        EXPECT_GT(object.value("doubtful").toInt(), 0) << what << "\n" << run.out.toStdString();
        EXPECT_EQ(object.value("error").toString(), QStringLiteral("doubtful replies")) << what;
    }
}

// However a --json command ends once its arguments are parsed, it prints one
// object whose "error" says why.
TEST(CliTrust, EveryJsonCommandPrintsOneObjectOnEveryPath) {
    CliRig silent({"--silent"});
    silent.write(QStringLiteral("demo.plx"), counting(6));
    const QStringList noPort = {"--port", "/dev/tamsel-no-such-port"};
    const struct {
        QStringList args;
        int exitCode;
        const char* error;
    } cases[] = {
        {silent.onTheSimulator({"upload", "demo", "--verify", "--json"}), 2, "no reply"},
        {silent.onTheSimulator({"status", "--json"}), 2, "no reply"},
        {noPort + QStringList{"verify", "demo", "--json"}, 2, "no port"},
        {noPort + QStringList{"read", "0", "2", "--json"}, 2, "no port"},
        {noPort + QStringList{"status", "--json"}, 2, "no port"},
        {noPort + QStringList{"param", "get", "all", "--json"}, 2, "no port"},
        {silent.onTheSimulator({"verify", "absent", "--json"}), 3, "bad input"},
    };
    for (const auto& c : cases) {
        const std::string what = c.args.join(u' ').toStdString();
        const CliRun run = silent.run(c.args + QStringList{"--folder", silent.folder()});
        EXPECT_EQ(run.exitCode, c.exitCode) << what << "\n" << run.err.toStdString();
        const QJsonObject object = onlyObject(run);
        EXPECT_EQ(object.value("error").toString(), QLatin1String(c.error))
            << what << "\n"
            << run.out.toStdString();
        EXPECT_EQ(object.value("doubtful").toInt(-1), 0) << what;
    }
}

// An acknowledge with a stray byte behind it may be another frame's: whether the
// controller took the command is unknown, and the run does not end as success.
TEST(CliTrust, ADoubtfulAcknowledgeIsSaidAndExitsTwo) {
    CliRig rig({"--trailing", "1"});
    rig.write(QStringLiteral("demo.plx"), counting(6));
    const struct {
        QStringList args;
        const char* said;
    } cases[] = {
        {{"start"}, "START may not have reached the controller"},
        {{"stop"}, "STOP may not have reached the controller"},
        {{"eeprom", "program"}, "EEPROM may not have reached the controller"},
        {{"param", "set", "96", "1"}, "The value of parameter 96 may not have reached"},
        {{"upload", "demo", "--folder", rig.folder()},
         "The upload's acknowledges may be other frames': 2 replies came among bytes that are "
         "no reply"},
    };
    for (const auto& c : cases) {
        const CliRun run = rig.run(rig.onTheSimulator(c.args));
        EXPECT_EQ(run.exitCode, 2) << c.said;
        EXPECT_TRUE(run.err.contains(QLatin1String(c.said))) << run.err.toStdString();
    }
}

// The doubt comes before the error texts, so that none passes as the controller's.
TEST(CliTrust, ADoubtfulStatusSaysSoBeforeItsErrorTexts) {
    CliRig rig({"--trailing", "1", "--error-status", "0x12"});
    const CliRun run = rig.run(rig.onTheSimulator({"status"}));
    EXPECT_EQ(run.exitCode, 2);
    const QStringList said = lines(run.err);
    ASSERT_EQ(said.size(), 3) << run.err.toStdString();
    EXPECT_TRUE(said[0].startsWith(QStringLiteral("The status may be another frame's: 1 reply "
                                                  "came among bytes that are no reply")))
        << said[0].toStdString();
    EXPECT_EQ(said.mid(1), (QStringList{"Program Defect", "PC-Stop"}));
}
