#pragma once

#include <QString>
#include <cstdint>

struct Console;

namespace monitor {

// Lines on one listing page, and the highest first line of a page whose last
// line number still fits in 16 bits.
constexpr int pageLines = 20;
constexpr std::int16_t lastPageStart = 32767 - (pageLines - 1);

// The listing source of a program: the program folder, the name, ".stl".
QString listingPath(const QString& programName);

// A listing row: the line number (a space before it unless negative), " -"
// and the line as read.
QString listingRow(int lineNumber, const QString& line);

// Shows the page that starts at listingStart in List7 and sets the monitor's
// slots from its lines.
void refreshListing(Console& c);
// The same for any first line; the keys keep listingStart within 16 bits.
void showPage(Console& c, int start);

// F1 to F6 (key codes 112 to 117) released on the main window.
void listingKey(Console& c, int keyCode);

} // namespace monitor
