// Where O-PANEL and PLC CONFIGURATION first appear, on fake screens.
#include "windows/Beside.h"

#include <gtest/gtest.h>

using windows::placeBeside;
using windows::placeBesideNarrowing;

namespace {
// The main window with its frame at the screen's top left, and the LCD box,
// values and listing within it.
const QRect mainWindow(0, 0, 897, 512);
const QRect subject(368, 70, 514, 364);
const QSize panel(512, 200);
const QSize config(683, 429);
} // namespace

TEST(Beside, ASecondaryWindowGoesRightOfTheMainWindowElseBelowItNeverOverTheListing) {
    const struct {
        const char* what;
        QRect screen;
        QSize size;
        QList<QRect> placed;
        QPoint at;
    } cases[] = {
        {"room on the right", {0, 0, 1920, 1080}, panel, {}, {905, 0}},
        {"no room right: below", {0, 0, 1280, 1024}, panel, {}, {0, 520}},
        {"the second one below the first on the right",
         {0, 0, 1920, 1080},
         config,
         {QRect(905, 0, 512, 200)},
         {905, 208}},
        {"the second one below the first below",
         {0, 0, 1280, 1200},
         config,
         {QRect(0, 520, 512, 200)},
         {0, 728}},
    };
    for (const auto& c : cases) {
        const QPoint at = placeBeside(mainWindow, subject, c.size, c.screen, c.placed);
        EXPECT_EQ(at, c.at) << c.what;
        const QRect r(at, c.size);
        EXPECT_TRUE(c.screen.contains(r)) << c.what;
        EXPECT_FALSE(r.intersects(subject)) << c.what;
    }
}

TEST(Beside, OnAScreenWithRoomNowhereTheWindowStaysOnTheScreenAndOffTheListingWhereItCan) {
    // Only the space left of the listing, over the transfer controls, is free.
    const QRect screen(0, 0, 900, 520);
    const QSize small(300, 150);
    const QPoint at = placeBeside(mainWindow, subject, small, screen);
    const QRect r(at, small);
    EXPECT_TRUE(screen.contains(r));
    EXPECT_FALSE(r.intersects(subject));
}

// TREND can be made smaller: it goes right of the main window, narrowed to the
// room there, as long as its minimum fits; only then below.
TEST(Beside, AResizableWindowIsNarrowedToTheRoomOnTheRightBeforeGoingBelow) {
    const QSize trend(722, 512);
    const QSize least(482, 352);
    const struct {
        const char* what;
        QRect screen;
        QList<QRect> placed;
        QRect at;
    } cases[] = {
        {"room for all of it", {0, 0, 1920, 1080}, {}, {905, 0, 722, 512}},
        {"room for less: narrowed", {0, 0, 1440, 900}, {}, {905, 0, 535, 512}},
        {"just its minimum", {0, 0, 1387, 900}, {}, {905, 0, 482, 512}},
        {"less than its minimum: below, whole", {0, 0, 1280, 1100}, {}, {0, 520, 722, 512}},
        {"below O-PANEL on the right",
         {0, 0, 1600, 1200},
         {QRect(905, 0, 512, 200)},
         {905, 208, 695, 512}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(placeBesideNarrowing(mainWindow, subject, trend, least, c.screen, c.placed), c.at)
            << c.what;
    EXPECT_EQ(placeBesideNarrowing(mainWindow, subject, panel, panel, {0, 0, 1280, 1024}),
              QRect(QPoint(0, 520), panel))
        << "a window of fixed size keeps it";
}
