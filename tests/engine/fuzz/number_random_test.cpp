// A bounded, repeatable run of the number checks over texts built from the pieces
// of numbers, blanks and characters that can't be part of one.
#include "tests/engine/fuzz/NumberChecks.h"

#include <gtest/gtest.h>
#include <random>

namespace {

const char16_t* const pieces[] = {
    u"0",      u"5",      u"9",
    u"12",     u"000000", u"2.5",
    u"3.5",    u"10000",  u"99999999999999999999",
    u".",      u"+",      u"-",
    u"e",      u"E",      u"d",
    u"D",      u"e-400",  u"e400",
    u"1e308",  u" ",      u"\t",
    u"\r\n",   u"x",      u"\u00e9",
    u"\u20ac", u"\u0661", u"",
};

QString randomText(std::mt19937& rng, int most) {
    std::uniform_int_distribution<int> count(0, most), pick(0, std::size(pieces) - 1);
    QString text;
    for (int n = count(rng); n > 0; --n)
        text += QString::fromUtf16(pieces[pick(rng)]);
    return text;
}

} // namespace

TEST(RandomNumberTexts, KeepTheirRulesOnOneHundredThousandTexts) {
    std::mt19937 rng(20251214);
    int failures = 0;
    for (int n = 0; n < 100000 && failures < 10; ++n) {
        const QString text = randomText(rng, 8);
        const std::string fault = numbercheck::checkNumberText(text, randomText(rng, 3));
        if (!fault.empty()) {
            ADD_FAILURE() << fault << ": \"" << text.toStdString() << '"';
            ++failures;
        }
    }
}
