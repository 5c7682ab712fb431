// TREND on a scripted controller: what it saves, its legend and its time span.
#include "platform/Places.h"
#include "tests/windows/MonitorRig.h"
#include "windows/WatchWindow.h"

#include <QAreaSeries>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDateTimeAxis>
#include <QDialog>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QLabel>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QRegularExpression>
#include <QTest>
#include <QTimeZone>
#include <cmath>
#include <gtest/gtest.h>

namespace {

struct Trend : MonitorRig {
    explicit Trend(const QStringList& program = {"LDW 0", "NOP", "A I 5", "LDW32 2"}) {
        files.texts[platform::programFolder() + QStringLiteral("t.stl")] = program;
        w.setProgramName(QStringLiteral("t"));
        key(112); // F1: the page at line 0
        control<QPushButton>(w, "Trend")->click();
        // Cycles stamped `step` apart from a fixed time two hours ahead of UTC.
        trend().setClock([this] {
            return QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9, 120), QTimeZone(7200))
                .addMSecs(step * stamped++);
        });
    }
    windows::TrendWindow& trend() { return *program.trendWindow(); }
    windows::WatchWindow& watch() {
        control<QPushButton>(w, "Watch")->click();
        return *program.watchWindow();
    }
    // The names of the lines drawn, each once, in the legend's order.
    QStringList lineNames() {
        QStringList names;
        for (QLineSeries* s : series())
            if (s && !names.contains(s->name())) names << s->name();
        return names;
    }

    // A monitor cycle per value of `words`, the word at LDW 0 holding it and the
    // bit at A I 5 flipping from 0. STOP-M at the last yield lets that cycle run.
    void monitor(const QList<int>& words) {
        int cycle = 0;
        AtYields probe([&] {
            memory[0x2200] = static_cast<std::uint8_t>(words[cycle]);
            memory[0x2201] = static_cast<std::uint8_t>(words[cycle] >> 8);
            memory[0x2005] = static_cast<std::uint8_t>(cycle % 2);
            if (++cycle < words.size()) return false;
            monitorButton();
            return true;
        });
        monitorButton();
    }
    QList<QLineSeries*> series() {
        trend().redraw();
        QList<QLineSeries*> out;
        for (QAbstractSeries* s : trend().chart()->series())
            out << qobject_cast<QLineSeries*>(s);
        return out;
    }
    // The labels drawn with a whole number: the value axis's, once per tick.
    int valueLabelsDrawn() {
        trend().redraw();
        QApplication::processEvents();
        int drawn = 0;
        for (QGraphicsItem* item : trend().chart()->scene()->items()) {
            const auto* label = dynamic_cast<QGraphicsTextItem*>(item);
            bool number = false;
            if (label && label->isVisible()) label->toPlainText().toInt(&number);
            drawn += number ? 1 : 0;
        }
        return drawn;
    }
    template <typename Axis> Axis* axis(const char* name) {
        return trend().chart()->findChild<Axis*>(QString::fromLatin1(name));
    }
    QChartView* view() { return control<QChartView>(trend(), "Chart"); }
    // The visible texts the chart draws, with where they are in the view.
    QList<std::pair<QString, QRectF>> texts() {
        trend().redraw();
        QApplication::processEvents();
        QList<std::pair<QString, QRectF>> out;
        for (QGraphicsItem* item : trend().chart()->scene()->items()) {
            const auto* text = dynamic_cast<QGraphicsTextItem*>(item);
            if (text && text->isVisible() && !text->toPlainText().isEmpty())
                out.append({text->toPlainText(), text->sceneBoundingRect()});
        }
        return out;
    }
    // A mouse click on a series' legend entry, where the operator clicks.
    void clickLegend(const QString& name) {
        for (const auto& [text, place] : texts())
            if (text == name) {
                QTest::mouseClick(view()->viewport(), Qt::LeftButton, {},
                                  view()->mapFromScene(place.center()));
                return;
            }
        ADD_FAILURE() << "no legend entry " << name.toStdString();
    }
    qint64 step = 250;
    int stamped = 0;
};

// A page of 20 lines: 12 words then 8 bits.
QStringList twentyLines() {
    QStringList lines;
    for (int k = 0; k < 12; ++k)
        lines << QStringLiteral("LDW %1").arg(2 * k);
    for (int k = 0; k < 8; ++k)
        lines << QStringLiteral("A I %1").arg(k);
    return lines;
}

} // namespace

TEST(Trend, SaveCsvWritesAHeaderByLineThenACycleARowWithTimeAndSignedValues) {
    Trend t;
    t.memory[0x2204] = 0xFF, t.memory[0x2205] = 0xFF; // LDW32 2: -1
    t.memory[0x2206] = 0xFF, t.memory[0x2207] = 0xFF;
    t.monitor({7, -300 & 0xFFFF, 32767});
    t.dialogs.saveAnswers.push_back(QStringLiteral("/tmp/run1.csv"));
    control<QPushButton>(t.trend(), "SaveCsv")->click();

    EXPECT_EQ(t.dialogs.saveDialogs,
              QStringList{platform::programFolder() +
                          QStringLiteral("t-20240506-070809.csv|CSV files (*.csv)")})
        << "the program and the time the values start";
    EXPECT_EQ(control<QLabel>(t.trend(), "SaveNote")->text(),
              QStringLiteral("Saved to /tmp/run1.csv"));
    EXPECT_EQ(t.files.written.value(QStringLiteral("/tmp/run1.csv")).toStdString(),
              std::string("time,0 LDW 0,2 A I 5,3 LDW32 2,gap\n"
                          "2024-05-06T07:08:09.120+02:00,7,0,-1,\n"
                          "2024-05-06T07:08:09.370+02:00,-300,1,-1,\n"
                          "2024-05-06T07:08:09.620+02:00,32767,0,-1,\n"));
    EXPECT_TRUE(t.dialogs.messages.isEmpty()) << t.dialogs.messages.join(u'\n').toStdString();
}

TEST(Trend, SaveCsvCancelledWritesNothingAndAFailureOrNothingHeldIsSaid) {
    Trend t;
    control<QPushButton>(t.trend(), "SaveCsv")->click();
    EXPECT_TRUE(t.dialogs.saveDialogs.isEmpty()) << "nothing held: no file dialog";
    ASSERT_EQ(t.dialogs.messages.size(), 1);

    t.monitor({1, 2});
    t.dialogs.saveAnswers.push_back(std::nullopt);
    control<QPushButton>(t.trend(), "SaveCsv")->click();
    EXPECT_TRUE(t.files.written.isEmpty());
    EXPECT_EQ(t.dialogs.messages.size(), 1);

    t.files.writable = false;
    t.dialogs.saveAnswers.push_back(QStringLiteral("/nowhere/x.csv"));
    control<QPushButton>(t.trend(), "SaveCsv")->click();
    EXPECT_EQ(t.dialogs.messages.value(1),
              QStringLiteral("The file /nowhere/x.csv could not be written."));
    EXPECT_TRUE(control<QLabel>(t.trend(), "SaveNote")->text().isEmpty());
}

// The same times as the command line's recordings: the offset always in digits.
TEST(Trend, SavedTimesCarryTheirOffsetInDigitsAlsoAtUtc) {
    const struct {
        QDateTime at;
        const char* row;
    } cases[] = {
        {QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9, 5), QTimeZone::utc()),
         "2024-05-06T07:08:09.005+00:00,1,\n"},
        {QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9, 5), QTimeZone(0)),
         "2024-05-06T07:08:09.005+00:00,1,\n"},
        {QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59, 999), QTimeZone(-12600)),
         "2024-12-31T23:59:59.999-03:30,1,\n"},
    };
    for (const auto& c : cases) {
        windows::TrendRecord record;
        record.start(0, {QStringLiteral("LDW 0")});
        record.beginCycle();
        engine::MonitorValue value;
        value.row = 0;
        value.kind = engine::MonitorSlots::Kind::Word;
        value.number = 1;
        record.add(value);
        record.endCycle(c.at);
        EXPECT_EQ(record.csv().toStdString(), std::string("time,0 LDW 0,gap\n") + c.row);
    }
}

TEST(Trend, OneClickOnALegendEntrySwitchesItsSeriesOffAndTheValueAxisFitsTheWordsLeftOn) {
    Trend t;
    t.trend().show();
    t.monitor({1000, 3000});
    const auto series = t.series();
    ASSERT_EQ(series.size(), 3);
    auto* values = t.axis<QCategoryAxis>("ValueAxis");
    ASSERT_NE(values, nullptr);
    EXPECT_LE(values->min(), -1);
    EXPECT_GE(values->max(), 3000);

    t.clickLegend(QStringLiteral("0 LDW 0"));
    EXPECT_FALSE(series[0]->isVisible()) << "one click, the first";
    QApplication::processEvents(); // the legend lays its entries out later
    const auto markers = t.trend().chart()->legend()->markers(series[0]);
    ASSERT_EQ(markers.size(), 1);
    EXPECT_TRUE(markers.front()->isVisible()) << "its entry stays, to switch it on again";
    EXPECT_LE(values->min(), -1);
    EXPECT_LT(values->max(), 10) << "the -1 is left; the bit has its lane";
    t.clickLegend(QStringLiteral("0 LDW 0"));
    EXPECT_TRUE(series[0]->isVisible());
    EXPECT_GE(values->max(), 3000);
    t.clickLegend(QStringLiteral("2 A I 5"));
    EXPECT_FALSE(series[1]->isVisible()) << "a bit's entry too";
}

TEST(Trend, ItShowsTheLastMinuteByDefaultAndHoldsTheLongestSpanToSave) {
    Trend t;
    auto* span = control<QComboBox>(t.trend(), "Span");
    QStringList choices;
    for (int i = 0; i < span->count(); ++i)
        choices << span->itemText(i);
    EXPECT_EQ(choices, (QStringList{"10 s", "30 s", "1 min", "2 min", "5 min", "10 min"}));
    EXPECT_EQ(span->currentText(), QStringLiteral("1 min"));

    t.step = 20000; // a cycle every 20 s: 0, 20, 40, 60, 80 s
    t.monitor({1, 2, 3, 4, 5});
    ASSERT_FALSE(t.series().isEmpty());
    EXPECT_EQ(t.series()[0]->count(), 4) << "20 s to 80 s";
    span->setCurrentIndex(0);
    EXPECT_EQ(t.series()[0]->count(), 1);
    span->setCurrentIndex(5);
    EXPECT_EQ(t.series()[0]->count(), 5);
    EXPECT_EQ(t.trend().record().samples().size(), 5u);
}

TEST(Trend, AfterALostLinkMonitorGoesOnWithTheHistoryAndASeriesSwitchedOffStaysOffEitherWay) {
    for (const bool lost : {true, false}) {
        SCOPED_TRACE(lost ? "MONITOR after a lost link" : "MONITOR after STOP-M");
        Trend t;
        // Two cycles, then the controller falls silent or the operator stops.
        int cycles = 0;
        AtYields probe([&] {
            if (++cycles < 3) return false;
            if (lost)
                t.silent = true;
            else
                t.monitorButton();
            return true;
        });
        t.monitorButton();
        t.silent = false;
        ASSERT_EQ(t.trend().record().samples().size(), 3u) << "a lost link: two cycles and a gap";
        const auto before = t.series();
        ASSERT_FALSE(before.isEmpty());
        const auto markers = t.trend().chart()->legend()->markers(before[0]);
        ASSERT_EQ(markers.size(), 1);
        emit markers.front()->clicked();
        t.monitor({5});
        EXPECT_EQ(t.trend().record().samples().size(), lost ? 4u : 1u) << "the cycles before stay";
        const auto after = t.series();
        ASSERT_FALSE(after.isEmpty());
        EXPECT_FALSE(after[0]->isVisible()) << "switched off before, off now";
    }
}

TEST(Trend, NewSeriesDrawOneValueAxis) {
    Trend t;
    t.trend().show();
    auto labelled = [&] {
        t.trend().redraw();
        auto* values = t.axis<QCategoryAxis>("ValueAxis");
        return values ? values->categoriesLabels().size() : -1;
    };
    t.monitor({1000, 3000});
    EXPECT_GE(t.valueLabelsDrawn(), 3);
    EXPECT_EQ(t.valueLabelsDrawn(), labelled());
    t.monitor({5}); // a new run: new series on new axes
    EXPECT_EQ(t.valueLabelsDrawn(), labelled()) << "none of the old axis under the new one";
    t.key(113); // F2: another page
    t.monitor({7});
    EXPECT_EQ(t.valueLabelsDrawn(), labelled());
}

TEST(Trend, TwentyLinesEachHaveTheirOwnColour) {
    Trend t(twentyLines());
    t.monitor({1, 2});
    const auto series = t.series();
    ASSERT_EQ(series.size(), 20);
    for (qsizetype a = 0; a < series.size(); ++a)
        for (qsizetype b = a + 1; b < series.size(); ++b) {
            const QColor x = series[a]->pen().color(), y = series[b]->pen().color();
            const double apart =
                std::hypot(x.red() - y.red(), x.green() - y.green(), x.blue() - y.blue());
            EXPECT_GT(apart, 60) << series[a]->name().toStdString() << " and "
                                 << series[b]->name().toStdString();
        }
    for (const QLineSeries* s : series) {
        EXPECT_EQ(s->pen().style(), Qt::SolidLine);
        EXPECT_LT(s->color().lightness(), 200) << "readable on white";
    }
}

// Bits as a logic analyser shows them: a lane each, labelled with its line,
// below the words; the words on a value axis of round ticks.
TEST(Trend, BitsGetALabelledLaneEachBelowTheWordsOnRoundValueTicks) {
    Trend t(twentyLines());
    t.trend().show();
    t.memory[0x2200] = 0x39, t.memory[0x2201] = 0x05; // LDW 0: 1337
    t.monitor({1337, 1337, 1337});
    const auto series = t.series();
    ASSERT_EQ(series.size(), 20);
    QApplication::processEvents();
    // Each series' extent in the view, top and bottom.
    auto band = [&](const QLineSeries* s) {
        qreal top = 1e9, bottom = -1e9;
        for (const QPointF& p : s->points()) {
            const qreal y = t.trend().chart()->mapToPosition(p, const_cast<QLineSeries*>(s)).y();
            top = std::min(top, y), bottom = std::max(bottom, y);
        }
        return std::pair{top, bottom};
    };
    qreal wordsBottom = -1e9;
    for (int k = 0; k < 12; ++k)
        wordsBottom = std::max(wordsBottom, band(series[k]).second);
    qreal above = wordsBottom;
    for (int k = 12; k < 20; ++k) {
        const auto [top, bottom] = band(series[k]);
        EXPECT_GT(top, above + 2) << series[k]->name().toStdString() << " has a lane of its own";
        above = bottom;
    }
    EXPECT_LT(above, t.trend().chart()->plotArea().bottom() + 1) << "the last lane is in the plot";

    auto* lanes = t.axis<QCategoryAxis>("LaneAxis");
    ASSERT_NE(lanes, nullptr);
    QStringList bottomUp;
    for (int k = 19; k >= 12; --k)
        bottomUp << series[k]->name();
    EXPECT_EQ(lanes->categoriesLabels(), bottomUp);

    auto* values = t.axis<QCategoryAxis>("ValueAxis");
    ASSERT_NE(values, nullptr);
    const QStringList ticks = values->categoriesLabels();
    EXPECT_EQ(ticks, (QStringList{"0", "500", "1000", "1500"}));

    Trend bitsAlone({"A I 0", "A I 1", "A I 2"});
    bitsAlone.monitor({0, 1});
    bitsAlone.series();
    EXPECT_FALSE(bitsAlone.axis<QCategoryAxis>("ValueAxis")->isVisible()) << "no words, no ticks";
    EXPECT_EQ(bitsAlone.axis<QCategoryAxis>("LaneAxis")->categoriesLabels(),
              (QStringList{"2 A I 2", "1 A I 1", "0 A I 0"}));
}

TEST(Trend, AxesAreTitledAndTheFirstTimeLabelClearsTheLowestValueLabel) {
    for (const QSize size : {QSize(480, 320), QSize(720, 480), QSize(1200, 900)}) {
        SCOPED_TRACE(size.width());
        Trend t;
        t.trend().show();
        t.trend().resize(size);
        t.monitor({-300, 5000, 20});
        EXPECT_EQ(t.axis<QDateTimeAxis>("TimeAxis")->titleText(), QStringLiteral("time"));
        EXPECT_EQ(t.axis<QCategoryAxis>("ValueAxis")->titleText(), QStringLiteral("value"));
        const QRegularExpression clock(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d$"));
        QList<QRectF> times, numbers;
        for (const auto& [text, place] : t.texts()) {
            if (clock.match(text).hasMatch()) times << place;
            bool number = false;
            text.toInt(&number);
            if (number) numbers << place;
        }
        ASSERT_GE(times.size(), 2) << "clock times along the time axis";
        ASSERT_GE(numbers.size(), 2);
        for (const QRectF& time : times)
            for (const QRectF& number : numbers)
                EXPECT_FALSE(time.intersects(number));
    }
}

TEST(Trend, TheWindowResizesAndThePlotFollows) {
    Trend t;
    t.trend().show();
    t.trend().resize(760, 560); // placed on a test's small screen, it was made smaller
    t.monitor({1, 2});
    const QSize least = t.trend().minimumSize();
    EXPECT_LT(least.width(), t.trend().width());
    EXPECT_GE(least.width(), 400);
    EXPECT_GE(least.height(), 280);
    EXPECT_NE(t.trend().maximumSize(), t.trend().size());

    const QRectF before = t.trend().chart()->plotArea();
    t.trend().resize(1200, 900);
    QApplication::processEvents();
    EXPECT_EQ(t.trend().size(), QSize(1200, 900));
    const QRectF after = t.trend().chart()->plotArea();
    EXPECT_GT(after.width(), before.width() + 300);
    EXPECT_GT(after.height(), before.height() + 250);
    const QRect save = control<QPushButton>(t.trend(), "SaveCsv")->geometry();
    EXPECT_GT(save.right(), 1200 - 40) << "the buttons stay at the bottom right";
    EXPECT_GT(save.bottom(), 900 - 40);
}

// The rows of a gap as the command line's recordings that ride through a lost
// link write them: one row per gap, its values empty, the reason last.
TEST(Trend, AGapIsARowOfItsOwnNeverFirstOnceAtATimeAndNamedByTheLink) {
    windows::TrendRecord record;
    record.start(0, {QStringLiteral("LDW 0"), QStringLiteral("A I 1")});
    const QDateTime start(QDate(2024, 5, 6), QTime(7, 8, 9), QTimeZone(7200));
    auto cycle = [&](qint64 ms, int word, int bit) {
        record.beginCycle();
        record.add({0, engine::MonitorSlots::Kind::Word, word});
        record.add({1, engine::MonitorSlots::Kind::Bit, bit});
        record.endCycle(start.addMSecs(ms));
    };
    record.gap(start, QStringLiteral("paused"));
    EXPECT_TRUE(record.samples().empty()) << "nothing held: nothing to break off";
    cycle(0, 5, 1);
    record.gap(start.addMSecs(100), QStringLiteral("paused"));
    record.gap(start.addMSecs(900), QStringLiteral("no reply, \"port\""));
    EXPECT_TRUE(record.inGap());
    cycle(3000, -2, 0);
    EXPECT_FALSE(record.inGap());
    EXPECT_EQ(record.csv().toStdString(),
              std::string("time,0 LDW 0,1 A I 1,gap\n"
                          "2024-05-06T07:08:09.000+02:00,5,1,\n"
                          "2024-05-06T07:08:09.100+02:00,,,\"no reply, \"\"port\"\"\"\n"
                          "2024-05-06T07:08:12.000+02:00,-2,0,\n"));

    // Ten minutes on, the first cycle goes, and the gap after it with it.
    cycle(10 * 60 * 1000 + 50, 7, 1);
    ASSERT_EQ(record.samples().size(), 2u);
    EXPECT_FALSE(record.samples().front().isGap());
}

// After a lost link MONITOR goes on with the same lines: each breaks at the gap,
// its colour and its one legend entry kept; a band marks where no values came.
TEST(Trend, ALostLinkBreaksEveryLineMarksTheGapAndSavesItsRow) {
    Trend t;
    t.trend().show();
    int cycles = 0;
    AtYields probe([&] {
        if (++cycles < 3) return false;
        t.silent = true;
        return true;
    });
    t.monitorButton(); // two cycles, then the link gives up
    t.silent = false;
    t.monitor({5, 6});

    t.trend().redraw();
    QApplication::processEvents(); // the legend lays its entries out later
    QMap<QString, QList<QLineSeries*>> byName;
    QList<QAreaSeries*> bands;
    for (QAbstractSeries* s : t.trend().chart()->series()) {
        if (auto* line = qobject_cast<QLineSeries*>(s)) byName[line->name()] << line;
        if (auto* band = qobject_cast<QAreaSeries*>(s)) bands << band;
    }
    ASSERT_EQ(byName.keys(), (QStringList{"0 LDW 0", "2 A I 5", "3 LDW32 2"}));
    ASSERT_EQ(bands.size(), 1);
    const qreal from = bands[0]->upperSeries()->at(0).x();
    const qreal to = bands[0]->upperSeries()->at(1).x();
    for (const auto& [name, segments] : byName.asKeyValueRange()) {
        SCOPED_TRACE(name.toStdString());
        ASSERT_EQ(segments.size(), 2) << "a line each side of the gap";
        EXPECT_EQ(segments[0]->pen().color(), segments[1]->pen().color());
        int entries = 0;
        for (QLineSeries* segment : segments)
            for (QLegendMarker* marker : t.trend().chart()->legend()->markers(segment))
                entries += marker->isVisible() ? 1 : 0;
        EXPECT_EQ(entries, 1) << "one legend entry";
        EXPECT_EQ(segments[0]->points().back().x(), from) << "the band starts at the last values";
        EXPECT_EQ(segments[1]->points().front().x(), to) << "and ends at the first after";
        EXPECT_LT(from, to);
    }

    // A click on the entry switches the whole line off, both sides of the gap.
    const auto markers = t.trend().chart()->legend()->markers(byName["0 LDW 0"][0]);
    ASSERT_EQ(markers.size(), 1);
    emit markers.front()->clicked();
    EXPECT_FALSE(byName["0 LDW 0"][1]->isVisible());

    const QStringList rows =
        QString::fromUtf8(t.trend().record().csv()).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(rows.size(), 6);
    EXPECT_TRUE(rows[0].endsWith(QStringLiteral(",gap")));
    EXPECT_TRUE(rows[3].endsWith(QStringLiteral(",,,,no reply"))) << rows[3].toStdString();
    for (const int cycle : {1, 2, 4, 5})
        EXPECT_TRUE(rows[cycle].endsWith(u',')) << rows[cycle].toStdString();
}

// A modal dialog opened while the monitor runs holds it up until it is closed:
// a gap, "paused"; the link giving up meanwhile names it.
TEST(Trend, ADialogOpenWhileTheMonitorRunsIsAGap) {
    Trend t;
    t.window().show();
    QDialog box;
    box.setWindowModality(Qt::ApplicationModal);
    int cycles = 0;
    AtYields probe([&] {
        ++cycles;
        if (cycles == 2) box.show();
        if (cycles == 3) box.hide();
        if (cycles < 4) return false;
        t.monitorButton();
        return true;
    });
    t.monitorButton();
    QList<QString> gaps;
    for (const auto& sample : t.trend().record().samples())
        gaps << sample.gap;
    EXPECT_EQ(gaps, (QList<QString>{"", "paused", "", ""}));

    // Stopped, a dialog makes no gap.
    box.show();
    box.hide();
    EXPECT_FALSE(t.trend().record().inGap());
}

// WATCH's operands join each cycle's sample after the listing's lines: a series
// and a column each, named by the operand, a bit in a lane and a word on the
// value axis as the listing's are; another list starts new series, as another
// page does.
TEST(Trend, WatchedOperandsJoinTheCycleAfterTheListingsLinesAndAnotherListStartsNewSeries) {
    Trend t;
    t.trend().show();
    windows::WatchWindow& watch = t.watch();
    ASSERT_TRUE(watch.addOperand(QStringLiteral("w 12")));
    ASSERT_TRUE(watch.addOperand(QStringLiteral("I 7")));
    t.memory[0x2218] = 0xFE, t.memory[0x2219] = 0xFF; // W 12: -2
    t.memory[0x2007] = 0x01;                          // I 7
    t.monitor({7, 8});

    EXPECT_EQ(t.trend().record().csv().toStdString(),
              std::string("time,0 LDW 0,2 A I 5,3 LDW32 2,W 12,I 7,gap\n"
                          "2024-05-06T07:08:09.120+02:00,7,0,0,-2,1,\n"
                          "2024-05-06T07:08:09.370+02:00,8,1,0,-2,1,\n"));
    EXPECT_EQ(t.lineNames(), (QStringList{"0 LDW 0", "2 A I 5", "3 LDW32 2", "W 12", "I 7"}));
    auto* lanes = t.axis<QCategoryAxis>("LaneAxis");
    auto* values = t.axis<QCategoryAxis>("ValueAxis");
    for (QLineSeries* s : t.series()) {
        if (!s) continue;
        SCOPED_TRACE(s->name().toStdString());
        const bool bit = s->name() == "I 7" || s->name() == "2 A I 5";
        EXPECT_TRUE(s->attachedAxes().contains(bit ? lanes : values));
    }
    EXPECT_TRUE(lanes->categoriesLabels().contains(QStringLiteral("I 7")));

    // I 7 renamed F 3 while the monitor runs: the cycles after it are new series.
    int cycles = 0;
    AtYields probe([&] {
        ++cycles;
        if (cycles == 3) watch.renameOperand(1, QStringLiteral("f 3"));
        if (cycles < 4) return false;
        t.monitorButton();
        return true;
    });
    t.monitorButton();
    EXPECT_EQ(t.lineNames(), (QStringList{"0 LDW 0", "2 A I 5", "3 LDW32 2", "W 12", "F 3"}));
    EXPECT_EQ(t.trend().record().samples().size(), 2u) << "the two cycles since the change";
}

// The link giving up in the watched operands' reads leaves that cycle out
// whole; the watched lines break at the gap as the listing's do, and the gap's
// row leaves their columns empty too.
TEST(Trend, ALostLinkBreaksTheWatchedLinesTooAndACycleCutOffInThemIsNoSample) {
    Trend t;
    t.trend().show();
    windows::WatchWindow& watch = t.watch();
    ASSERT_TRUE(watch.addOperand(QStringLiteral("W 12")));
    ASSERT_TRUE(watch.addOperand(QStringLiteral("I 7")));
    t.memory[0x2218] = 0x05;
    bool cutOff = false; // I 7 goes unanswered
    const auto answer = t.port.answer;
    t.port.answer = [&](const QByteArray& frame) {
        const int address =
            static_cast<std::uint8_t>(frame.at(4)) | static_cast<std::uint8_t>(frame.at(5)) << 8;
        return cutOff && address == 0x2007 ? QByteArray() : answer(frame);
    };
    AtYields probe([&] {
        if (t.trend().record().samples().size() < 2) return false;
        cutOff = true;
        return true;
    });
    t.monitorButton(); // two cycles, then the third's listing rows and W 12 only
    cutOff = false;
    t.monitor({5, 6});

    const QStringList rows =
        QString::fromUtf8(t.trend().record().csv()).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(rows.size(), 6) << t.trend().record().csv().toStdString();
    EXPECT_TRUE(rows[0].endsWith(QStringLiteral(",W 12,I 7,gap")));
    for (const int cycle : {1, 2, 4, 5}) {
        EXPECT_TRUE(rows[cycle].endsWith(QStringLiteral(",5,0,"))) << rows[cycle].toStdString();
        EXPECT_EQ(rows[cycle].count(u','), 6) << rows[cycle].toStdString();
    }
    EXPECT_TRUE(rows[3].endsWith(QStringLiteral(",,,,,,no reply"))) << rows[3].toStdString();
    EXPECT_EQ(rows[3].count(u','), 6) << rows[3].toStdString();

    QMap<QString, int> segments;
    for (QLineSeries* s : t.series())
        if (s) ++segments[s->name()];
    EXPECT_EQ(segments.value(QStringLiteral("W 12")), 2) << "a line each side of the gap";
    EXPECT_EQ(segments.value(QStringLiteral("I 7")), 2);
}

// A page's 20 lines and 20 watched operands: every legend entry is drawn whole
// inside the chart's view, where a click reaches it; a page alone keeps its
// column beside the plot.
TEST(Trend, EveryLegendEntryShowsWholeWithTwentyWatchedOperandsToo) {
    for (const int watched : {0, 20}) {
        SCOPED_TRACE(watched);
        Trend t(twentyLines());
        t.trend().show();
        t.trend().resize(760, 560);
        if (watched > 0) {
            windows::WatchWindow& watch = t.watch();
            for (int k = 0; k < watched; ++k)
                ASSERT_TRUE(watch.addOperand(QStringLiteral("W %1").arg(2 * k)));
        }
        t.monitor({1, 2});
        const QStringList names = t.lineNames();
        ASSERT_EQ(names.size(), 20 + watched);
        const auto texts = t.texts(); // laid out
        const QRectF shown = t.view()->mapToScene(t.view()->viewport()->rect()).boundingRect();
        const QRectF legend = t.trend().chart()->legend()->sceneBoundingRect();
        const QRectF plotArea = t.trend().chart()->plotArea();
        // A bit's name is its lane's label too: its legend entry is the one further right.
        QMap<QString, QRectF> entries;
        for (const auto& [text, place] : texts)
            if (names.contains(text) && place.left() > entries.value(text).left())
                entries[text] = place;
        EXPECT_EQ(entries.size(), names.size());
        for (const QString& name : names) {
            SCOPED_TRACE(name.toStdString());
            const QRectF place = entries.value(name);
            ASSERT_FALSE(place.isNull()) << "an entry in the legend";
            EXPECT_TRUE(shown.contains(place)) << "inside the view";
            EXPECT_TRUE(legend.adjusted(-1, -1, 1, 1).contains(place)) << "inside the legend";
            EXPECT_LE(place.left(), t.trend().chart()->size().width());
            if (watched == 0) {
                EXPECT_GE(place.left(), plotArea.right()) << "beside the plot, as before";
            }
        }
        // A click on the last entry reaches it.
        const QString last = names.back();
        t.clickLegend(last);
        for (QLineSeries* s : t.series())
            if (s && s->name() == last) {
                EXPECT_FALSE(s->isVisible()) << "switched off by a click";
            }
    }
}
