/*
 * Checks the operand grammar against tables of accepted and refused names under both "512 DW"
 * settings, and that every accepted operand's written-back text parses again to an equal operand.
 * It then checks that the listing's classifier and the grammar put the same operand at the same
 * address, and that addressName's name for an address is the listing's name or none. The last test
 * walks every address up to lastOperandAddress and parses each bit or word-byte name back to that
 * address. The parameterized suites name each case through PrintTo, by its typed text and setting.
 */
#include "engine/MonitorSlots.h"
#include "engine/Operand.h"
#include "engine/OperandName.h"
#include "engine/StlLine.h"

#include <gtest/gtest.h>

using engine::OperandArea;
using engine::OperandKind;
using engine::parseOperand;

namespace {

// One accepted name: what is typed, the setting, the canonical text it is written back as, its
// address, kind, width in bytes and bit, with -1 for no bit.
struct Good {
    const char* typed;
    bool dw512;
    const char* text; // as written back
    int address;
    OperandKind kind;
    int width;
    int bit; // -1: none
};

// Google Test finds this overload beside the case type and uses it to label each case in its
// output.
void PrintTo(const Good& c, std::ostream* os) {
    *os << '"' << c.typed << '"' << (c.dw512 ? " with 512 DW" : "");
}

class GoodName : public ::testing::TestWithParam<Good> {};

} // namespace

// Beyond the fields, the round trip matters: text() parsed again under the same setting must give
// an equal operand, so the canonical form is always something the grammar reads.
TEST_P(GoodName, GivesItsOperandAndOneTextThatReadsBackTheSame) {
    const Good& c = GetParam();
    const auto parse = parseOperand(QString::fromLatin1(c.typed), c.dw512);
    ASSERT_TRUE(parse.ok()) << parse.problem.toStdString();
    const engine::Operand& op = parse.operand;
    EXPECT_EQ(op.text(), QLatin1String(c.text));
    // hexAddress is checked against four upper-case hex digits, e.g. 0x2005 gives "0x2005" and 0
    // gives "0x0000".
    EXPECT_EQ(engine::hexAddress(op.address), QString::asprintf("0x%04X", c.address));
    EXPECT_EQ(op.address, c.address);
    EXPECT_EQ(op.kind, c.kind);
    EXPECT_EQ(op.width, c.width);
    // A bit of -1 in the table stands for no bit at all.
    EXPECT_EQ(op.bit, c.bit < 0 ? std::nullopt : std::optional<int>(c.bit));

    const auto again = parseOperand(op.text(), c.dw512);
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(again.operand, op);
}

// Case, spacing and leading zeros are loose on input but fixed on output: "w12.3" gives "W 12.3"
// and "W 007" gives "W 7". Areas follow from the rows: I 5 at 0x2005, O 0 at 0x2050, T 31 at
// 0x20BF, F 10 at 0x20CA; W n at 0x2200 + 2n, so W 12 is 0x2218, and D 12 shares it. ST 4 is
// 0x2208 without "512 DW" but 0x2608 with it; LP 7 moves from 0x3C0E to 0x2A0E. A raw address
// needs its whole width to end by 0x7FFF.
INSTANTIATE_TEST_SUITE_P(
    Names, GoodName,
    ::testing::Values(
        // Bits: one byte each, every area to its last number.
        Good{"I 5", false, "I 5", 0x2005, OperandKind::Bit, 1, -1},
        Good{"i5", true, "I 5", 0x2005, OperandKind::Bit, 1, -1},
        Good{"I 79", false, "I 79", 0x204F, OperandKind::Bit, 1, -1},
        Good{"  O 0 ", false, "O 0", 0x2050, OperandKind::Bit, 1, -1},
        Good{"T 31", false, "T 31", 0x20BF, OperandKind::Bit, 1, -1},
        Good{"F 10", false, "F 10", 0x20CA, OperandKind::Bit, 1, -1},
        Good{"f\t319", true, "F 319", 0x21FF, OperandKind::Bit, 1, -1},
        // Words, word bits and double words.
        Good{"W 12", false, "W 12", 0x2218, OperandKind::Word, 2, -1},
        Good{"W 007", false, "W 7", 0x220E, OperandKind::Word, 2, -1},
        Good{"w12.3", false, "W 12.3", 0x2218, OperandKind::WordBit, 2, 3},
        Good{"W 12.15", false, "W 12.15", 0x2218, OperandKind::WordBit, 2, 15},
        Good{"W 255", false, "W 255", 0x23FE, OperandKind::Word, 2, -1},
        Good{"W 511", true, "W 511", 0x25FE, OperandKind::Word, 2, -1},
        Good{"D 12", false, "D 12", 0x2218, OperandKind::DoubleWord, 4, -1},
        Good{"D 254", false, "D 254", 0x23FC, OperandKind::DoubleWord, 4, -1},
        Good{"d 510", true, "D 510", 0x25FC, OperandKind::DoubleWord, 4, -1},
        // ST and LP move with "512 DW".
        Good{"ST 4", false, "ST 4", 0x2208, OperandKind::Word, 2, -1},
        Good{"st4", true, "ST 4", 0x2608, OperandKind::Word, 2, -1},
        Good{"ST 511", true, "ST 511", 0x29FE, OperandKind::Word, 2, -1},
        Good{"LP 7", false, "LP 7", 0x3C0E, OperandKind::Word, 2, -1},
        Good{"LP 255", false, "LP 255", 0x3DFE, OperandKind::Word, 2, -1},
        Good{"Lp 7", true, "LP 7", 0x2A0E, OperandKind::Word, 2, -1},
        // Raw addresses with their width.
        Good{"0x2218:byte", false, "0x2218:byte", 0x2218, OperandKind::Byte, 1, -1},
        Good{"0X2218 : WORD", false, "0x2218:word", 0x2218, OperandKind::Word, 2, -1},
        Good{"0x7ffc:dword", true, "0x7FFC:dword", 0x7FFC, OperandKind::DoubleWord, 4, -1},
        Good{"0x0:byte", false, "0x0000:byte", 0x0000, OperandKind::Byte, 1, -1},
        Good{"0x7FFF:byte", false, "0x7FFF:byte", 0x7FFF, OperandKind::Byte, 1, -1},
        Good{"0x7FFE:word", false, "0x7FFE:word", 0x7FFE, OperandKind::Word, 2, -1}));

namespace {

// One refused name: what is typed, the setting, and the exact problem text the parse must give.
struct Bad {
    const char* typed;
    bool dw512;
    const char* problem;
};

void PrintTo(const Bad& c, std::ostream* os) {
    *os << '"' << c.typed << '"' << (c.dw512 ? " with 512 DW" : "");
}

class BadName : public ::testing::TestWithParam<Bad> {};

} // namespace

// The message is matched exactly, so any change to its wording must be made here too.
TEST_P(BadName, IsRefusedWithWhatIsWrong) {
    const Bad& c = GetParam();
    const auto parse = parseOperand(QString::fromLatin1(c.typed), c.dw512);
    EXPECT_FALSE(parse.ok());
    EXPECT_EQ(parse.problem, QString::fromLatin1(c.problem));
}

// A long unknown input is quoted cut short with "...". A word bit past its area is refused for the
// word number before its bit is looked at, as "W 256.1" shows. A huge bit or word number is
// reported in its digits as typed. A raw width must keep the last byte at 0x7FFF or below:
// 0x7FFF:word would reach 0x8000.
INSTANTIATE_TEST_SUITE_P(
    Names, BadName,
    ::testing::Values(
        Bad{"", false, "no operand given"}, Bad{" \t ", false, "no operand given"},
        // Junk, and areas the grammar does not know.
        Bad{"Q 5", false,
            "\"Q 5\" is not an operand: write I 5, W 12, W 12.3, D 12, ST 4, LP 7 or "
            "0x2218:word"},
        Bad{"LDW 12", false,
            "\"LDW 12\" is not an operand: write I 5, W 12, W 12.3, D 12, ST 4, LP 7 or "
            "0x2218:word"},
        Bad{"-W 1", false,
            "\"-W 1\" is not an operand: write I 5, W 12, W 12.3, D 12, ST 4, LP 7 or "
            "0x2218:word"},
        Bad{"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx", false,
            "\"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx...\" is not an operand: write I 5, W "
            "12, W 12.3, D 12, ST 4, LP 7 or 0x2218:word"},
        Bad{"W", false, "W needs a word number"}, Bad{"I ", false, "I needs a bit number"},
        Bad{"W 1x", false, "\"1x\" is not a word number (W 12) or word bit (W 12.3)"},
        Bad{"W 12.", false, "\"12.\" is not a word number (W 12) or word bit (W 12.3)"},
        Bad{"W 12 .3", false, "\"12 .3\" is not a word number (W 12) or word bit (W 12.3)"},
        Bad{"W 12.3.4", false, "\"12.3.4\" is not a word number (W 12) or word bit (W 12.3)"},
        Bad{"I -1", false, "\"-1\" is not a bit number"},
        Bad{"I 5 6", false, "\"5 6\" is not a bit number"},
        Bad{"LP +7", false, "\"+7\" is not a word number"},
        Bad{"I 5.1", false, "\"5.1\" is not a bit number: only W takes a bit (W 12.3)"},
        Bad{"D 12.3", false, "\"12.3\" is not a word number: only W takes a bit (W 12.3)"},
        // A bit above 15, numbers past their area.
        Bad{"W 12.16", false, "bit 16 is above 15"},
        Bad{"W 12.99999999999999", false, "bit 99999999999999 is above 15"},
        Bad{"I 80", false, "I 80 is past its area: I 0 to I 79"},
        Bad{"O 80", true, "O 80 is past its area: O 0 to O 79"},
        Bad{"T 32", false, "T 32 is past its area: T 0 to T 31"},
        Bad{"F 320", false, "F 320 is past its area: F 0 to F 319"},
        Bad{"W 256", false, "W 256 is past its area: W 0 to W 255 without \"512 DW\""},
        Bad{"W 256.1", false, "W 256 is past its area: W 0 to W 255 without \"512 DW\""},
        Bad{"W 512", true, "W 512 is past its area: W 0 to W 511 with \"512 DW\""},
        Bad{"W 0099999999999999", false,
            "W 0099999999999999 is past its area: W 0 to W 255 without \"512 DW\""},
        Bad{"D 255", false, "D 255 is past its area: D 0 to D 254 without \"512 DW\""},
        Bad{"ST 256", false, "ST 256 is past its area: ST 0 to ST 255 without \"512 DW\""},
        Bad{"ST 512", true, "ST 512 is past its area: ST 0 to ST 511 with \"512 DW\""},
        Bad{"LP 256", true, "LP 256 is past its area: LP 0 to LP 255 with \"512 DW\""},
        // Raw addresses.
        Bad{"0x8000:byte", false, "0x8000 is outside 0x0000 to 0x7FFF"},
        Bad{"0x12345:byte", false, "0x12345 is outside 0x0000 to 0x7FFF"},
        Bad{"0x2218", false, "0x2218 needs a width: 0x2218:byte, :word or :dword"},
        Bad{"0x2218 :", false, "0x2218 needs a width: 0x2218:byte, :word or :dword"},
        Bad{"0x2218:long", false, "\"long\" is not a width: byte, word or dword"},
        Bad{"0x2218:word:2", false, "\"word:2\" is not a width: byte, word or dword"},
        Bad{"2218:word", false, "\"2218\" is not a hex address (0x2218)"},
        Bad{"0x:word", false, "\"0x\" is not a hex address (0x2218)"},
        Bad{"0xG1:word", false, "\"0xG1\" is not a hex address (0x2218)"},
        Bad{"0x-1:word", false, "\"0x-1\" is not a hex address (0x2218)"},
        Bad{"0x7FFF:word", false, "0x7FFF:word runs past 0x7FFF"},
        Bad{"0x7FFD:dword", true, "0x7FFD:dword runs past 0x7FFF"}));

// The listing's classifier and the grammar read one table: the same operand
// written both ways lies at the same address, in both settings.
TEST(OperandTable, TheListingAndTheGrammarAgreeOnEveryArea) {
    // Each pair is one location written as a listing line and as a grammar name.
    struct Pair {
        const char* line;
        const char* name;
    };
    const Pair pairs[] = {{"A I 5", "I 5"},     {"O O 0", "O 0"},     {"AN T 31", "T 31"},
                          {"= F 319", "F 319"}, {"LDW 12", "W 12"},   {"DA 12 3", "W 12.3"},
                          {"LDW32 12", "D 12"}, {"ST 4", "ST 4"},     {"LP 7", "LP 7"},
                          {"LDW 255", "W 255"}, {"LP 255", "LP 255"}, {"ST 255", "ST 255"}};
    // Both settings are tried, since ST and LP lie at different addresses under each.
    for (const bool dw512 : {false, true}) {
        for (const Pair& p : pairs) {
            engine::MonitorSlots table;
            engine::classifyLine(QString::fromLatin1(p.line), 0, table, dw512);
            const auto parse = parseOperand(QString::fromLatin1(p.name), dw512);
            ASSERT_TRUE(parse.ok()) << p.name;
            // The slot's address is taken as a 16-bit unsigned value before it is compared with
            // the operand's.
            EXPECT_EQ(static_cast<std::uint16_t>(table.slotAddress[0]), parse.operand.address)
                << p.line << " / " << p.name << (dw512 ? " with 512 DW" : "");
        }
    }
}

namespace {

// One address, its setting, and the name expected for it; an empty name means addressName gives
// none.
struct Named {
    int address;
    bool dw512;
    const char* name; // empty: none
};

void PrintTo(const Named& c, std::ostream* os) {
    *os << std::hex << c.address << (c.dw512 ? " with 512 DW" : "");
}

class AddressName : public ::testing::TestWithParam<Named> {};

} // namespace

// value_or turns "no name" into an empty string, so cases expecting none compare against "".
TEST_P(AddressName, IsTheListingsNameOrNone) {
    const Named& c = GetParam();
    const auto name = engine::addressName(c.address, c.dw512);
    EXPECT_EQ(name.value_or(QString()), QString::fromLatin1(c.name));
}

// Without "512 DW" the ST words lie on the W words and the W name wins, so 0x2208 is "W 4 low
// byte", and 0x2400 has no name since W ends at 255 (0x23FF). LCD screens take 32 bytes in rows of
// 16: LCD2 starts at 0x3B90, so row 1 column 5 is 0x3B90 + 16 + 5 = 0x3BA5.
INSTANTIATE_TEST_SUITE_P(
    Addresses, AddressName,
    ::testing::Values(
        // Below and between the areas.
        Named{0x0000, false, ""}, Named{0x1FFF, true, ""},
        // Bits, the same in both settings.
        Named{0x2005, false, "I 5"}, Named{0x204F, true, "I 79"}, Named{0x2050, false, "O 0"},
        Named{0x20A3, true, "T 3"}, Named{0x20C3, false, "F 3"}, Named{0x21FF, true, "F 319"},
        // Words, low byte first; without "512 DW" the ST words are W's and W wins.
        Named{0x2218, false, "W 12 low byte"}, Named{0x2219, true, "W 12 high byte"},
        Named{0x2208, false, "W 4 low byte"}, Named{0x23FF, false, "W 255 high byte"},
        Named{0x2400, false, ""}, Named{0x2400, true, "W 256 low byte"},
        Named{0x25FF, true, "W 511 high byte"},
        // ST and LP where they lie for each setting, none where they don't.
        Named{0x2608, true, "ST 4 low byte"}, Named{0x2608, false, ""},
        Named{0x29FF, true, "ST 511 high byte"}, Named{0x2A0F, true, "LP 7 high byte"},
        Named{0x2A0F, false, ""}, Named{0x2BFF, true, "LP 255 high byte"}, Named{0x2C00, true, ""},
        Named{0x3C0E, false, "LP 7 low byte"}, Named{0x3DFF, false, "LP 255 high byte"},
        Named{0x3C0E, true, ""}, Named{0x3E00, false, ""},
        // The LCD screens, in both settings.
        Named{0x3B6F, false, ""}, Named{0x3B70, false, "LCD1 row 0 column 0"},
        Named{0x3B73, true, "LCD1 row 0 column 3"}, Named{0x3BA5, false, "LCD2 row 1 column 5"},
        Named{0x3BB0, true, "LCD3 row 0 column 0"}, Named{0x3BEF, false, "LCD4 row 1 column 15"},
        Named{0x3BF0, false, ""},
        // The program area's top and the text areas.
        Named{0x7FFF, false, ""}, Named{0xA000, false, ""}, Named{0xBC00, true, ""}));

// Every named bit or word byte reads back through the grammar to its own
// address: the names and the operands are one table.
TEST(AddressNames, EveryBitOrWordNameParsesBackToItsAddress) {
    // Every address from 0 through lastOperandAddress is named under both settings; unnamed ones
    // and LCD cells are skipped.
    for (const bool dw512 : {false, true}) {
        for (int address = 0; address <= engine::lastOperandAddress; ++address) {
            const auto name = engine::addressName(address, dw512);
            if (!name || name->startsWith(QLatin1String("LCD"))) continue;
            // A word's name gives its low byte's address once the suffix is removed, so a high
            // byte lies one above: "W 12 high byte" at 0x2219 becomes "W 12", parsed to 0x2218,
            // plus one.
            const bool high = name->endsWith(QLatin1String(" high byte"));
            QString operand = *name;
            operand.remove(QStringLiteral(" low byte")).remove(QStringLiteral(" high byte"));
            const auto parse = parseOperand(operand, dw512);
            ASSERT_TRUE(parse.ok()) << operand.toStdString();
            EXPECT_EQ(parse.operand.address + (high ? 1 : 0), address) << operand.toStdString();
        }
    }
}
