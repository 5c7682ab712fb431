// Replies that may belong to another frame never pass as good values: a bad line
// ends as "No Comunication", or the values are printed with a warning and exit 2.
#include "tests/cli/CliRig.h"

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
        {{"--garbage", "1"},
         {"read", "0x2400", "3"},
         {"3 replies came after the reply delay: values may belong to the previous address. "
          "Raise --delay or use --fast."}},
        {{"--garbage", "1"},
         {"status"},
         {"1 reply came after the reply delay: values may belong to the previous address. Raise "
          "--delay or use --fast."}},
        {{"--garbage", "1"}, {"verify", "zeros"}, {"replies came after the reply delay"}},
        {{"--garbage", "1"}, {"param", "get", "all"}, {"8 replies came after the reply delay"}},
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
