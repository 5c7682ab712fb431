/*
 * Checks how one line of program text becomes a monitor slot: classifyLine reads the mnemonic and
 * operands and sets, in slot 4 of a MonitorSlots table, one of four kind flags, the slot's address
 * and, for word bits, its bit number. A table of lines drives one parameterized test that first
 * fills the table with sentinel values, so anything the classification leaves alone still holds
 * its sentinel afterwards. The dw512 flag selects the "512 DW" layout, which moves some word
 * areas. Separate tests show that reclassifying a slot clears an earlier kind, and they pin down
 * how splitLine cuts a line into fields.
 */
#include "engine/MonitorSlots.h"
#include "engine/StlLine.h"

#include <QStringList>
#include <gtest/gtest.h>

using engine::classifyLine;
using engine::splitLine;
using Kind = engine::MonitorSlots::Kind;

namespace {

// One table row: the program line, whether the "512 DW" layout applies, and the slot expected
// afterwards.
struct Case {
    const char* line;
    bool dw512;
    Kind kind;
    int address; // expected when the kind is not none
    int bit;     // expected bitNumber, or -1 for "not written"
};

// Slots start from a known, impossible address so "unchanged" shows.
constexpr std::int16_t untouched = 0x1111;
// None of the word-bit rows expects bit 13, so a bitNumber still at this value shows the line
// never wrote it.
constexpr std::int16_t untouchedBit = 13;

// Lets googletest name a failing row by its line text instead of printing the struct's raw bytes.
void PrintTo(const Case& c, std::ostream* os) {
    *os << '"' << c.line << '"';
}

class Classification : public ::testing::TestWithParam<Case> {};

} // namespace

// Each row classifies into slot 4, then checks that exactly one kind flag is set, or none for kind
// none, and that slots 3 and 5 stay at none.
TEST_P(Classification, SetsTheSlotsKindAddressAndBit) {
    const Case& c = GetParam();
    engine::MonitorSlots table;
    table.slotAddress.fill(untouched);
    table.bitNumber.fill(untouchedBit);
    classifyLine(QString::fromLatin1(c.line), 4, table, c.dw512);

    EXPECT_EQ(table.kind(4), c.kind);
    const int flags = (table.isBit[4] != 0) + (table.isWord[4] != 0) +
                      (table.isDoubleWord[4] != 0) + (table.isWordBit[4] != 0);
    EXPECT_EQ(flags, c.kind == Kind::None ? 0 : 1);
    // A set flag holds -1, so OR-ing the four flags gives -1 when one is set; a flag stored as 1
    // would fail here even though the count above passes.
    const int set = table.isBit[4] | table.isWord[4] | table.isDoubleWord[4] | table.isWordBit[4];
    if (c.kind != Kind::None) {
        EXPECT_EQ(set, -1) << "a set flag is -1";
    }
    // A line of kind none leaves the address alone, so the sentinel must survive it.
    EXPECT_EQ(table.slotAddress[4], c.kind == Kind::None ? untouched : c.address);
    EXPECT_EQ(table.bitNumber[4], c.bit < 0 ? untouchedBit : c.bit);
    for (int other : {3, 5})
        EXPECT_EQ(table.kind(other), Kind::None);
}

// Addresses in these rows: the bit areas start at 0x2000 for I, 0x2050 for O, 0x20A0 for T and
// 0x20C0 for F and add the operand, so F 10 gives 0x20CA. Words add twice the operand to 0x2200,
// so LDW 3 gives 0x2206; ST adds it to 0x2600 under "512 DW", and LP to 0x2A00 with it or 0x3C00
// without. A missing or non-numeric operand counts as 0, and '7x' counts as 7. Bit numbers wrap
// into 0..15, so 17 gives 1 and -1 gives 15.
INSTANTIATE_TEST_SUITE_P(
    Lines, Classification,
    ::testing::Values(
        // Bit areas and every bit mnemonic.
        Case{"A I 5", false, Kind::Bit, 0x2005, -1}, Case{"O O 0", false, Kind::Bit, 0x2050, -1},
        Case{"AN T 3", false, Kind::Bit, 0x20A3, -1}, Case{"= F 10", true, Kind::Bit, 0x20CA, -1},
        Case{"AF I 1", false, Kind::Bit, 0x2001, -1}, Case{"ANF I 1", false, Kind::Bit, 0x2001, -1},
        Case{"ON I 1", false, Kind::Bit, 0x2001, -1}, Case{"S I 1", false, Kind::Bit, 0x2001, -1},
        Case{"R I 1", false, Kind::Bit, 0x2001, -1}, Case{"D I 1", false, Kind::Bit, 0x2001, -1},
        Case{"A I", false, Kind::Bit, 0x2000, -1},
        // Unknown or lower-case bit area: nothing to read.
        Case{"A Q 5", false, Kind::None, 0, -1}, Case{"A i 5", false, Kind::None, 0, -1},
        Case{"A", false, Kind::None, 0, -1},
        // Words.
        Case{"LDW 3", false, Kind::Word, 0x2206, -1}, Case{"LDW", false, Kind::Word, 0x2200, -1},
        Case{"TDW 1", false, Kind::Word, 0x2202, -1}, Case{"TDWU 1", false, Kind::Word, 0x2202, -1},
        Case{"IDW 1", false, Kind::Word, 0x2202, -1}, Case{"DDW 1", false, Kind::Word, 0x2202, -1},
        Case{"RT 1", false, Kind::Word, 0x2202, -1}, Case{"WT 1", false, Kind::Word, 0x2202, -1},
        Case{"WTU 1", false, Kind::Word, 0x2202, -1}, Case{"LIML 1", false, Kind::Word, 0x2202, -1},
        Case{"LIMH 1", true, Kind::Word, 0x2202, -1},
        Case{"LDW abc", false, Kind::Word, 0x2200, -1},
        Case{"LDW 7x", false, Kind::Word, 0x220E, -1},
        // "ST" and "LP" move with "512 DW".
        Case{"ST 10", true, Kind::Word, 0x2614, -1}, Case{"ST 10", false, Kind::Word, 0x2214, -1},
        Case{"LP 0", true, Kind::Word, 0x2A00, -1}, Case{"LP 0", false, Kind::Word, 0x3C00, -1},
        // Double words.
        Case{"LDW32 4", false, Kind::DoubleWord, 0x2208, -1},
        Case{"TDW32 0", false, Kind::DoubleWord, 0x2200, -1},
        Case{"TDWU32 1", false, Kind::DoubleWord, 0x2202, -1},
        // Word bits: the bit number is rounded and kept to 0..15.
        Case{"DA 4 9", false, Kind::WordBit, 0x2208, 9},
        Case{"DA 4 17", false, Kind::WordBit, 0x2208, 1},
        Case{"DAN 0 -1", false, Kind::WordBit, 0x2200, 15},
        Case{"DAF 0 2.5", false, Kind::WordBit, 0x2200, 2},
        Case{"DANF 0 3.5", false, Kind::WordBit, 0x2200, 4},
        Case{"DO 1", false, Kind::WordBit, 0x2202, 0},
        Case{"DON 1 1", false, Kind::WordBit, 0x2202, 1},
        Case{"D= 1 1", false, Kind::WordBit, 0x2202, 1},
        Case{"DS 1 1", false, Kind::WordBit, 0x2202, 1},
        Case{"DR 1 1", false, Kind::WordBit, 0x2202, 1},
        // Addresses are rounded halves to even: 8704 + 2 * 0.25 = 8704.5.
        Case{"LDW 0.25", false, Kind::Word, 0x2200, -1},
        Case{"LDW 0.75", false, Kind::Word, 0x2202, -1},
        Case{"A I 1.5", false, Kind::Bit, 0x2002, -1},
        Case{"A I 2.5", false, Kind::Bit, 0x2002, -1},
        // Only exact upper-case mnemonics count.
        Case{"ldw 3", false, Kind::None, 0, -1}, Case{"LDW3 3", false, Kind::None, 0, -1},
        Case{"", false, Kind::None, 0, -1}, Case{"\tLDW 3", false, Kind::None, 0, -1},
        Case{"   LDW 3", false, Kind::Word, 0x2206, -1},
        Case{"LDW\t3", false, Kind::Word, 0x2206, -1}, Case{"NOP 3", false, Kind::None, 0, -1},
        // Operands whose bytes leave the 16-bit signed range: never read wrapped.
        Case{"LDW 12031", false, Kind::Word, 0x7FFE, -1},
        Case{"LDW 12031.5", false, Kind::None, 0, -1},
        Case{"LDW32 12030", false, Kind::DoubleWord, 0x7FFC, -1},
        Case{"LDW32 12031", false, Kind::None, 0, -1},
        Case{"DA 12031.5 7", false, Kind::WordBit, 0x7FFF, 7},
        Case{"DA 12031.5 8", false, Kind::None, 0, -1}, Case{"LP 8704", false, Kind::None, 0, -1},
        Case{"LP 8704", true, Kind::Word, 0x6E00, -1},
        Case{"LDW -20736", false, Kind::Word, -32768, -1},
        Case{"LDW -20737", false, Kind::None, 0, -1}, Case{"A I 1e9", false, Kind::None, 0, -1},
        Case{"DA 0 40000", false, Kind::None, 0, -1}));

// 8704 + 2 × 99999 lies far past 32767, the top of the signed 16-bit range the table rows keep to,
// so the second call gives none and clears the flag the first call set.
TEST(Classification, AnUnreadableLineClearsAFlagSetBefore) {
    engine::MonitorSlots table;
    classifyLine(QStringLiteral("LDW 3"), 0, table, false);
    classifyLine(QStringLiteral("LDW 99999"), 0, table, false);
    EXPECT_EQ(table.kind(0), Kind::None);
    EXPECT_EQ(table.slotAddress[0], 0x2206) << "a slot of kind none keeps its address";
}

TEST(SplitLine, DropsLeadingSpacesButNotTabsAndSplitsOnRunsOfBlanks) {
    // Field 0 comes back empty in every case here, and the words start at field 1; a run of spaces
    // and tabs between words is one separator, and trailing blanks add no field.
    const auto f = splitLine(QStringLiteral("   LDW \t 12\t\tx  "));
    EXPECT_EQ(f[0], QString());
    EXPECT_EQ(f[1], QStringLiteral("LDW"));
    EXPECT_EQ(f[2], QStringLiteral("12"));
    EXPECT_EQ(f[3], QStringLiteral("x"));
    EXPECT_EQ(f[4], QString());

    // This matches the table, where '\tLDW 3' classifies as none but '   LDW 3' classifies as a
    // word.
    const auto tabbed = splitLine(QStringLiteral(" \tA I 5"));
    EXPECT_EQ(tabbed[1], QString()) << "a tab after the spaces is a field of its own";
    EXPECT_EQ(tabbed[2], QStringLiteral("A"));
    EXPECT_EQ(tabbed[3], QStringLiteral("I"));
    EXPECT_EQ(tabbed[4], QStringLiteral("5"));

    // Input made only of blanks leaves every field empty.
    for (const auto& field : splitLine(QStringLiteral("     ")))
        EXPECT_EQ(field, QString());
}

TEST(SplitLine, KeepsTwentyFieldsAndIgnoresTheRest) {
    // Twenty-five words go in: fields 1 to 20 hold the first twenty, and the last five are
    // dropped.
    QStringList words;
    for (int n = 1; n <= 25; ++n)
        words << QStringLiteral("w%1").arg(n);
    const auto f = splitLine(words.join(QLatin1Char(' ')));
    EXPECT_EQ(f[0], QString());
    for (int n = 1; n <= 20; ++n)
        EXPECT_EQ(f[static_cast<size_t>(n)], QStringLiteral("w%1").arg(n));
}

TEST(SplitLine, SplitsLinesLongerThanTwoHundredCharactersWhole) {
    // A 300-character field passes through whole, and the field after it is still found.
    const QString longField(300, QLatin1Char('x'));
    const auto f = splitLine(QStringLiteral("LDW ") + longField + QStringLiteral(" 7"));
    EXPECT_EQ(f[2], longField);
    EXPECT_EQ(f[3], QStringLiteral("7"));
}
