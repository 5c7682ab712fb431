// Where a transfer stands and how long the rest takes, from given figures only.
#include "engine/CommandVerdict.h"
#include "engine/DifferenceWords.h"
#include "engine/TimeLeft.h"
#include "engine/Verify.h"

#include <gtest/gtest.h>

TEST(TimeLeft, WordsTheRestAtThePaceSoFar) {
    const struct {
        std::int64_t done, total, elapsedMs;
        const char* text;
    } cases[] = {
        // A full area at 9600 bit/s: some 20 ms a byte.
        {1204, 23552, 24080, "1,204 of 23,552 bytes, 5%, about 7 min left"},
        // Not known before a few items and a second.
        {0, 23552, 0, "0 of 23,552 bytes, 0%, time left not known yet"},
        {9, 23552, 5000, "9 of 23,552 bytes, 0%, time left not known yet"},
        {500, 23552, 999, "500 of 23,552 bytes, 2%, time left not known yet"},
        {10, 20, 1000, "10 of 20 bytes, 50%, about 1 s left"},
        // Seconds under a minute, rounded up so that the last one still shows.
        {999, 1000, 99900, "999 of 1,000 bytes, 99%, about 1 s left"},
        {100, 1000, 1000, "100 of 1,000 bytes, 10%, about 9 s left"},
        {100, 1000, 6550, "100 of 1,000 bytes, 10%, about 59 s left"},
        {100, 1000, 6600, "100 of 1,000 bytes, 10%, about 1 min left"},
        // Minutes to the nearest: 89 s is one, 90 s two.
        {100, 1000, 9880, "100 of 1,000 bytes, 10%, about 1 min left"},
        {100, 1000, 10000, "100 of 1,000 bytes, 10%, about 2 min left"},
        {100, 1000, 400000, "100 of 1,000 bytes, 10%, about 1 h left"},
        {100, 1000, 436000, "100 of 1,000 bytes, 10%, about 1 h 5 min left"},
        // Done: nothing left to tell; a count outside the total is held inside it.
        {23552, 23552, 480000, "23,552 of 23,552 bytes, 100%"},
        {30000, 23552, 480000, "23,552 of 23,552 bytes, 100%"},
        {-5, 100, 5000, "0 of 100 bytes, 0%, time left not known yet"},
        {0, 0, 0, "0 of 0 bytes, 100%"},
        // A pace slow beyond waiting is still a figure, never an overflow.
        {10, 2'000'000'000, 9'000'000'000'000, "10 of 2,000,000,000 bytes, 0%, about 8784 h left"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(engine::progressText(c.done, c.total, c.elapsedMs), QString::fromUtf8(c.text))
            << c.done << " " << c.total << " " << c.elapsedMs;
        const auto left = engine::msLeft(c.done, c.total, c.elapsedMs);
        if (left) {
            EXPECT_GE(*left, 0);
        }
    }
    EXPECT_EQ(engine::msLeft(100, 1000, 1000), 9000);
    EXPECT_EQ(engine::msLeft(1000, 1000, 0), 0);
    EXPECT_EQ(engine::msLeft(9, 1000, 60000), std::nullopt);
}

TEST(DifferenceWords, TheVerdictCountsTheDifferencesAndTheTipTellsBothBytes) {
    engine::VerifyResult differs;
    differs.end = engine::VerifyEnd::Differs;
    differs.compared = 6129;
    differs.programDifferences = 1;
    differs.firstDifference = 0x3B70;
    EXPECT_EQ(engine::verifyVerdict(differs),
              QStringLiteral("Verify: 1 difference, at 0x3B70, in 6,129 bytes compared"));
    differs.programDifferences = 3;
    EXPECT_EQ(
        engine::verifyVerdict(differs),
        QStringLiteral("Verify: 3 differences, the first at 0x3B70, in 6,129 bytes compared"));
    differs.doubtfulReplies = 2;
    EXPECT_EQ(engine::verifyVerdict(differs),
              QStringLiteral("Verify: 3 differences, the first at 0x3B70, in 6,129 bytes compared "
                             "(replies doubtful)"));
    engine::VerifyResult stopped;
    stopped.end = engine::VerifyEnd::Stopped;
    stopped.compared = 12;
    EXPECT_EQ(engine::verifyVerdict(stopped), QStringLiteral("Verify stopped: 12 bytes compared"));

    EXPECT_EQ(
        engine::differenceTip(0x3A03, 3, 0x04, 0x70),
        QStringLiteral("0x3A03 (offset 3)\nfile: 0x04, not a printable character\nPLC: 0x70 'p'"));
    EXPECT_EQ(
        engine::differenceTip(0x2400, 0, 0x7E, 0x7F),
        QStringLiteral("0x2400 (offset 0)\nfile: 0x7E '~'\nPLC: 0x7F, not a printable character"));
    EXPECT_EQ(engine::differenceTip(0xBC00 + 1203, 1203, 0x20, 0xE4),
              QStringLiteral(
                  "0xC0B3 (offset 1203)\nfile: 0x20 ' '\nPLC: 0xE4, not a printable character"));
}
