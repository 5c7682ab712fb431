#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

// Memory inside the program area that the running controller rewrites: one
// table for save (which leaves it out of a file where it can), verify (whose
// differences there do not fail) and upload (whose padding never writes there).
namespace engine {

struct MemoryArea;

struct LiveRegion {
    QString words;      // for the operator: "the LCD screens"
    std::int32_t first; // its first address
    std::int32_t end;   // the address after its last
    bool contains(std::int32_t address) const { return address >= first && address < end; }
    // "the LCD screens at 0x3B70"
    QString named() const;
    friend bool operator==(const LiveRegion&, const LiveRegion&) = default;
};

// The live regions with and without "512 DW", in address order.
std::vector<LiveRegion> liveRegions(bool dw512);
// The live region the address lies in; none when it lies in none.
std::optional<LiveRegion> liveRegionAt(bool dw512, std::int32_t address);
// The live regions that the span [base, base + count) overlaps, in address order.
std::vector<LiveRegion> liveRegionsIn(bool dw512, std::int32_t base, std::int32_t count);
// The same for the area's offsets [from, from + count), in the area's own "512 DW"
// layout.
std::vector<LiveRegion> liveRegionsIn(const MemoryArea& area, std::int32_t from,
                                      std::int32_t count);

// The regions named one after another: "the LCD screens at 0x3B70 and the LP
// words at 0x3C00".
QString liveRegionWords(const std::vector<LiveRegion>& regions);

} // namespace engine
