#include "engine/LiveMemory.h"

#include "engine/MemoryAreas.h"

#include <QStringList>
#include <algorithm>

namespace engine {

namespace {

struct LiveRow {
    const char* words;
    std::int32_t first;
    std::int32_t end;
    bool plain; // lies in the program area without "512 DW"
    bool wide;  // with it
};

// Four LCD screens of 32 bytes each from 0x3B70. The LP words lie at 0x3C00
// only without "512 DW" (with it they are at 0x2A00, below the program area).
// Nothing gives the count of LP words: 256 words (512 bytes) are taken as live.
constexpr LiveRow rows[] = {
    {"the LCD screens", 0x3B70, 0x3BF0, true, true},
    {"the LP words", 0x3C00, 0x3E00, true, false},
};

} // namespace

QString LiveRegion::named() const {
    return QStringLiteral("%1 at 0x%2").arg(words, QString::number(first, 16).toUpper());
}

std::vector<LiveRegion> liveRegions(bool dw512) {
    std::vector<LiveRegion> regions;
    for (const LiveRow& row : rows)
        if (dw512 ? row.wide : row.plain)
            regions.push_back({QString::fromLatin1(row.words), row.first, row.end});
    return regions;
}

std::optional<LiveRegion> liveRegionAt(bool dw512, std::int32_t address) {
    for (const LiveRegion& region : liveRegions(dw512))
        if (region.contains(address)) return region;
    return std::nullopt;
}

std::vector<LiveRegion> liveRegionsIn(bool dw512, std::int32_t base, std::int32_t count) {
    if (count <= 0) return {};
    std::vector<LiveRegion> regions = liveRegions(dw512);
    const std::int32_t end = base + count;
    std::erase_if(regions, [&](const LiveRegion& r) { return r.end <= base || r.first >= end; });
    return regions;
}

std::vector<LiveRegion> liveRegionsIn(const MemoryArea& area, std::int32_t from,
                                      std::int32_t count) {
    return liveRegionsIn(area.dw512, area.base + from, count);
}

QString liveRegionWords(const std::vector<LiveRegion>& regions) {
    QStringList named;
    for (const LiveRegion& region : regions)
        named << region.named();
    if (named.size() < 2) return named.join(QString());
    const QString last = named.takeLast();
    return named.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
}

} // namespace engine
