#pragma once

#include "engine/MemoryAreas.h"

#include <QByteArray>
#include <cstdint>
#include <vector>

// Two images of one memory area, byte by byte: from files or read from the
// controller, as the caller has them.
namespace engine {

// Differing bytes at consecutive addresses, all in live memory or all outside it.
// A side that ends inside the run holds fewer bytes than the run is long: the
// rest of its positions are missing (they lie beyond that side's end).
struct CompareRun {
    std::uint16_t first = 0; // the address of its first byte
    std::int32_t length = 0;
    QByteArray a;
    QByteArray b;
    bool live = false; // memory the running controller changes (the LCD screens, ...)
    std::int32_t missingA() const { return length - static_cast<std::int32_t>(a.size()); }
    std::int32_t missingB() const { return length - static_cast<std::int32_t>(b.size()); }
    int last() const { return first + length - 1; }
};

struct Comparison {
    std::uint16_t base = 0;
    bool dw512 = false;
    // Positions compared: the longer side's, up to the area's end.
    std::int32_t compared = 0;
    // Positions of the longer side past the area's end: not compared, and never
    // taken as equal.
    std::int32_t pastArea = 0;
    std::vector<CompareRun> runs;
    // Differing bytes (missing ones too) outside and inside live memory.
    std::int32_t programDifferences = 0;
    std::int32_t liveDifferences = 0;
    bool equal() const { return runs.empty() && pastArea == 0; }
};

// Compares a and b, position n at address area.base + n.
Comparison compareImages(const QByteArray& a, const QByteArray& b, const MemoryArea& area,
                         bool dw512);

} // namespace engine
