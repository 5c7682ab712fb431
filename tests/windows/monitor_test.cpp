/*
 * Tests the main window's monitor loop against MonitorRig's in-memory controller and port. Each
 * test loads a listing page and clicks MONITOR. AtYields probes then act at the yields between
 * cycles: they read the value list, the LCD box, the status line and the list geometry, or they
 * press keys, toggle the base and stop the loop. The assertions after each start click rely on the
 * loop having ended by then. The rig records every frame sent, so the tests check both what the
 * window shows and which addresses were read, in what order, and with which command and argument.
 * Link failures come from wrapping rig.port.answer, from rig.silent, or from unplugging the port
 * in the sleeper hook.
 */
#include "platform/Places.h"
#include "tests/windows/MonitorRig.h"
#include "windows/LcdBox.h"
#include "windows/Placing.h"

#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

using windows::twips;

namespace {

// One MonitorRig per test; the helpers find controls by object name: List9 holds the values, Text5
// the LCD screen and Command6 the MONITOR/STOP-M button, as the assertions show.
struct Monitor : ::testing::Test {
    MonitorRig rig;

    // Shows a listing page of these lines, as F1 does at line 0.
    void page(const QStringList& lines) {
        // The file is keyed by the program folder plus the name set below with .stl added, so the
        // window's program name must match the file name.
        const QString path = platform::programFolder() + QStringLiteral("m.stl");
        rig.files.texts[path] = lines;
        rig.window().setProgramName(QStringLiteral("m"));
        rig.key(112);
    }
    QStringList values() {
        QStringList out;
        // Empty while stopped or in an LCD mode; in these tests a running page shows 20 rows,
        // padded with "-" past the listing.
        for (int i = 0; i < control<QListWidget>(rig.window(), "List9")->count(); ++i)
            out << control<QListWidget>(rig.window(), "List9")->item(i)->text();
        return out;
    }
    QString lcd() { return windows::lcdText(control<QPlainTextEdit>(rig.window(), "Text5")); }
    void click() { rig.monitorButton(); }
    // The value rows of two monitor cycles, with `between` handled at the yield
    // that separates them.
    QStringList rowsOfTwoCycles(const std::function<void()>& between) {
        QStringList shown;
        // The first yield with values ends cycle one: its rows are kept, `between` runs, and false
        // waits for another yield. The next yield with values appends cycle two and stops, so a
        // 20-row page returns 40 strings, cycle two starting at index 20.
        AtYields probe([&] {
            if (values().isEmpty()) return false;
            if (shown.isEmpty()) {
                shown = values();
                between();
                return false;
            }
            shown << values();
            click();
            return true;
        });
        // The probe is installed before this start click so it sees every yield of the run.
        click();
        return shown;
    }

    // Starts the monitor and stops it with the button at the yield after the
    // first cycle, handing what that cycle showed to `seen` first.
    void oneCycle(const std::function<void()>& seen = {}) {
        AtYields probe([&] {
            // Callers that reuse the rig clear port.frames, so this test for the yield before the
            // first cycle still holds.
            if (rig.port.frames.empty() && values().isEmpty()) return false; // first yield
            if (seen) seen();
            // Stopping here does not cut the following cycle short, so two cycles of reads end up
            // recorded.
            click();
            return true;
        });
        click();
    }
    // The address field of each frame, with its command and argument.
    std::vector<std::array<int, 3>> reads() {
        std::vector<std::array<int, 3>> out;
        // Byte 0 is the checksum and bytes 4 and 5 hold the address, low byte first: frame 23 00
        // 01 00 00 22 00 FF FF gives command 1, argument 0 and address 0x2200.
        for (const QByteArray& f : rig.port.frames)
            out.push_back(
                {static_cast<std::uint8_t>(f.at(2)), static_cast<std::uint8_t>(f.at(3)),
                 static_cast<std::uint8_t>(f.at(4)) | static_cast<std::uint8_t>(f.at(5)) << 8});
        return out;
    }
};

} // namespace

TEST_F(Monitor, BeforeAnyListingEveryRowIsADashAndNothingIsSent) {
    QStringList shown;
    AtYields probe([&] {
        if (values().isEmpty()) return false;
        shown = values();
        click();
        return true;
    });
    click();
    // Twenty dashes mean there was no listing line to poll, and the empty wire shows the cycle
    // wrote no frame.
    EXPECT_EQ(shown, QStringList(20, QStringLiteral("-")));
    EXPECT_TRUE(rig.port.wire.isEmpty());
}

TEST_F(Monitor, APlcCycleReadsEachSlotByKindAndShowsItsValue) {
    auto& m = rig.memory;
    // LDW n is the word at 0x2200 + 2n, low byte first, so LDW 1 reads 0x2202 and 0x2203. LDW32 2
    // reads four bytes from 0x2204: 00 00 01 00 gives 0x10000.
    m[0x2200] = 0xFF, m[0x2201] = 0xFF;                   // LDW 0: -1
    m[0x2202] = 0x34, m[0x2203] = 0x12;                   // LDW 1: 4660
    m[0x2204] = 0x00, m[0x2205] = 0x00, m[0x2206] = 0x01; // LDW32 2: 65536
    // DA w b names bit b of word w. Word 10 lies at 0x2200 + 20 = 0x2214, so bit 8 is in 0x2215
    // and bit 7 in 0x2214, and only that byte is read.
    m[0x2215] = 0x01;                                     // DA 10 8: bit 0 of the high byte
    m[0x2214] = 0x80;                                     // DA 10 7: bit 7 of the low byte
    m[0x2005] = 0xFE;                                     // A I 5: bit 0 clear
    m[0x20C0] = 0x01;                                     // = F 0
    page({QStringLiteral("LDW 0"), QStringLiteral("LDW 1"), QStringLiteral("LDW32 2"),
          QStringLiteral("DA 10 8"), QStringLiteral("DA 10 7"), QStringLiteral("A I 5"),
          QStringLiteral("= F 0"), QStringLiteral("NOP")});

    QStringList shown;
    QString buttonWhileRunning;
    oneCycle([&] {
        shown = values();
        buttonWhileRunning = control<QPushButton>(rig.window(), "Command6")->text();
    });
    EXPECT_EQ(buttonWhileRunning, QStringLiteral("STOP-M"));
    // NOP has no operand and shows "-", as do the twelve rows past the eight listing lines.
    QStringList expected = {"-1", "4660", "65536", "1", "1", "0", "1"};
    while (expected.size() < 20)
        expected << QStringLiteral("-");
    EXPECT_EQ(shown, expected);

    using R = std::array<int, 3>;
    // Twelve reads per cycle, all command 1 with argument 0: two per LDW, four for LDW32, one per
    // bit operand and none for NOP.
    const std::vector<R> cycle = {{1, 0, 0x2200}, {1, 0, 0x2201}, {1, 0, 0x2202}, {1, 0, 0x2203},
                                  {1, 0, 0x2204}, {1, 0, 0x2205}, {1, 0, 0x2206}, {1, 0, 0x2207},
                                  {1, 0, 0x2215}, {1, 0, 0x2214}, {1, 0, 0x2005}, {1, 0, 0x20C0}};
    // STOP-M at the yield lets the cycle after it run to its end.
    std::vector<R> both = cycle;
    both.insert(both.end(), cycle.begin(), cycle.end());
    EXPECT_EQ(reads(), both);
    // Reads are one-write frames: checksum over command, argument and address.
    ASSERT_GE(rig.port.writes.size(), 2u);
    // 01 + 00 + 00 + 22 = 23, and the next address gives 01 + 00 + 01 + 22 = 24.
    EXPECT_EQ(rig.port.writes.front(), hex("23 00 01 00 00 22 00 FF FF"));
    EXPECT_EQ(rig.port.writes.at(1), hex("24 00 01 00 01 22 00 FF FF"));
    EXPECT_EQ(values(), QStringList()) << "stopping with the button empties the values";
    EXPECT_EQ(control<QPushButton>(rig.window(), "Command6")->text(), QStringLiteral("MONITOR"));
    EXPECT_FALSE(rig.program.monitor.running);
}

TEST_F(Monitor, HexadecimalDisplayChangesOnlyWordAndDoubleWordRows) {
    auto& m = rig.memory;
    m[0x2200] = 0xFF, m[0x2201] = 0xFF;
    m[0x2202] = 0x34, m[0x2203] = 0x12;
    m[0x2206] = 0x01;
    m[0x2208] = 0x00; // LDW 4: zero
    m[0x2005] = 0x01;
    m[0x220B] = 0x80; // DA 5 15
    page({QStringLiteral("LDW 0"), QStringLiteral("LDW 1"), QStringLiteral("TDW32 2"),
          QStringLiteral("LDW 4"), QStringLiteral("A I 5"), QStringLiteral("DA 5 15")});
    // The base is toggled before the first cycle, so that cycle already shows hexadecimal.
    rig.releaseOverValues();

    QStringList shown;
    oneCycle([&] { shown = values(); });
    // Word rows get an H prefix with no leading zeros, so zero is H0 and 0x10000 is H10000. The
    // input bit A I 5 and DA 5 15, bit 7 of 0x220B, stay 1.
    EXPECT_EQ(shown.mid(0, 7), (QStringList{"HFFFF", "H1234", "H10000", "H0", "1", "1", "-"}));

    rig.releaseOverValues();
    // A second release toggles back to decimal.
    EXPECT_FALSE(rig.program.monitor.hexDisplay);
}

TEST_F(Monitor, ANegativeDoubleWordShowsAllEightHexDigits) {
    rig.memory[0x2200] = 0xFE;
    // FE FF FF FF read low byte first is 0xFFFFFFFE, which is -2 as a signed double word. Hex
    // shows it unsigned with eight digits, just as the 16-bit -1 showed HFFFF.
    rig.memory[0x2201] = rig.memory[0x2202] = rig.memory[0x2203] = 0xFF;
    page({QStringLiteral("LDW32 0"), QStringLiteral("LDW32 0")});
    // The toggle is seen by the next cycle.
    const QStringList shown = rowsOfTwoCycles([&] { rig.releaseOverValues(); });
    // Twenty rows per cycle, so index 20 is the first row of the cycle run after the toggle.
    ASSERT_EQ(shown.size(), 40);
    EXPECT_EQ(shown.at(0), QStringLiteral("-2"));
    EXPECT_EQ(shown.at(20), QStringLiteral("HFFFFFFFE"));
}

TEST_F(Monitor, AnLcdCycleCarriesThePanelKeyInEveryReadUntilItIsReleased) {
    // The screen bytes run A to Z and wrap, so the second row starts at Q and continues A to F
    // after Z at index 25.
    for (int i = 0; i < 32; ++i)
        rig.memory[static_cast<size_t>(0x3B90 + i)] = 'A' + i % 26;
    control<QRadioButton>(rig.window(), "Option7")->setChecked(true);
    rig.program.panelKey.press(0); // key "1", code 0x10
    page({QStringLiteral("LDW 0")});

    QString first, shownText;
    AtYields probe([&] {
        if (lcd().isEmpty()) return false;
        if (first.isEmpty()) {
            first = lcd();
            shownText = control<QPlainTextEdit>(rig.window(), "Text5")->toPlainText();
            EXPECT_TRUE(values().isEmpty()) << "no values in an LCD mode";
            rig.program.panelKey.release(); // released between two cycles
            return false;
        }
        click();
        return true;
    });
    click();

    EXPECT_EQ(first, QStringLiteral("ABCDEFGHIJKLMNOP\r\nQRSTUVWXYZABCDEF"));
    // lcdText keeps \r\n between the two 16-character rows, while the widget's plain text holds
    // only \n.
    EXPECT_EQ(shownText, QStringLiteral("ABCDEFGHIJKLMNOP\nQRSTUVWXYZABCDEF"));
    // Two cycles, and the one after the stop, which runs to its end.
    const auto r = reads();
    // Three cycles of 32 one-byte reads, each with command 8. The key code 0x10 rides as the
    // argument only in the first cycle, and is 0 once the key is released.
    ASSERT_EQ(r.size(), 96u);
    for (int i = 0; i < 96; ++i) {
        EXPECT_EQ(r[static_cast<size_t>(i)][0], 8);
        EXPECT_EQ(r[static_cast<size_t>(i)][1], i < 32 ? 0x10 : 0) << i;
        EXPECT_EQ(r[static_cast<size_t>(i)][2], 0x3B90 + i % 32);
    }
    // Screen 2's first character with key "1" held: 08 + 10 + 90 + 3B = E3.
    EXPECT_EQ(rig.port.frames.front(), hex("E3 00 08 10 90 3B 00 FF FF"));
    EXPECT_EQ(lcd(), QString()) << "stopping with the button empties the screen";
}

TEST_F(Monitor, WhenTheLinkGivesUpTheRowsSoFarStayAndTheMonitorStops) {
    rig.memory[0x2202] = 7;
    page({QStringLiteral("A I 0"), QStringLiteral("LDW 1"), QStringLiteral("LDW 2"),
          QStringLiteral("LDW 3")});
    int answered = 0;
    rig.port.answer = [&, inner = rig.port.answer](const QByteArray& frame) {
        return ++answered <= 4 ? inner(frame) : QByteArray(); // silent after 1.5 words
    };
    click();

    // A I 0 takes one answer and LDW 1 takes two, so the fourth answer is LDW 2's first byte. That
    // half-read word gives no row.
    EXPECT_EQ(values(), (QStringList{"0", "7"}));
    EXPECT_FALSE(rig.program.monitor.running);
    EXPECT_EQ(control<QPushButton>(rig.window(), "Command6")->text(), QStringLiteral("MONITOR"));
    // The failure shows a single dialog and ends the loop.
    EXPECT_EQ(rig.dialogs.count(QStringLiteral("No Comunication")), 1);
}

TEST_F(Monitor, RowsLeftByALinkThatGaveUpAreGreyUntilACycleBringsFreshOnes) {
    rig.memory[0x2202] = 7;
    page({QStringLiteral("A I 0"), QStringLiteral("LDW 1"), QStringLiteral("LDW 2")});
    int answered = 0;
    rig.port.answer = [&, inner = rig.port.answer](const QByteArray& frame) {
        return ++answered <= 4 ? inner(frame) : QByteArray(); // silent after 1.5 words
    };
    auto* list = control<QListWidget>(rig.window(), "List9");
    // Rows left by a failure use the palette's disabled text colour. Fresh rows have no foreground
    // brush, which the lambda below maps to an invalid QColor.
    const QColor grey = list->palette().color(QPalette::Disabled, QPalette::Text);
    auto colours = [&] {
        QList<QColor> out;
        for (int i = 0; i < list->count(); ++i) {
            const QBrush brush = list->item(i)->foreground();
            out << (brush.style() == Qt::NoBrush ? QColor() : brush.color());
        }
        return out;
    };
    click();
    ASSERT_EQ(values(), (QStringList{"0", "7"}));
    EXPECT_EQ(colours(), (QList<QColor>{grey, grey}));

    // Far below zero, so the wrapper keeps answering for the rest of the test.
    answered = -1000;
    QList<QColor> atStart;
    QList<QColor> fresh;
    AtYields probe([&] {
        if (atStart.isEmpty()) { // the yield before the first cycle
            atStart = colours();
            return false;
        }
        fresh = colours();
        click();
        return true;
    });
    click();
    // The grey rows persist into the new run until its first cycle replaces them.
    EXPECT_EQ(atStart, (QList<QColor>{grey, grey}));
    EXPECT_EQ(fresh, QList<QColor>(20, QColor())) << "drawn as any value is";
}

// MONITOR again after a lost link: the status line says so no longer once a
// whole cycle (a page of values, an LCD screen) is in, and not before.
TEST_F(Monitor, AfterALostLinkTheStatusLineSaysTheControllerAnswersAgainAtTheFirstWholeCycle) {
    page({QStringLiteral("LDW 1"), QStringLiteral("LDW 2")});
    auto status = [&] { return control<QLabel>(rig.window(), "StatusLine")->text(); };
    // Option4 and Option6 cover a page of values and an LCD screen; both run on the same rig, one
    // after the other.
    for (const char* mode : {"Option4", "Option6"}) {
        SCOPED_TRACE(mode);
        control<QRadioButton>(rig.window(), mode)->setChecked(true);
        // While silent, the start click ends with the lost-link text on the status line.
        rig.silent = true;
        click();
        ASSERT_TRUE(status().endsWith(QStringLiteral("No Comunication (MONITOR)")))
            << status().toStdString();
        rig.silent = false;
        QStringList seen;
        AtYields probe([&] {
            seen << status();
            // The three yields are the one before the first cycle and the two after whole cycles.
            if (seen.size() < 3) return false;
            click();
            return true;
        });
        click();
        ASSERT_EQ(seen.size(), 3);
        EXPECT_TRUE(seen[0].endsWith(QStringLiteral("No Comunication (MONITOR)")))
            << "no cycle yet";
        for (const QString& line : seen.mid(1))
            EXPECT_TRUE(line.endsWith(QStringLiteral("MONITOR: the controller answers again")))
                << line.toStdString();
    }
    // A run that never lost its link leaves the line as it was.
    const QString before = status();
    // Stops at the first yield, before any cycle completes. This run never lost its link, so the
    // line must keep the text the previous run left.
    AtYields stop([&] {
        click();
        return true;
    });
    click();
    EXPECT_EQ(status(), before);
}

TEST_F(Monitor, AnLcdScreenKeepsItsFirstRowWhenTheLinkGivesUpInTheSecond) {
    for (int i = 0; i < 16; ++i)
        rig.memory[static_cast<size_t>(0x3B70 + i)] = '0' + i % 10;
    control<QRadioButton>(rig.window(), "Option6")->setChecked(true);
    int answered = 0;
    rig.port.answer = [&, inner = rig.port.answer](const QByteArray& frame) {
        // Twenty answers: sixteen fill the first row and four land in the second, which is
        // dropped. Only the first row and its \r\n remain.
        return ++answered <= 20 ? inner(frame) : QByteArray();
    };
    click();
    EXPECT_EQ(lcd(), QStringLiteral("0123456789012345\r\n"));
    EXPECT_EQ(control<QPushButton>(rig.window(), "Command6")->text(), QStringLiteral("MONITOR"));
    EXPECT_EQ(rig.dialogs.count(QStringLiteral("No Comunication")), 1);
}

TEST_F(Monitor, TheValueColumnWidensAtTheNextPlcCycleOnly) {
    const QRect list7 = control<QListWidget>(rig.window(), "List7")->geometry();
    const QRect list9 = control<QListWidget>(rig.window(), "List9")->geometry();
    // clickListing only changes the layout that the next PLC cycle applies, so nothing moves while
    // stopped.
    rig.clickListing();
    EXPECT_EQ(control<QListWidget>(rig.window(), "List7")->geometry(), list7)
        << "nothing moves while stopped";

    QRect wide7, wide9;
    oneCycle([&] {
        wide7 = control<QListWidget>(rig.window(), "List7")->geometry();
        wide9 = control<QListWidget>(rig.window(), "List9")->geometry();
    });
    // During a cycle List7 starts at 7400 twips and List9 is 1800 twips wide; their other edges
    // are unchanged.
    EXPECT_EQ(wide7, QRect(twips(7400), list7.y(), list7.width(), list7.height()));
    EXPECT_EQ(wide9, QRect(list9.x(), list9.y(), twips(1800), list9.height()));

    // A second click restores the original geometry, again only once a cycle runs.
    rig.clickListing();
    oneCycle();
    EXPECT_EQ(control<QListWidget>(rig.window(), "List7")->geometry(), list7);
    EXPECT_EQ(control<QListWidget>(rig.window(), "List9")->geometry(), list9);
}

TEST_F(Monitor, ListingKeysAtTheYieldChangeWhatTheNextCyclePolls) {
    QStringList lines;
    for (int n = 0; n < 25; ++n)
        lines << QStringLiteral("A I %1").arg(n);
    // Twenty-five lines fill a page of 20 and leave lines for F2 to scroll to.
    page(lines);
    rig.memory[0x2001] = 1;
    const QStringList shown = rowsOfTwoCycles([&] { rig.key(113); }); // F2
    ASSERT_EQ(shown.size(), 40);
    EXPECT_EQ(shown.at(1), QStringLiteral("1"));
    EXPECT_EQ(shown.at(20), QStringLiteral("1")) << "line 1 is the new page's first row";
    EXPECT_EQ(reads().at(20)[2], 0x2001);
}

TEST_F(Monitor, UnloadingDuringTheYieldEndsTheLoopQuietly) {
    page({QStringLiteral("LDW 0")});
    size_t framesBefore = 0;
    AtYields probe([&] {
        if (values().isEmpty()) return false;
        // LDW 0 costs two one-byte reads, so the first cycle sent two frames.
        framesBefore = rig.port.frames.size();
        // Closing the window closes the port. The loop must notice and end without another frame
        // or an error dialog.
        rig.window().close();
        return true;
    });
    click();
    EXPECT_EQ(framesBefore, 2u);
    EXPECT_EQ(rig.port.frames.size(), framesBefore) << "nothing sent after the port closed";
    EXPECT_TRUE(rig.dialogs.messages.isEmpty()) << rig.dialogs.messages.join(u'\n').toStdString();
    EXPECT_FALSE(rig.program.monitor.running);
    EXPECT_FALSE(rig.port.isOpen());
}

TEST_F(Monitor, StoppingAndRestartingInOneYieldLeavesOneLoopRunning) {
    page({QStringLiteral("LDW 0")});
    int stage = 0;
    AtYields probe([&] {
        if (values().isEmpty()) return false;
        if (stage++ == 0) {
            click(); // stop
            click(); // and start again: the first loop goes on, no second one under it
            return false;
        }
        click();
        return true;
    });
    click();
    EXPECT_FALSE(rig.program.monitor.running);
    EXPECT_EQ(control<QPushButton>(rig.window(), "Command6")->text(), QStringLiteral("MONITOR"));
    // The cycle before the yield it was stopped and restarted in, the one after
    // it, and the one after the last stop; a second loop would have read twice more.
    EXPECT_EQ(rig.port.frames.size(), 6u);
}

TEST_F(Monitor, AnyMouseButtonReleasedOverTheValuesTogglesTheBaseOnce) {
    rig.window().show();
    // Left and right buttons both toggle, once per release.
    QTest::mouseRelease(control<QListWidget>(rig.window(), "List9")->viewport(), Qt::LeftButton);
    EXPECT_TRUE(rig.program.monitor.hexDisplay);
    QTest::mouseRelease(control<QListWidget>(rig.window(), "List9")->viewport(), Qt::RightButton);
    EXPECT_FALSE(rig.program.monitor.hexDisplay);
    EXPECT_EQ(control<QListWidget>(rig.window(), "List9")->toolTip(),
              QStringLiteral("Click for HEX or Decimal"));
}

namespace {

// Rows of a list's viewport that hold any pixel other than the background's.
int paintedRows(QListWidget* list) {
    // The grab renders the list as it paints now, so rows not drawn show only background.
    const QImage image = list->viewport()->grab().toImage();
    const QRgb background = list->viewport()->palette().color(QPalette::Base).rgb();
    int rows = 0;
    for (int i = 0; i < list->count(); ++i) {
        // The item rect is clipped to the image, so rows out of view give an empty rect and count
        // as unpainted.
        const QRect r = list->visualItemRect(list->item(i)) & image.rect();
        bool inked = false;
        for (int y = r.top(); y <= r.bottom() && !inked; ++y)
            for (int x = r.left(); x <= r.right() && !inked; ++x)
                inked = image.pixel(x, y) != background;
        rows += inked ? 1 : 0;
    }
    return rows;
}

} // namespace

TEST_F(Monitor, AtEachYieldTheValueColumnIsPaintedWithTheRowsTheCycleRead) {
    rig.window().show();
    page({QStringLiteral("LDW 0"), QStringLiteral("A I 1")});
    int painted = -1;
    int stage = 0;
    AtYields probe([&] {
        if (values().isEmpty()) return false;
        if (stage++ == 0) return false; // the second cycle's yield: well past start-up
        painted = paintedRows(control<QListWidget>(rig.window(), "List9"));
        click();
        return true;
    });
    click();
    // All 20 rows count, including the "-" rows past the two listing lines, so the whole column
    // was repainted by this yield.
    EXPECT_EQ(painted, 20);
}

TEST_F(Monitor, AllTwentyRowsOfAPageFitTheListsAndStandLevelInBothWidths) {
    rig.window().show();
    QStringList lines;
    for (int n = 0; n < 20; ++n)
        lines << QStringLiteral("LDW %1").arg(2 * n);
    lines[3] += QString(300, u'x'); // wider than the listing: a horizontal scroll bar
    page(lines);
    for (bool wide : {false, true}) {
        if (wide) rig.clickListing();
        // oneCycle takes any recorded frame as a finished cycle, so the first pass's frames are
        // cleared before the second pass.
        rig.port.frames.clear();
        oneCycle([&] {
            QListWidget* lists[] = {control<QListWidget>(rig.window(), "List7"),
                                    control<QListWidget>(rig.window(), "List9")};
            for (QListWidget* list : lists) {
                ASSERT_EQ(list->count(), 20) << list->objectName().toStdString();
                // With no vertical bar and rows 0 and 19 inside the viewport, the whole page fits,
                // even with List7's horizontal bar.
                EXPECT_FALSE(list->verticalScrollBar()->isVisible());
                for (int row : {0, 19})
                    EXPECT_TRUE(
                        list->viewport()->rect().contains(list->visualItemRect(list->item(row))))
                        << list->objectName().toStdString() << " row " << row << " wide " << wide;
            }
            for (int row = 0; row < 20; ++row) {
                auto top = [&](QListWidget* list) {
                    return list->viewport()
                        ->mapTo(&rig.window(), list->visualItemRect(list->item(row)).topLeft())
                        .y();
                };
                // Row tops mapped into window coordinates must match, so each listing line stands
                // level with its value.
                EXPECT_EQ(top(lists[0]), top(lists[1])) << "row " << row << " wide " << wide;
            }
        });
    }
}

TEST_F(Monitor, ADeviceThatGoesAwayMidWordGivesOneBoxAndStopsTheMonitor) {
    page({QStringLiteral("LDW 0")});
    int reads = 0;
    // The hook fires once per read, and LDW 0 costs two reads a cycle, hence the count of 3.
    rig.sleeper.onSleep = [&] {
        if (++reads == 3) { // the second cycle's first read: the cable is pulled
            // From here on, delivering a reply unplugs the port and reopening fails with
            // NoSuchDevice.
            rig.port.unplugOnDeliver = true;
            rig.port.openFailure = platform::OpenResult{
                platform::OpenError::NoSuchDevice, {}, QStringLiteral("no such device")};
        }
    };
    rig.monitorButton();
    EXPECT_EQ(rig.dialogs.messages, QStringList{QStringLiteral("No Comunication")})
        << "the word's second read neither reopens nor says so";
    EXPECT_FALSE(rig.program.monitor.running);
    EXPECT_EQ(control<QPushButton>(rig.w, "Command6")->text(), QStringLiteral("MONITOR"));
    // The open count so far, to show that the next command reopens exactly once.
    const int opens = rig.port.openCount;

    rig.monitorButton(); // the next command tries the port again, and says why it can't
    EXPECT_EQ(rig.port.openCount, opens + 1);
    EXPECT_EQ(rig.dialogs.messages.last(),
              QStringLiteral("The serial port /dev/plc could not be opened: no such device."));
    // Two dialogs in all: the lost link and the open failure.
    EXPECT_EQ(rig.dialogs.messages.size(), 2);
}
