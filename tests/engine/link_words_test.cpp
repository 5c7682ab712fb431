/*
 * Checks the three word readers that the options, environment and stations file share, for a
 * speed, a reply delay and a switch, along with the refusal text each gives. Each word runs
 * through all three readers, so one word such as "9600" can be valid as more than one kind.
 */
#include "engine/LinkWords.h"

#include <gtest/gtest.h>

using namespace engine;

// The words the options, the environment and the stations file all take.
TEST(LinkWords, TakeExactlyTheWordsOfASpeedADelayAndASwitch) {
    // A speed is only 9600 or 115200. A delay is a whole number of milliseconds from 0 to 10000. A
    // switch takes 0 or 1 and yes or no words, in any case, as "Yes" and "OFF" show. Blanks,
    // signs, fractions and empty words are refused by all three.
    const struct {
        const char* word;
        std::optional<int> speed;
        std::optional<int> delay;
        std::optional<bool> on;
    } cases[] = {
        {"9600", 9600, 9600, std::nullopt},
        {"115200", 115200, std::nullopt, std::nullopt},
        {"19200", std::nullopt, std::nullopt, std::nullopt},
        {" 9600", std::nullopt, std::nullopt, std::nullopt},
        {"0", std::nullopt, 0, false},
        {"1", std::nullopt, 1, true},
        {"10000", std::nullopt, 10000, std::nullopt},
        {"10001", std::nullopt, std::nullopt, std::nullopt},
        {"-1", std::nullopt, std::nullopt, std::nullopt},
        {"150 ", std::nullopt, std::nullopt, std::nullopt},
        {"1.5", std::nullopt, std::nullopt, std::nullopt},
        {"Yes", std::nullopt, std::nullopt, true},
        {"OFF", std::nullopt, std::nullopt, false},
        {"", std::nullopt, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        const QString word = QString::fromLatin1(c.word);
        EXPECT_EQ(lineSpeedOfWord(word), c.speed) << c.word;
        EXPECT_EQ(replyDelayOfWord(word), c.delay) << c.word;
        EXPECT_EQ(switchOfWord(word), c.on) << c.word;
    }
    // Each refusal names the setting as the caller wrote it, what it takes, and the word it got,
    // in quotes.
    EXPECT_EQ(lineSpeedRefusal(QStringLiteral("baud"), QStringLiteral("19200")),
              QStringLiteral("baud takes 9600 or 115200, not '19200'"));
    EXPECT_EQ(replyDelayRefusal(QStringLiteral("--delay"), QStringLiteral("x")),
              QStringLiteral("--delay takes whole milliseconds from 0 to 10000, not 'x'"));
    EXPECT_EQ(switchRefusal(QStringLiteral("TAMSEL_FAST"), QStringLiteral("2")),
              QStringLiteral("TAMSEL_FAST takes 1 or 0 (yes or no), not '2'"));
}
