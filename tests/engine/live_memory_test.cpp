// The table of memory the running controller rewrites inside the program area.
#include "engine/LiveMemory.h"
#include "engine/MemoryAreas.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {
// The end addresses are exclusive: the screens cover 0x3B70 through 0x3BEF, and the LP words cover
// 0x3C00 through 0x3DFF.
const LiveRegion lcd{QStringLiteral("the LCD screens"), 0x3B70, 0x3BF0};
const LiveRegion lp{QStringLiteral("the LP words"), 0x3C00, 0x3E00};
} // namespace

// The first argument of liveRegionAt selects the 512 DW layout. Both layouts keep the screens, but
// the LP words count as live only without it. Bytes between the two regions, and below or above
// them, are in neither.
TEST(LiveMemory, EachAddressLiesInItsRegionToTheLastByteAndTheLpWordsOnlyWithout512Dw) {
    const struct {
        std::int32_t address;
        std::optional<LiveRegion> plain;
        std::optional<LiveRegion> wide;
    } cases[] = {
        {0x3B6F, std::nullopt, std::nullopt},
        {0x3B70, lcd, lcd},
        {0x3BEF, lcd, lcd},
        {0x3BF0, std::nullopt, std::nullopt},
        {0x3BFF, std::nullopt, std::nullopt},
        {0x3C00, lp, std::nullopt},
        {0x3DFF, lp, std::nullopt},
        {0x3E00, std::nullopt, std::nullopt},
        {0x2A00, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(liveRegionAt(false, c.address), c.plain) << std::hex << c.address;
        EXPECT_EQ(liveRegionAt(true, c.address), c.wide) << std::hex << c.address;
    }
    EXPECT_EQ(liveRegions(false), (std::vector<LiveRegion>{lcd, lp}));
    EXPECT_EQ(liveRegions(true), std::vector<LiveRegion>{lcd});
}

// Spans are half-open too. A span ending at 0x3B70 meets nothing, one more byte meets the screens,
// and a zero count meets nothing. 23552 bytes from 0x2400 runs to 0x8000 and meets both regions.
TEST(LiveMemory, ASpanMeetsTheRegionsItOverlapsAndNoneItOnlyTouches) {
    const struct {
        const char* what;
        std::int32_t base;
        std::int32_t count;
        std::vector<LiveRegion> met;
    } cases[] = {
        {"ends where the screens begin", 0x2400, 0x3B70 - 0x2400, {}},
        {"their first byte", 0x2400, 0x3B71 - 0x2400, {lcd}},
        {"from their last byte", 0x3BEF, 1, {lcd}},
        {"between them", 0x3BF0, 0x10, {}},
        {"over both", 0x3B00, 0x200, {lcd, lp}},
        {"the whole area", 0x2400, 23552, {lcd, lp}},
        {"from the LP words' end", 0x3E00, 0x100, {}},
        {"nothing", 0x3B80, 0, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(liveRegionsIn(false, c.base, c.count), c.met) << c.what;
    // Given an area, the base counts from the area's start. The second call puts offset 0x3B70 -
    // 0x2400 on the screens' first byte, so the program area starts at 0x2400. The upload area for
    // 1 meets no region.
    EXPECT_EQ(liveRegionsIn(programArea(true), 0, 17920), std::vector<LiveRegion>{lcd});
    EXPECT_EQ(liveRegionsIn(programArea(false), 0x3B70 - 0x2400, 1), std::vector<LiveRegion>{lcd});
    EXPECT_TRUE(liveRegionsIn(uploadArea(1, false), 0, 24576).empty()) << "the O-panel texts";
    // Region names are joined with "and", each followed by its start address in hex.
    EXPECT_EQ(liveRegionWords({lcd, lp}),
              QStringLiteral("the LCD screens at 0x3B70 and the LP words at 0x3C00"));
    EXPECT_EQ(liveRegionWords({lcd}), QStringLiteral("the LCD screens at 0x3B70"));
}
