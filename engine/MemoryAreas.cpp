#include "engine/MemoryAreas.h"

#include <QStringList>
#include <cstddef>

namespace engine {

namespace {

struct Extent {
    std::uint16_t base;
    std::int32_t limit;
};

struct AreaRow {
    const char* word;
    const char* name;
    const char* extension;
    Extent extent;
    Extent wide; // with "512 DW"
};

// The text areas run to the top of the address space, the program areas to 0x7FFF.
// None is a whole number of five-byte blocks: upload puts its last block back so
// that it ends at the area's last byte.
constexpr AreaRow areas[areaCount] = {
    {"program", "program area", ".plx", {0x2400, 23552}, {0x3A00, 17920}},
    {"opanel", "O-panel text area", ".lcd", {0xA000, 24576}, {0xA000, 24576}},
    {"pmetre", "Pmetre text area", ".lcd", {0xBC00, 17408}, {0xBC00, 17408}},
};

const AreaRow& rowOf(int area) {
    return areas[area >= 0 && area < areaCount ? static_cast<std::size_t>(area) : 0];
}

} // namespace

MemoryArea programArea(bool dw512) {
    return uploadArea(0, dw512);
}

MemoryArea uploadArea(int option, bool dw512) {
    const AreaRow& row = rowOf(option);
    const Extent extent = dw512 ? row.wide : row.extent;
    return {QString::fromLatin1(row.name), QString::fromLatin1(row.extension), extent.base,
            extent.limit, dw512};
}

QString areaWord(int area) {
    return QString::fromLatin1(rowOf(area).word);
}

std::optional<int> areaOfWord(const QString& word) {
    for (int area = 0; area < areaCount; ++area)
        if (word == QLatin1String(areas[area].word)) return area;
    return std::nullopt;
}

QString areaWordChoice() {
    QStringList words;
    for (const AreaRow& row : areas)
        words << QString::fromLatin1(row.word);
    const QString last = words.takeLast();
    return words.join(QStringLiteral(", ")) + QStringLiteral(" or ") + last;
}

} // namespace engine
