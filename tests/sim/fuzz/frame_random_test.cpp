// A bounded, repeatable run of the parser checks over random streams built from
// frames, bursts, broken frames and junk, with gaps and takes at random moments.
#include "tests/sim/PtyClient.h"
#include "tests/sim/fuzz/FrameChecks.h"

#include <gtest/gtest.h>
#include <random>

namespace {

using Rng = std::mt19937;

int pick(Rng& rng, int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(rng);
}

sim::Bytes goodFrame(Rng& rng, bool isLong) {
    sim::Bytes f;
    f.push_back(0);
    f.push_back(0);
    f.push_back(isLong ? 0 : static_cast<std::uint8_t>(pick(rng, 1, 255)));
    const int fields = isLong ? 7 : 3; // data and address, or argument and address
    for (int i = 0; i < fields; ++i)
        // Often FF or 00, so that trailers turn up inside frames.
        f.push_back(static_cast<std::uint8_t>(pick(rng, 0, 3) == 0 ? 0xFF * pick(rng, 0, 1)
                                                                   : pick(rng, 0, 255)));
    const int sum = f[2] + f[3] + f[4] + f[5];
    f[0] = static_cast<std::uint8_t>(sum & 0xFF);
    f[1] = static_cast<std::uint8_t>(sum >> 8);
    f.insert(f.end(), {0x00, 0xFF, 0xFF});
    return f;
}

sim::Bytes randomPiece(Rng& rng) {
    switch (pick(rng, 0, 7)) {
    case 0:
    case 1:
        return goodFrame(rng, false);
    case 2:
        return goodFrame(rng, true);
    case 3:
        return framecheck::kBurst;
    case 4: { // a frame with one byte changed
        sim::Bytes f = goodFrame(rng, pick(rng, 0, 1) == 1);
        f[static_cast<std::size_t>(pick(rng, 0, static_cast<int>(f.size()) - 4))] ^= 0x01;
        return f;
    }
    case 5: { // a frame cut short
        sim::Bytes f = goodFrame(rng, pick(rng, 0, 1) == 1);
        f.resize(static_cast<std::size_t>(pick(rng, 1, static_cast<int>(f.size()) - 1)));
        return f;
    }
    case 6:
        return pick(rng, 0, 1) ? sim::Bytes{0x00, 0xFF, 0xFF} : sim::Bytes{0xFF, 0xFF};
    default: {
        sim::Bytes junk(static_cast<std::size_t>(pick(rng, 1, 20)));
        for (auto& b : junk)
            b = static_cast<std::uint8_t>(pick(rng, 0, 255));
        return junk;
    }
    }
}

// Feeds a stream with takes and gaps where the plan says; returns the first fault.
std::string feed(const sim::Bytes& stream, const std::vector<char>& after) {
    framecheck::ParserCheck check;
    for (std::size_t i = 0; i < stream.size(); ++i) {
        std::string fault = check.push(stream[i]);
        if (fault.empty() && after[i] == 't') fault = check.take();
        if (fault.empty() && after[i] == 'f') fault = check.flush();
        if (!fault.empty()) return fault;
    }
    return check.flush();
}

} // namespace

TEST(RandomStreams, ParserKeepsItsRulesOnFiftyThousandStreams) {
    Rng rng(20251214);
    int failures = 0;
    for (int n = 0; n < 50000 && failures < 10; ++n) {
        sim::Bytes stream;
        std::vector<char> after;
        for (int pieces = pick(rng, 1, 12); pieces > 0; --pieces) {
            const sim::Bytes piece = randomPiece(rng);
            stream.insert(stream.end(), piece.begin(), piece.end());
            after.resize(stream.size(), ' ');
            // A silent gap after a piece now and then, a take anywhere.
            if (pick(rng, 0, 5) == 0) after.back() = 'f';
            if (pick(rng, 0, 3) == 0)
                after[static_cast<std::size_t>(pick(rng, 0, static_cast<int>(stream.size()) - 1))] =
                    't';
        }
        const std::string fault = feed(stream, after);
        if (!fault.empty()) {
            ADD_FAILURE() << fault << " in " << hexString(stream);
            ++failures;
        }
    }
}

// Inputs the fuzzer or the random run once failed on.
TEST(FoundStreams, StillKeepTheRules) {
    // The head of a long frame, cut short by a gap, ends in a trailer and its
    // checksum matches: it was called a bad checksum.
    const sim::Bytes cut = hexBytes("D2 02 00 D4 FF FF 00 FF FF");
    EXPECT_EQ(feed(cut, std::vector<char>(cut.size(), ' ')), "");
    EXPECT_EQ(sim::splitDiscarded(cut).at(0).label, "junk");
    // A whole short frame handed to the labelling alone.
    EXPECT_EQ(framecheck::checkRuns(hexBytes("04 00 04 00 00 00 00 FF FF")), "");
}
