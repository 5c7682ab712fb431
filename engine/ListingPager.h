#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

namespace platform {
class Files;
enum class FileProblem;
} // namespace platform

namespace engine {

struct MonitorSlots;

// Lines on one listing page, and the highest first line of a page whose last
// line number still fits in 16 bits.
constexpr int pageLines = 20;
constexpr std::int16_t lastPageStart = 32767 - (pageLines - 1);

// The listing source of a program: the program folder, the name, ".stl".
QString listingPath(const QString& programName);

// A listing row: the line number (a space before it unless negative), " -"
// and the line as read.
QString listingRow(int lineNumber, const QString& line);

// A whole number from -32768 to lastPageStart, as typed for F6; nullopt otherwise.
std::optional<int> typedLineNumber(const QString& text);

// The rows of the page that starts at line `start` of the named program's
// listing, with the monitor's slots set from its lines ("512 DW" moves "ST" and
// "LP"). Past the end of the file: no rows, and the slots stay. nullopt when the
// listing can't be opened (why in problem, when given): the slots stay too.
std::optional<QStringList> readListingPage(platform::Files& files, const QString& programName,
                                           int start, MonitorSlots& pageSlots, bool dw512,
                                           platform::FileProblem* problem = nullptr);
// The same for a listing given by its path.
std::optional<QStringList> readListingFile(platform::Files& files, const QString& path, int start,
                                           MonitorSlots& pageSlots, bool dw512,
                                           platform::FileProblem* problem = nullptr);

// Which page of the listing is on show, and reading it.
class ListingPager {
  public:
    std::int16_t start() const { return first; }
    // Back: not below line 0. Forward: not so far that the page's last line
    // number leaves 16 bits; a negative start (typed with F6) moves up from there.
    void moveBy(int lines);
    void jumpTo(int line) { first = static_cast<std::int16_t>(line); }

    // The rows of the page at start() of the named program's listing, with the
    // monitor's slots set from its lines ("512 DW" moves "ST" and "LP"). Past the
    // end of the file: no rows, and the pageSlots stay. nullopt when the listing can't
    // be opened: the pageSlots stay too.
    std::optional<QStringList> readPage(platform::Files& files, const QString& programName,
                                        MonitorSlots& pageSlots, bool dw512,
                                        platform::FileProblem* problem = nullptr);

    // True only while a page is being read; closing the program closes it.
    bool fileOpen() const { return reading; }
    void close() { reading = false; }

  private:
    std::int16_t first = 0;
    bool reading = false;
};

} // namespace engine
