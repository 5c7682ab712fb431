// TREND on the monitor over the real serial code and the controller simulator:
// a word that counts up each cycle and a bit that flips each cycle.
#include "platform/Places.h"
#include "tests/support/SimTrace.h"
#include "tests/windows/MonitorRig.h"

#include <QChart>
#include <QCheckBox>
#include <QLineEdit>
#include <QLineSeries>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

struct SimTrend : SimProgramOn<MemoryFiles> {
    SimTrend()
        : SimProgramOn<MemoryFiles>({"--count-word", "0x2214", "--toggle", "0x2005",
                                     "--turnaround-us", loadedTurnaroundUs}) {
        control<QCheckBox>(w, "Check3")->setChecked(true);
        control<QLineEdit>(w, "Text3")->setText(QString::number(loadedReplyDelayMs));
        w.show();
        files.texts[platform::programFolder() + QStringLiteral("sim.stl")] = {
            QStringLiteral("LDW 10"), QStringLiteral("A I 5"), QStringLiteral("NOP")};
        w.setProgramName(QStringLiteral("sim"));
        QKeyEvent f1(QEvent::KeyRelease, Qt::Key_F1, Qt::NoModifier);
        QApplication::sendEvent(control<QListWidget>(w, "List7"), &f1);
        control<QPushButton>(w, "Trend")->click();
    }

    // Runs the monitor until `cycles` have been shown, then presses STOP-M (the
    // cycle after that yield still runs to its end). `atCycle` acts at each yield.
    void monitor(int cycles, const std::function<void(int)>& atCycle = {}) {
        int shown = 0;
        AtYields probe([&] {
            if (control<QListWidget>(w, "List9")->count() == 0) return false;
            ++shown;
            if (atCycle) atCycle(shown);
            if (shown < cycles) return false;
            control<QPushButton>(w, "Command6")->click();
            return true;
        });
        control<QPushButton>(w, "Command6")->click();
    }

    QList<QLineSeries*> series() {
        program.trendWindow()->redraw();
        QList<QLineSeries*> out;
        for (QAbstractSeries* s : program.trendWindow()->chart()->series())
            out << qobject_cast<QLineSeries*>(s);
        return out;
    }
};

QList<qreal> ys(const QLineSeries* s) {
    QList<qreal> out;
    for (const QPointF& p : s->points())
        out << p.y();
    return out;
}

// One value per cycle, 0 or 1, flipping at every cycle; each change is a step,
// two points at one time: {a, a, b, b, a, ...}.
bool isSteppedBit(const QLineSeries* s, int cycles) {
    const auto points = s->points();
    if (points.size() != 2 * cycles - 1) return false;
    for (qsizetype i = 0; i < points.size(); ++i) {
        if (points[i].y() != 0 && points[i].y() != 1) return false;
        if (i % 2 == 1 &&
            (points[i].y() != points[i - 1].y() || points[i + 1].y() == points[i].y() ||
             points[i + 1].x() != points[i].x()))
            return false;
    }
    return true;
}

bool timesAscend(const QLineSeries* s) {
    const auto points = s->points();
    for (qsizetype i = 1; i < points.size(); ++i)
        if (points[i].x() < points[i - 1].x()) return false;
    return true;
}

} // namespace

TEST(TrendOnSimulator, ACountingWordIsALineAndAFlippingBitASteppedOneEachNamedByItsLine) {
    SimTrend s;
    ASSERT_NE(s.program.trendWindow(), nullptr);
    EXPECT_TRUE(s.program.trendWindow()->isVisible());
    EXPECT_FALSE(s.program.trendWindow()->isModal());
    // Hex shown from the second cycle on: the trend plots numbers, not the column's text.
    s.monitor(4, [&](int cycle) {
        if (cycle == 1)
            QTest::mouseRelease(control<QListWidget>(s.w, "List9")->viewport(), Qt::LeftButton);
    });

    const auto series = s.series();
    ASSERT_EQ(series.size(), 2) << "NOP has no operand: no series";
    EXPECT_EQ(series[0]->name(), QStringLiteral("0 LDW 10"));
    EXPECT_EQ(series[1]->name(), QStringLiteral("1 A I 5"));
    // Four cycles shown, and the one after STOP-M. The simulator moves both at
    // each read, so a retried read (a loaded machine) moves them once more: the
    // test holds the shape, not the phase.
    const QList<qreal> words = ys(series[0]);
    EXPECT_EQ(words.size(), 5);
    EXPECT_TRUE(std::is_sorted(words.begin(), words.end()) &&
                std::adjacent_find(words.begin(), words.end()) == words.end())
        << "the counting word climbs at every cycle";
    EXPECT_TRUE(isSteppedBit(series[1], 5)) << "a flipping bit, drawn as steps";
    for (const QLineSeries* line : series)
        EXPECT_TRUE(timesAscend(line)) << line->name().toStdString();
    const auto bit = series[1]->points();
    ASSERT_GE(bit.size(), 3);
    ASSERT_FALSE(series[0]->points().isEmpty());
    EXPECT_EQ(bit[1].x(), bit[2].x()) << "a bit steps: it changes at one time";
    EXPECT_EQ(bit[0].x(), series[0]->points()[0].x()) << "both are stamped with their cycle";
    EXPECT_TRUE(s.dialogs.messages.isEmpty()) << s.dialogs.messages.join(u'\n').toStdString();

    // Started again: new series, from the values the controller has now.
    s.monitor(2);
    const auto again = s.series();
    ASSERT_EQ(again.size(), 2);
    const QList<qreal> newWords = ys(again[0]);
    ASSERT_EQ(newWords.size(), 3);
    EXPECT_GT(newWords.first(), words.last());
    EXPECT_TRUE(isSteppedBit(again[1], 3));
}
