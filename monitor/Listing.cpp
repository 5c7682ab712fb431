#include "monitor/Listing.h"

#include "console/Console.h"
#include "console/ProgramName.h"
#include "console/ProgramState.h"
#include "console/Tamsel.h"
#include "monitor/StlLine.h"
#include "platform/Dialogs.h"
#include "platform/Files.h"
#include "platform/Places.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <algorithm>

namespace monitor {

namespace {

constexpr int keyF1 = 112;
constexpr int keyF2 = 113;
constexpr int keyF3 = 114;
constexpr int keyF4 = 115;
constexpr int keyF5 = 116;
constexpr int keyF6 = 117;

// Back: not below line 0. Forward: not so far that the page's last line
// number leaves 16 bits; a negative start (typed with F6) moves up from there.
void moveStart(ProgramState& state, int delta) {
    const int moved = state.listingStart + delta;
    const int bounded = delta < 0 ? std::max(moved, 0) : std::min(moved, int{lastPageStart});
    state.listingStart = static_cast<std::int16_t>(bounded);
}

// F6: the whole number typed in "Line No", negative ones included.
void jumpToTypedLine(Console& c) {
    bool ok = false;
    const int line = c.window.Text2->text().trimmed().toInt(&ok);
    if (!ok || line < -32768 || line > lastPageStart) {
        c.dialogs.message(
            QStringLiteral(
                "Type a line number from -32768 to %1 in the Line No box, then press F6.")
                .arg(lastPageStart));
        return;
    }
    c.state.listingStart = static_cast<std::int16_t>(line);
    refreshListing(c);
}

} // namespace

QString listingPath(const QString& programName) {
    return platform::programFolder() + programName + QStringLiteral(".stl");
}

QString listingRow(int lineNumber, const QString& line) {
    QString row;
    row.reserve(line.size() + 10);
    if (lineNumber >= 0) row += QLatin1Char(' ');
    row += QString::number(lineNumber);
    row += QLatin1String(" -");
    row += line;
    return row;
}

void refreshListing(Console& c) {
    showPage(c, c.state.listingStart);
}

void showPage(Console& c, int start) {
    const QString path = listingPath(c.state.programName);
    const auto file = c.files.openText(path);
    if (!file) {
        // The page on show and the monitor's slots stay as they were.
        c.dialogs.message(QStringLiteral("The listing file %1 could not be opened.").arg(path));
        return;
    }
    c.state.listingFileOpen = true;
    c.window.List7->clear();
    for (int skipped = 0; skipped < start; ++skipped) {
        if (file->atEnd()) {
            // Past the end: an empty page, and the monitor keeps the old slots.
            c.state.listingFileOpen = false;
            return;
        }
        file->skipLine();
    }
    auto& table = c.state.monitorSlots;
    table.clearKinds();
    const bool dw512 = c.window.Check1->isChecked();
    QStringList rows;
    for (int k = 0; k < pageLines && !file->atEnd(); ++k) {
        const QString line = file->readLine();
        classifyLine(line, k, table, dw512);
        rows << listingRow(start + k, line);
    }
    c.window.List7->addItems(rows);
    c.window.List7->doItemsLayout(); // painted as it is, even at a monitor yield
    c.state.listingFileOpen = false;
}

void listingKey(Console& c, int keyCode) {
    switch (keyCode) {
    case keyF1:
        moveStart(c.state, -1);
        return refreshListing(c);
    case keyF2:
        moveStart(c.state, 1);
        return refreshListing(c);
    case keyF3:
        moveStart(c.state, -pageLines);
        return refreshListing(c);
    case keyF4:
        moveStart(c.state, pageLines);
        return refreshListing(c);
    case keyF5:
        return askProgramName(c);
    case keyF6:
        return jumpToTypedLine(c);
    default:
        return;
    }
}

} // namespace monitor
