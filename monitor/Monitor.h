#pragma once

#include <QString>
#include <cstdint>

struct Console;

namespace monitor {

// The live monitor loop: polls the listing's slots ("PLC") or one LCD screen
// once per cycle, yielding to the window system once at the top of each cycle,
// until the monitor is stopped, the link gives up or the window unloads.
void runMonitor(Console& c);

// Word and double-word rows: decimal, or "H" and upper-case hexadecimal.
QString formatWord(std::int16_t value, bool hex);
QString formatDoubleWord(std::int32_t value, bool hex);

// First address of the LCD screens 1 to 4.
constexpr int lcdScreenAddress[4] = {0x3B70, 0x3B90, 0x3BB0, 0x3BD0};

} // namespace monitor
