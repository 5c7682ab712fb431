// Where O-PANEL, PLC CONFIGURATION and TREND first appear, on fake screens.
#include "tests/support/ProgramRigs.h"
#include "windows/Beside.h"

#include <QApplication>
#include <gtest/gtest.h>
#include <limits>

using windows::placeBeside;

QT_BEGIN_NAMESPACE
inline void PrintTo(const QRect& r, std::ostream* os) {
    *os << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
}
QT_END_NAMESPACE

namespace {
// The main window with its frame (a title bar 29 px high) at the screen's top
// left, and the parts of it no window may cover: the LCD box with the values
// and the listing, the command row, the status line.
const QRect mainWindow(0, 0, 899, 533);
const QRect subject(369, 69, 513, 364);
const QRect commandRow(33, 461, 841, 33);
const QRect statusLine(9, 511, 881, 17);
const QList<QRect> keep{subject, commandRow, statusLine};
const QSize panel(512, 200);
const QSize config(683, 429);
// TREND's frame: as it opens, the least that shows it all, the least it can be.
const QSize trend(762, 590);
const QSize trendLeast(562, 550);
const QSize trendFloor(422, 350);

QRect placeFixed(const QSize& size, const QRect& screen, const QList<QRect>& placed = {}) {
    return placeBeside(mainWindow, keep, size, size, size, screen, placed);
}

qint64 hidden(const QRect& r, const QList<QRect>& of = keep) {
    qint64 area = 0;
    for (const QRect& part : of) {
        const QRect both = r.intersected(part);
        area += both.isEmpty() ? 0 : qint64{both.width()} * both.height();
    }
    return area;
}

// The least a window of this size hides anywhere on the screen, tried at every
// row and every third column.
qint64 leastHidden(const QRect& screen, const QSize& size, const QList<QRect>& of = keep) {
    qint64 fewest = std::numeric_limits<qint64>::max();
    for (int y = screen.top(); y + size.height() <= screen.bottom() + 1; ++y)
        for (int x = screen.left(); x + size.width() <= screen.right() + 1; x += 3)
            fewest = std::min(fewest, hidden(QRect(QPoint(x, y), size), of));
    return fewest;
}

} // namespace

TEST(Beside, ASecondaryWindowGoesRightOfTheMainWindowElseBelowItNeverOverItsWork) {
    const struct {
        const char* what;
        QRect screen;
        QSize size;
        QList<QRect> placed;
        QPoint at;
    } cases[] = {
        {"room on the right", {0, 0, 1920, 1080}, panel, {}, {907, 0}},
        {"no room right: below", {0, 0, 1280, 1024}, panel, {}, {0, 541}},
        {"1366x768: below", {0, 0, 1366, 768}, panel, {}, {0, 541}},
        {"the second one below the first on the right",
         {0, 0, 1920, 1080},
         config,
         {QRect(907, 0, 512, 200)},
         {907, 208}},
        {"the second one below the first below",
         {0, 0, 1280, 1200},
         config,
         {QRect(0, 541, 512, 200)},
         {0, 749}},
    };
    for (const auto& c : cases) {
        const QRect r = placeFixed(c.size, c.screen, c.placed);
        EXPECT_EQ(r, QRect(c.at, c.size)) << c.what;
        EXPECT_TRUE(c.screen.contains(r)) << c.what;
        EXPECT_EQ(hidden(r), 0) << c.what;
    }
}

// Room nowhere: the least of the main window's work is hidden, nothing where
// the screen has a free spot (over the transfer controls, left of the listing).
TEST(Beside, OnAScreenWithRoomNowhereTheWindowHidesTheLeastOfTheMainWindowsWork) {
    const struct {
        const char* what;
        QRect screen;
        QSize size;
    } cases[] = {
        {"a free spot", {0, 0, 1024, 768}, QSize(300, 150)},
        {"PLC CONFIGURATION on 1366x768", {0, 0, 1366, 768}, config},
        {"a screen smaller than the main window", {0, 0, 800, 600}, config},
    };
    for (const auto& c : cases) {
        const QRect r = placeFixed(c.size, c.screen);
        EXPECT_EQ(r.size(), c.size) << c.what;
        EXPECT_TRUE(c.screen.contains(r)) << c.what;
        // Places are tried 8 px apart: no more than a strip that wide hidden needlessly.
        EXPECT_LE(hidden(r), leastHidden(c.screen, c.size) + c.size.height() * 8) << c.what;
    }
    EXPECT_EQ(hidden(placeFixed(QSize(300, 150), {0, 0, 1024, 768})), 0);
}

// TREND can be made smaller: right of the main window narrowed down to the least
// that shows it all, else below whole; where neither has room for that, shrunk to
// the room on the right (its plot squeezes) rather than over the main window.
TEST(Beside, TrendIsMadeSmallerToTheRoomThereIsRatherThanCoverTheMainWindowsWork) {
    const struct {
        const char* what;
        QRect screen;
        QList<QRect> placed;
        QRect at;
    } cases[] = {
        {"1920x1080: room for all of it", {0, 0, 1920, 1080}, {}, {907, 0, 762, 590}},
        {"room for less: narrowed", {0, 0, 1500, 900}, {}, {907, 0, 593, 590}},
        {"just its least", {0, 0, 1469, 900}, {}, {907, 0, 562, 590}},
        {"less than its least: below, whole", {0, 0, 1280, 1200}, {}, {0, 541, 762, 590}},
        {"1400x1000: squeezed on the right", {0, 0, 1400, 1000}, {}, {907, 0, 493, 590}},
        {"1366x768: squeezed on the right", {0, 0, 1366, 768}, {}, {907, 0, 459, 590}},
        {"1366x740 left by a panel: shorter too", {0, 28, 1366, 740}, {}, {907, 28, 459, 590}},
        {"below O-PANEL on the right",
         {0, 0, 1700, 1200},
         {QRect(907, 0, 512, 200)},
         {907, 208, 762, 590}},
    };
    for (const auto& c : cases) {
        const QRect r =
            placeBeside(mainWindow, keep, trend, trendLeast, trendFloor, c.screen, c.placed);
        EXPECT_EQ(r, c.at) << c.what;
        EXPECT_TRUE(c.screen.contains(r)) << c.what;
        EXPECT_EQ(hidden(r), 0) << c.what;
    }
    const QRect noRoom =
        placeBeside(mainWindow, keep, trend, trendLeast, trendFloor, {0, 0, 1024, 768});
    EXPECT_EQ(noRoom.size(), trendFloor) << "room nowhere: at its least";
    EXPECT_LE(hidden(noRoom), leastHidden({0, 0, 1024, 768}, trendFloor) + trendFloor.height() * 8);
}

// The main window says which of its parts are kept clear: a window placed on
// any of these screens covers none of its commands, its status line, its LCD
// box or its listing.
TEST(Beside, TheMainWindowsCommandsStatusLineLcdBoxAndListingAreKeptClear) {
    FakeProgram f;
    f.load();
    f.w.move(0, 0);
    f.w.show();
    QApplication::processEvents();
    const QRect main = f.w.frameGeometry();
    QList<QRect> parts;
    for (const char* name : {"Command1", "Command2", "Command3", "Command4", "Command5", "Command6",
                             "Command7", "Command8", "Command10", "Command11", "Command12",
                             "StatusLine", "RunState", "Text5", "List9", "List7"}) {
        const auto* part = f.w.findChild<QWidget*>(QLatin1String(name));
        ASSERT_NE(part, nullptr) << name;
        parts << QRect(part->mapToGlobal(QPoint(0, 0)), part->size());
    }
    const struct {
        const char* what;
        QSize size, least, floor;
    } windows[] = {
        {"TREND", trend, trendLeast, trendFloor},
        {"O-PANEL", panel, panel, panel},
        {"PLC CONFIGURATION", config, config, config},
    };
    for (const QRect screen :
         {QRect(0, 0, 1366, 768), QRect(0, 0, 1400, 1000), QRect(0, 0, 1920, 1080)})
        for (const auto& w : windows) {
            // PLC CONFIGURATION can't be made smaller; 1366x768 has no room for it.
            if (w.size == config && screen.height() == 768) continue;
            const QRect r = placeBeside(main, f.w.keptClear(), w.size, w.least, w.floor, screen);
            for (const QRect& part : parts)
                EXPECT_FALSE(r.intersects(part))
                    << w.what << " on " << screen.width() << "x" << screen.height();
        }
    // Where no room is free, what a window hides is measured on these.
    const QList<QRect> kept = f.w.keptClear();
    for (const QRect& part : parts)
        EXPECT_TRUE(std::any_of(kept.begin(), kept.end(), [&](const QRect& k) {
            return k.contains(part);
        })) << ::testing::PrintToString(part);
}
