/*
 * Names a byte address as the listing does. The four LCD screens are checked first, each 32 bytes
 * from its lcdScreenAddress. The operand areas follow in a fixed order, and the first area that
 * holds the address names it.
 */
#include "engine/OperandName.h"

#include "engine/MonitorCycle.h"
#include "engine/OperandAreas.h"

namespace engine {

namespace {

constexpr int lcdRowLength = 16;
constexpr int lcdScreenLength = 2 * lcdRowLength;

std::optional<QString> lcdName(int address) {
    for (int screen = 0; screen < 4; ++screen) {
        const int offset = address - lcdScreenAddress[screen];
        if (offset < 0 || offset >= lcdScreenLength) continue;
        // Example: offset 21 within a screen gives row 21 / 16 = 1, column 21 % 16 = 5.
        return QStringLiteral("LCD%1 row %2 column %3")
            .arg(screen + 1)
            .arg(offset / lcdRowLength)
            .arg(offset % lcdRowLength);
    }
    return std::nullopt;
}

// The name in one area, or none outside it.
std::optional<QString> nameIn(OperandArea area, int address, bool dw512) {
    const OperandExtent extent = operandExtent(area, dw512);
    const int offset = address - extent.base;
    // An area covers count * stride bytes; W without "512 DW" runs from 0x2200 to 0x23FF.
    if (offset < 0 || offset >= extent.count * extent.stride) return std::nullopt;
    const QString name = operandAreaWord(area) + u' ' + QString::number(offset / extent.stride);
    if (extent.stride == 1) return name;
    // Words are low byte first, so an even offset is the low byte; 0x2219 is "W 12 high byte".
    return name + (offset % 2 == 0 ? QStringLiteral(" low byte") : QStringLiteral(" high byte"));
}

} // namespace

std::optional<QString> addressName(int address, bool dw512) {
    if (auto name = lcdName(address)) return name;
    // W before ST: without "512 DW" they are the same words. D is never named.
    for (const OperandArea area : {OperandArea::I, OperandArea::O, OperandArea::T, OperandArea::F,
                                   OperandArea::W, OperandArea::ST, OperandArea::LP})
        if (auto name = nameIn(area, address, dw512)) return name;
    return std::nullopt;
}

} // namespace engine
