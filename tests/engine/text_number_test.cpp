/*
 * Checks the text-to-number helpers against fixed values. parseReplyDelay turns the number a text
 * begins with into whole milliseconds between 0 and 10000. leadingNumber reads a number off the
 * front of a text. roundHalfEven sends exact halves to the even neighbour.
 */
#include "engine/TextNumber.h"

#include <gtest/gtest.h>

using namespace engine;

// " 4 5" gives 45, so spaces between the digits don't end the number here. "-5" is held at 0, and
// "99999" and "1e9" at 10000. "2.5" goes to 2 and "3.5" to 4, halves to the even neighbour.
TEST(ReplyDelay, IsTheNumberTheTextBeginsWithBounded) {
    const struct {
        const char* text;
        int ms;
    } cases[] = {
        {"30", 30},     {"45ab", 45}, {"abc", 0},   {"", 0},   {" 4 5", 45},
        {"2.5", 2},     {"3.5", 4},   {"7.6x", 8},  {"-5", 0}, {"99999", 10000},
        {"1e9", 10000}, {"+12", 12},  {"12-3", 12}, {".5", 0}, {"1.5", 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseReplyDelay(QString::fromLatin1(c.text)), c.ms) << c.text;
}

TEST(LeadingNumber, StopsAtTheFirstCharacterThatCannotContinueTheNumber) {
    EXPECT_DOUBLE_EQ(leadingNumber(QStringLiteral(" 7ab")), 7.0);
    EXPECT_DOUBLE_EQ(leadingNumber(QStringLiteral("-3")), -3.0);
    EXPECT_DOUBLE_EQ(leadingNumber(QStringLiteral("Line No")), 0.0);
    EXPECT_DOUBLE_EQ(leadingNumber(QStringLiteral("2.5.1")), 2.5);
    // An "e" with no digits after it is not taken, so the number stays 12. "1e2" below shows that
    // an exponent with digits counts.
    EXPECT_DOUBLE_EQ(leadingNumber(QStringLiteral("12e")), 12.0);
    EXPECT_DOUBLE_EQ(leadingNumber(QStringLiteral("1e2")), 100.0);
    EXPECT_DOUBLE_EQ(leadingNumber(QStringLiteral("\u00e9 5")), 0.0);
}

TEST(RoundHalfEven, SendsHalvesToTheEvenNeighbour) {
    EXPECT_EQ(roundHalfEven(2.5), 2.0);
    EXPECT_EQ(roundHalfEven(3.5), 4.0);
    EXPECT_EQ(roundHalfEven(-2.5), -2.0);
    EXPECT_EQ(roundHalfEven(-3.5), -4.0);
    EXPECT_EQ(roundHalfEven(2.4999), 2.0);
    EXPECT_EQ(roundHalfEven(0.5), 0.0);
}
