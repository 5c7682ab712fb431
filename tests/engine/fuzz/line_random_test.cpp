// A bounded, repeatable run of the line checks over random lines built from the
// listing's own words, numbers near the address limits, blanks and stray bytes.
#include "tests/engine/fuzz/LineChecks.h"

#include <gtest/gtest.h>
#include <random>

namespace {

// The empty word adds nothing, so a line gets blanks with no token between them.
const char* const words[] = {
    "A",     "AN",  "AF",     "ANF",   "O",       "ON",    "S",    "R",    "=",      "D",
    "LDW",   "TDW", "TDWU",   "IDW",   "DDW",     "RT",    "WT",   "WTU",  "LIML",   "LIMH",
    "ST",    "LP",  "LDW32",  "TDW32", "TDWU32",  "DA",    "DAN",  "DAF",  "DANF",   "DO",
    "DON",   "D=",  "DS",     "DR",    "I",       "T",     "F",    "ldw",  "0",      "5",
    "-1",    "2.5", "3.5",    "12031", "12031.5", "12030", "8703", "8704", "-20736", "-20737",
    "32767", "1e9", "-1e400", "40000", "7x",      "+3",    ".5",   "1d2",  "&H10",   "",
};

// Builds 0 to 26 tokens. Each token is a listing word (7 in 10) or 1 to 3 stray characters of code
// 0 to 255, which may themselves be blanks. Each token is followed by 1 to 3 spaces or tabs, so
// every nonempty line ends in blanks.
QString randomLine(std::mt19937& rng) {
    std::uniform_int_distribution<int> count(0, 26), pick(0, std::size(words) - 1), kind(0, 9),
        byte(0, 255), blanks(1, 3);
    QString line;
    const int n = count(rng);
    // Three lines in ten open with 1 to 3 blanks. The blanks are all spaces or all tabs, about
    // evenly, testing the space-only strip in checkLine.
    if (kind(rng) < 3) line += QString(blanks(rng), QLatin1Char(kind(rng) < 5 ? ' ' : '\t'));
    for (int i = 0; i < n; ++i) {
        const int k = kind(rng);
        if (k < 7)
            line += QLatin1String(words[pick(rng)]);
        else
            for (int b = blanks(rng); b > 0; --b)
                line += QChar(byte(rng));
        for (int b = blanks(rng); b > 0; --b)
            line += QLatin1Char(kind(rng) < 6 ? ' ' : '\t');
    }
    return line;
}

} // namespace

TEST(RandomLines, SplitAndClassifyKeepTheirRulesOnTwoHundredThousandLines) {
    // The fixed seed makes every run build the same lines.
    std::mt19937 rng(20251212);
    std::uniform_int_distribution<int> slot(0, engine::MonitorSlots::count - 1), coin(0, 1);
    int failures = 0;
    // The run stops after ten faults, so a broken rule does not flood the output.
    for (int n = 0; n < 200000 && failures < 10; ++n) {
        const QString line = randomLine(rng);
        const std::string fault = checkLine(line, slot(rng), coin(rng) == 1);
        if (!fault.empty()) {
            ADD_FAILURE() << fault << ": \"" << line.toStdString() << '"';
            ++failures;
        }
    }
}
