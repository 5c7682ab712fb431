/*
 * Tests compareImages and compareText, which compare two byte images laid at a memory area's start
 * address and render the differing runs as text. The parameterised suite passes each Case's
 * images, area and 512 DW flag to compareImages, checks the program and live difference counts,
 * and then matches compareText's narrow or wide output line by line. Separate tests look at the
 * run structure directly: each side's bytes, what one side lacks, and how bytes past the area's
 * end or past the top of the address range stay out of the comparison.
 */
#include "engine/Compare.h"
#include "engine/CompareText.h"
#include "engine/MemoryAreas.h"

#include <QStringList>
#include <gtest/gtest.h>

using engine::compareImages;
using engine::compareText;
using engine::MemoryArea;

namespace {

// `size` blanks with the hex bytes put in at `offset`.
QByteArray image(int size, int offset, const char* hex) {
    QByteArray bytes(size, ' ');
    const QByteArray put = QByteArray::fromHex(hex);
    bytes.replace(offset, put.size(), put);
    return bytes;
}

// One suite row: two images, the area that gives their base address, the 512 DW flag that decides
// which addresses are live, the narrow or wide layout, and the expected counts and lines.
struct Case {
    const char* what;
    QByteArray a;
    QByteArray b;
    MemoryArea area;
    bool dw512;
    bool wide;
    int programDifferences;
    int liveDifferences;
    QStringList text;
};

// Lets gtest name a failing row by its description instead of dumping the whole struct.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.what;
}

class Comparing : public ::testing::TestWithParam<Case> {};

const MemoryArea program = engine::programArea(false);   // 0x2400
const MemoryArea program512 = engine::programArea(true); // 0x3A00
// Holds just 0x7FFE and 0x7FFF, so a three-byte side has one byte past the area's end.
const MemoryArea topTwoBytes{QStringLiteral("top"), QStringLiteral(".plx"), 0x7FFE, 2};
// Starts 2 bytes below 0x2400, so a run crossing 0x2400 has a named start (a word's high byte) and
// an end shown as a bare address.
const MemoryArea lastWord{QStringLiteral("last word"), QStringLiteral(".plx"), 0x23FE, 64};

} // namespace

TEST_P(Comparing, GivesItsRunsCountsAndText) {
    const Case& c = GetParam();
    // The area supplies the base address and dw512 the live regions; the two are passed
    // separately, so a row can pair them as it needs.
    const engine::Comparison result = compareImages(c.a, c.b, c.area, c.dw512);
    EXPECT_EQ(result.programDifferences, c.programDifferences);
    EXPECT_EQ(result.liveDifferences, c.liveDifferences);
    // Both sides are joined and turned into std::string so that a failure prints the two texts in
    // full.
    EXPECT_EQ(compareText(result, c.wide).join(u'\n').toStdString(),
              c.text.join(u'\n').toStdString());
}

// A run is a stretch of consecutive differing addresses, and it is split where live memory begins:
// 0x3B6F stays program and 0x3B70 is live. A hex line holds 16 bytes, so 20 bytes wrap at 0x2410.
// Missing bytes show as "--". The 6160-byte (0x1810) image spans 0x2400 to 0x2400 + 0x1810 - 1 =
// 0x3C0F, which reaches the LP words, live only without 512 DW. The LCD images are 384 bytes, from
// 0x3A00 to 0x3B7F.
INSTANTIATE_TEST_SUITE_P(
    Images, Comparing,
    ::testing::Values(
        Case{"equal images",
             QByteArray("ABC"),
             QByteArray("ABC"),
             program,
             false,
             false,
             0,
             0,
             {"Equal: 3 bytes compared from 0x2400 to 0x2402"}},
        Case{"both empty", {}, {}, program, false, false, 0, 0, {"Equal: both sides are empty"}},
        Case{"one run",
             QByteArray::fromHex("00010203"),
             QByteArray::fromHex("00111203"),
             program,
             false,
             false,
             2,
             0,
             {"0x2401-0x2402  2 bytes",
              "  A 2401  01 02                                            |..|",
              "  B 2401  11 12                                            |..|",
              "2 bytes differ in 1 run of 4 bytes compared from 0x2400 to 0x2403"}},
        Case{"two runs",
             QByteArray("ABCD"),
             QByteArray("ZBCZ"),
             program,
             false,
             false,
             2,
             0,
             {"0x2400  1 byte", "  A 2400  41                                               |A|",
              "  B 2400  5A                                               |Z|", "0x2403  1 byte",
              "  A 2403  44                                               |D|",
              "  B 2403  5A                                               |Z|",
              "2 bytes differ in 2 runs of 4 bytes compared from 0x2400 to 0x2403"}},
        Case{"B shorter",
             QByteArray("ABCD"),
             QByteArray("AB"),
             program,
             false,
             false,
             2,
             0,
             {"0x2402-0x2403  2 bytes  2 missing on B",
              "  A 2402  43 44                                            |CD|",
              "  B 2402  -- --                                            |  |",
              "2 bytes differ in 1 run of 4 bytes compared from 0x2400 to 0x2403"}},
        Case{"B shorter, wide",
             QByteArray("ABCD"),
             QByteArray("AB"),
             program,
             false,
             true,
             2,
             0,
             {"0x2402-0x2403  2 bytes  2 missing on B",
              "  2402  A 43 44                                            |CD|                B "
              "-- --                                            |  |",
              "2 bytes differ in 1 run of 4 bytes compared from 0x2400 to 0x2403"}},
        Case{"A empty",
             {},
             QByteArray("abc"),
             program,
             false,
             false,
             3,
             0,
             {"0x2400-0x2402  3 bytes  3 missing on A",
              "  A 2400  -- -- --                                         |   |",
              "  B 2400  61 62 63                                         |abc|",
              "3 bytes differ in 1 run of 3 bytes compared from 0x2400 to 0x2402"}},
        Case{"a run longer than a line",
             QByteArray::fromHex("000102030405060708090A0B0C0D0E0F10111213"),
             QByteArray("ABCDEFGHIJKLMNOPQRST"),
             program,
             false,
             false,
             20,
             0,
             {"0x2400-0x2413  20 bytes",
              "  A 2400  00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F  |................|",
              "  B 2400  41 42 43 44 45 46 47 48 49 4A 4B 4C 4D 4E 4F 50  |ABCDEFGHIJKLMNOP|",
              "  A 2410  10 11 12 13                                      |....|",
              "  B 2410  51 52 53 54                                      |QRST|",
              "20 bytes differ in 1 run of 20 bytes compared from 0x2400 to 0x2413"}},
        Case{"a run longer than a line, wide",
             QByteArray::fromHex("000102030405060708090A0B0C0D0E0F10111213"),
             QByteArray("ABCDEFGHIJKLMNOPQRST"),
             program,
             false,
             true,
             20,
             0,
             {"0x2400-0x2413  20 bytes",
              "  2400  A 00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F  |................|  B "
              "41 42 43 44 45 46 47 48 49 4A 4B 4C 4D 4E 4F 50  |ABCDEFGHIJKLMNOP|",
              "  2410  A 10 11 12 13                                      |....|              B "
              "51 52 53 54                                      |QRST|",
              "20 bytes differ in 1 run of 20 bytes compared from 0x2400 to 0x2413"}},
        // With "512 DW" the program area holds the LCD screens at 0x3B70.
        Case{"a run in an LCD screen",
             image(0x180, 0x173, "48656C"),
             image(0x180, 0x173, "576F72"),
             program512,
             true,
             false,
             0,
             3,
             {"0x3B73-0x3B75  3 bytes  LCD1 row 0 column 3 to LCD1 row 0 column 5  live",
              "  A 3B73  48 65 6C                                         |Hel|",
              "  B 3B73  57 6F 72                                         |Wor|",
              "3 bytes differ in 1 run (3 in live memory) of 384 bytes compared from 0x3A00 to "
              "0x3B7F"}},
        Case{"a run into live memory is cut where live memory begins",
             image(0x180, 0x16F, "4143"),
             image(0x180, 0x16F, "4244"),
             program512,
             true,
             false,
             1,
             1,
             {"0x3B6F  1 byte", "  A 3B6F  41                                               |A|",
              "  B 3B6F  42                                               |B|",
              "0x3B70  1 byte  LCD1 row 0 column 0  live",
              "  A 3B70  43                                               |C|",
              "  B 3B70  44                                               |D|",
              "2 bytes differ in 2 runs (1 in live memory) of 384 bytes compared from 0x3A00 to "
              "0x3B7F"}},
        // Without it the LP words at 0x3C00 lie there too, and are live.
        Case{"LP words without 512 DW",
             image(0x1810, 0x180E, "0701"),
             image(0x1810, 0x180E, "0802"),
             program,
             false,
             false,
             0,
             2,
             {"0x3C0E-0x3C0F  2 bytes  LP 7 low byte to LP 7 high byte  live",
              "  A 3C0E  07 01                                            |..|",
              "  B 3C0E  08 02                                            |..|",
              "2 bytes differ in 1 run (2 in live memory) of 6160 bytes compared from 0x2400 to "
              "0x3C0F"}},
        Case{"the same addresses with 512 DW are program",
             image(0x210, 0x20E, "0701"),
             image(0x210, 0x20E, "0802"),
             program512,
             true,
             false,
             2,
             0,
             {"0x3C0E-0x3C0F  2 bytes",
              "  A 3C0E  07 01                                            |..|",
              "  B 3C0E  08 02                                            |..|",
              "2 bytes differ in 1 run of 528 bytes compared from 0x3A00 to 0x3C0F"}},
        Case{"a run with one named end",
             QByteArray::fromHex("00010200"),
             QByteArray::fromHex("00030400"),
             lastWord,
             false,
             false,
             2,
             0,
             {"0x23FF-0x2400  2 bytes  W 255 high byte to 0x2400",
              "  A 23FF  01 02                                            |..|",
              "  B 23FF  03 04                                            |..|",
              "2 bytes differ in 1 run of 4 bytes compared from 0x23FE to 0x2401"}},
        Case{"a side longer than the area",
             QByteArray::fromHex("0102AA"),
             QByteArray::fromHex("0102"),
             topTwoBytes,
             false,
             false,
             0,
             0,
             {"No differences in 2 bytes compared from 0x7FFE to 0x7FFF",
              "Not compared: 1 byte past the area's end at 0x7FFF"}}));

TEST(Comparing, KeepsEachSidesBytesAndWhatIsMissing) {
    // "ABCDE" against "AXC": B/X differs at 0x2401, C matches, and D and E have no partner. That
    // last part forms a second run in which B lacks both bytes.
    const auto result =
        compareImages(QByteArray("ABCDE"), QByteArray("AXC"), engine::programArea(false), false);
    ASSERT_EQ(result.runs.size(), 2u);
    // compared counts the longer side, 5 bytes, not the shorter 3.
    EXPECT_EQ(result.compared, 5);
    EXPECT_EQ(result.pastArea, 0);
    EXPECT_FALSE(result.equal());

    const engine::CompareRun& first = result.runs[0];
    // first is an address, not an index: 0x2400 + 1.
    EXPECT_EQ(first.first, 0x2401);
    EXPECT_EQ(first.length, 1);
    EXPECT_EQ(first.a, QByteArray("B"));
    EXPECT_EQ(first.b, QByteArray("X"));
    EXPECT_FALSE(first.live);

    const engine::CompareRun& second = result.runs[1];
    EXPECT_EQ(second.first, 0x2403);
    // last() is inclusive: 0x2403 + 2 - 1 = 0x2404.
    EXPECT_EQ(second.last(), 0x2404);
    EXPECT_EQ(second.a, QByteArray("DE"));
    // The side that lacks the bytes keeps an empty array, and missingB gives how many it lacks.
    EXPECT_EQ(second.b, QByteArray());
    EXPECT_EQ(second.missingA(), 0);
    EXPECT_EQ(second.missingB(), 2);
}

TEST(Comparing, NeverWrapsPastTheTopOfTheAddresses) {
    // An area whose size says more than the addresses hold: 0xFFFE and 0xFFFF only.
    const MemoryArea top{QStringLiteral("top"), QStringLiteral(".lcd"), 0xFFFE, 24576};
    // The area's size runs far past 0xFFFF, yet only 0xFFFE and 0xFFFF exist, so 2 bytes are
    // compared and the other 2 of each side count as pastArea.
    const auto result = compareImages(QByteArray("abcd"), QByteArray("abXY"), top, false);
    EXPECT_EQ(result.compared, 2);
    EXPECT_EQ(result.pastArea, 2);
    EXPECT_TRUE(result.runs.empty());
    // There are no runs, yet equal() is false: bytes left uncompared are enough to keep the images
    // from being called equal.
    EXPECT_FALSE(result.equal());
}
