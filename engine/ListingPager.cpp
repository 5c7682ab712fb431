/*
 * Finds a program's .stl listing, reads one page of up to pageLines lines from a given start, and
 * turns each line into a numbered row while classifying it into the monitor's slots. ListingPager
 * keeps the page start within 16-bit line numbers and raises its reading flag only for the length
 * of a read.
 */
#include "engine/ListingPager.h"

#include "engine/MonitorSlots.h"
#include "engine/StlLine.h"
#include "platform/Files.h"
#include "platform/Places.h"

#include <algorithm>

namespace engine {

QString listingPath(const QString& programName) {
    return platform::programFolder() + programName + QStringLiteral(".stl");
}

QString listingRow(int lineNumber, const QString& line) {
    QString row;
    row.reserve(line.size() + 10);
    // Non-negative numbers get a leading space so they line up with negative ones: 5 and "X" give
    // " 5 -X", and -3 gives "-3 -X".
    if (lineNumber >= 0) row += QLatin1Char(' ');
    row += QString::number(lineNumber);
    row += QLatin1String(" -");
    row += line;
    return row;
}

std::optional<int> typedLineNumber(const QString& text) {
    bool ok = false;
    const int line = text.trimmed().toInt(&ok);
    if (!ok || line < -32768 || line > lastPageStart) return std::nullopt;
    return line;
}

void ListingPager::moveBy(int lines) {
    const int moved = first + lines;
    // Worked numbers: from 32740, +20 gives 32760, capped to 32748; from 5, -20 gives 0. Moving
    // back from a negative start such as -100 also lands on 0, because the floor is 0.
    const int bounded = lines < 0 ? std::max(moved, 0) : std::min(moved, int{lastPageStart});
    first = static_cast<std::int16_t>(bounded);
}

std::optional<QStringList> readListingPage(platform::Files& files, const QString& programName,
                                           int start, MonitorSlots& pageSlots, bool dw512,
                                           platform::FileProblem* problem) {
    return readListingFile(files, listingPath(programName), start, pageSlots, dw512, problem);
}

std::optional<QStringList> readListingFile(platform::Files& files, const QString& path, int start,
                                           MonitorSlots& pageSlots, bool dw512,
                                           platform::FileProblem* problem) {
    const platform::TextFile opened = files.openText(path);
    if (problem) *problem = opened.problem;
    if (!opened.lines) return std::nullopt;
    platform::LineReader* file = opened.lines.get();
    QStringList rows;
    // A negative start skips nothing and numbers the file's first line with start. A start past
    // the end returns before clearKinds, so the slots keep the previous page's kinds.
    for (int skipped = 0; skipped < start; ++skipped) {
        if (file->atEnd()) return rows;
        file->skipLine();
    }
    pageSlots.clearKinds();
    for (int k = 0; k < pageLines && !file->atEnd(); ++k) {
        const QString line = file->readLine();
        classifyLine(line, k, pageSlots, dw512);
        rows << listingRow(start + k, line);
    }
    return rows;
}

std::optional<QStringList> ListingPager::readPage(platform::Files& files,
                                                  const QString& programName,
                                                  MonitorSlots& pageSlots, bool dw512,
                                                  platform::FileProblem* problem) {
    // The flag is raised only around the read, so fileOpen() is true only while the listing is
    // being read.
    reading = true;
    auto rows = readListingPage(files, programName, first, pageSlots, dw512, problem);
    reading = false;
    return rows;
}

} // namespace engine
