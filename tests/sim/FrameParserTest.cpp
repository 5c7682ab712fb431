/*
 * Tests FrameParser, which takes a stream one byte per push and returns a frame on the byte that
 * completes one. It keeps the bytes it gives up, handing them out through flush or takeDiscarded,
 * and splitDiscarded breaks them into labelled runs. The parameter table covers 9-byte short
 * frames, 13-byte long frames whose insides look like trailers or short frames, resync bursts, bad
 * checksums and junk. After every stream, a flush must return exactly the expected discard and
 * leave the parser idle.
 */
#include "sim/FrameParser.h"
#include "tests/sim/PtyClient.h"

#include <gtest/gtest.h>

namespace {

struct ParseCase {
    const char* name;
    const char* input;
    std::vector<const char*> frames;
    // Compared as spaced upper-case hex, so "" means nothing was given up.
    const char* discarded; // everything given up, after a final flush
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const ParseCase& c, std::ostream* os) {
    *os << c.name;
}

class FrameParserCase : public testing::TestWithParam<ParseCase> {};

// Collects each returned frame as hex, then compares both the frames and the flushed remainder.
TEST_P(FrameParserCase, SplitsStreamIntoFramesAndJunk) {
    const ParseCase& c = GetParam();
    sim::FrameParser parser;
    std::vector<std::string> frames;
    for (std::uint8_t b : hexBytes(c.input))
        if (auto frame = parser.push(b)) frames.push_back(hexString(frame->bytes));

    EXPECT_EQ(frames, std::vector<std::string>(c.frames.begin(), c.frames.end()));
    EXPECT_EQ(hexString(parser.flush()), c.discarded);
    EXPECT_TRUE(parser.idle());
}

// A short frame is a two-byte little-endian checksum, then command, argument, a two-byte address
// and 00 FF FF; for example the junk case's tail checks out because 0x01 + 0x70 + 0x3B = 0xAC.
// BadChecksumThenGoodFrame is discarded because its bytes add up to 4, not 5.
const ParseCase kParseCases[] = {
    {"ShortFrame", "04 00 04 00 00 00 00 FF FF", {"04 00 04 00 00 00 00 FF FF"}, ""},
    {"LongFrame",
     "66 00 00 11 22 33 44 55 00 01 00 FF FF",
     {"66 00 00 11 22 33 44 55 00 01 00 FF FF"},
     ""},
    // Data bytes FF FF followed by address 0 put a burst-like FF FF and a trailer inside.
    {"LongFrameWithTrailerLikeData",
     "06 00 00 01 02 03 FF FF 00 00 00 FF FF",
     {"06 00 00 01 02 03 FF FF 00 00 00 FF FF"},
     ""},
    // Its first nine bytes pass the checksum; command 0 is never a short frame.
    {"LongFrameWhoseHeadLooksShort",
     "06 00 00 01 02 03 00 FF FF 12 00 FF FF",
     {"06 00 00 01 02 03 00 FF FF 12 00 FF FF"},
     ""},
    // Its last nine bytes are a valid START frame.
    {"LongFrameWhoseTailLooksShort",
     "15 00 00 10 05 00 04 00 01 00 00 FF FF",
     {"15 00 00 10 05 00 04 00 01 00 00 FF FF"},
     ""},
    {"BurstThenFrame",
     "08 02 0A FF FF 03 00 03 00 00 00 00 FF FF",
     {"03 00 03 00 00 00 00 FF FF"},
     "08 02 0A FF FF"},
    {"BurstThenLongFrame",
     "08 02 0A FF FF 66 00 00 11 22 33 44 55 00 01 00 FF FF",
     {"66 00 00 11 22 33 44 55 00 01 00 FF FF"},
     "08 02 0A FF FF"},
    {"BurstAlone", "08 02 0A FF FF", {}, "08 02 0A FF FF"},
    {"BadChecksumThenGoodFrame",
     "05 00 04 00 00 00 00 FF FF 04 00 04 00 00 00 00 FF FF",
     {"04 00 04 00 00 00 00 FF FF"},
     "05 00 04 00 00 00 00 FF FF"},
    {"WrongTrailer", "04 00 04 00 00 00 01 FF FF", {}, "04 00 04 00 00 00 01 FF FF"},
    {"LongJunkThenFrame",
     "00 FF FF 11 22 33 44 55 66 77 88 99 AA BB CC DD EE AC 00 01 00 70 3B 00 FF FF",
     {"AC 00 01 00 70 3B 00 FF FF"},
     "00 FF FF 11 22 33 44 55 66 77 88 99 AA BB CC DD EE"},
    {"BackToBackFrames",
     "04 00 04 00 00 00 00 FF FF 6E 00 14 00 5A 00 00 FF FF",
     {"04 00 04 00 00 00 00 FF FF", "6E 00 14 00 5A 00 00 FF FF"},
     ""},
    // Well-formed but unknown: the parser passes it on, the controller ignores it.
    {"FullResyncFrame", "08 02 0A FF FF 00 00 FF FF", {"08 02 0A FF FF 00 00 FF FF"}, ""},
};

// Uses each case's name as the test's suffix, so a failure names the stream.
INSTANTIATE_TEST_SUITE_P(Streams, FrameParserCase, testing::ValuesIn(kParseCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The frame completes only on its last FF, so every earlier push returns nothing; the two
// discarded runs are then taken apart, and taking them also empties the store.
TEST(FrameParser, ReportsJunkBeforeTheFrameItPreceded) {
    sim::FrameParser parser;
    for (std::uint8_t b : hexBytes("11 22 08 02 0A FF FF 04 00 04 00 00 00 00 FF"))
        EXPECT_FALSE(parser.push(b));
    ASSERT_TRUE(parser.push(0xFF));
    const auto runs = sim::splitDiscarded(parser.takeDiscarded());
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(hexString(runs[0].bytes), "11 22");
    EXPECT_EQ(runs[0].label, "junk");
    EXPECT_EQ(hexString(runs[1].bytes), "08 02 0A FF FF");
    EXPECT_EQ(runs[1].label, "resync burst");
    EXPECT_TRUE(parser.takeDiscarded().empty());
}

// The raw input is two bursts, then a 9-byte run whose bytes add up to 4 against a checksum of 5,
// then a third burst, then a lone 7E left over as junk.
TEST(FrameParser, LabelsDiscardedRuns) {
    const auto runs = sim::splitDiscarded(
        hexBytes("08 02 0A FF FF 08 02 0A FF FF 05 00 04 00 00 00 00 FF FF 08 02 0A FF FF 7E"));
    std::vector<std::string> labels;
    for (const auto& run : runs)
        labels.push_back(run.label);
    EXPECT_EQ(labels, (std::vector<std::string>{"resync burst", "resync burst", "bad checksum",
                                                "resync burst", "junk"}));
}

} // namespace
