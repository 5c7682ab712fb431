/*
 * Compares two byte images of one memory area, position by position, up to the area's end. Each
 * position where the bytes differ, or where one side has ended, counts as a program or a live
 * difference by its address. Consecutive differing positions of one kind are gathered into runs
 * that keep each side's bytes.
 */
#include "engine/Compare.h"

#include "engine/LiveMemory.h"

#include <algorithm>

namespace engine {

Comparison compareImages(const QByteArray& a, const QByteArray& b, const MemoryArea& area,
                         bool dw512) {
    Comparison result;
    result.base = area.base;
    result.dw512 = dw512;
    const auto longer = static_cast<std::int32_t>(std::max(a.size(), b.size()));
    // Nor past the 16-bit addresses, whatever the area says.
    const std::int32_t room = std::clamp<std::int32_t>(area.limit, 0, 0x10000 - area.base);
    result.compared = std::min(longer, room);
    result.pastArea = longer - result.compared;

    const std::vector<LiveRegion> liveMemory = liveRegions(dw512);
    const auto isLive = [&](int address) {
        return std::any_of(liveMemory.begin(), liveMemory.end(),
                           [&](const LiveRegion& region) { return region.contains(address); });
    };
    // An equal byte ends the current run, so differences on either side of a match form two runs.
    bool inRun = false;
    for (std::int32_t n = 0; n < result.compared; ++n) {
        const bool inA = n < a.size();
        const bool inB = n < b.size();
        if (inA && inB && a.at(n) == b.at(n)) {
            inRun = false;
            continue;
        }
        const int address = area.base + n;
        const bool live = isLive(address);
        (live ? result.liveDifferences : result.programDifferences) += 1;
        // A new run starts after a match or where the live flag changes, so no run mixes live and
        // program bytes.
        if (!inRun || result.runs.back().live != live)
            result.runs.push_back({static_cast<std::uint16_t>(address), 0, {}, {}, live});
        inRun = true;
        CompareRun& run = result.runs.back();
        run.length += 1;
        if (inA) run.a.append(a.at(n));
        if (inB) run.b.append(b.at(n));
    }
    return result;
}

} // namespace engine
