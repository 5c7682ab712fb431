// TREND on a scripted controller: what it saves, its legend and its time span.
#include "platform/Places.h"
#include "tests/windows/MonitorRig.h"

#include <QChart>
#include <QComboBox>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QTimeZone>
#include <QValueAxis>
#include <gtest/gtest.h>

namespace {

struct Trend : MonitorRig {
    Trend() {
        files.texts[platform::programFolder() + QStringLiteral("t.stl")] = {
            QStringLiteral("LDW 0"), QStringLiteral("NOP"), QStringLiteral("A I 5"),
            QStringLiteral("LDW32 2")};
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
    qint64 step = 250;
    int stamped = 0;
};

} // namespace

TEST(Trend, SaveCsvWritesAHeaderByLineThenACycleARowWithTimeAndSignedValues) {
    Trend t;
    t.memory[0x2204] = 0xFF, t.memory[0x2205] = 0xFF; // LDW32 2: -1
    t.memory[0x2206] = 0xFF, t.memory[0x2207] = 0xFF;
    t.monitor({7, -300 & 0xFFFF, 32767});
    t.dialogs.saveAnswers.push_back(QStringLiteral("/tmp/run1.csv"));
    control<QPushButton>(t.trend(), "SaveCsv")->click();

    EXPECT_EQ(t.dialogs.saveDialogs, QStringList{platform::programFolder() +
                                                 QStringLiteral("trend.csv|CSV files (*.csv)")});
    EXPECT_EQ(t.files.written.value(QStringLiteral("/tmp/run1.csv")).toStdString(),
              std::string("time,0 LDW 0,2 A I 5,3 LDW32 2\n"
                          "2024-05-06T07:08:09.120+02:00,7,0,-1\n"
                          "2024-05-06T07:08:09.370+02:00,-300,1,-1\n"
                          "2024-05-06T07:08:09.620+02:00,32767,0,-1\n"));
    EXPECT_TRUE(t.dialogs.messages.isEmpty());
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
}

TEST(Trend, ALegendEntrySwitchesItsSeriesOffAndTheValueAxisFitsTheSeriesLeftOn) {
    Trend t;
    t.monitor({1000, 3000});
    const auto series = t.series();
    ASSERT_EQ(series.size(), 3);
    const auto axes = t.trend().chart()->axes(Qt::Vertical);
    ASSERT_EQ(axes.size(), 1);
    auto* values = qobject_cast<QValueAxis*>(axes.front());
    ASSERT_NE(values, nullptr);
    EXPECT_LE(values->min(), -1);
    EXPECT_GE(values->max(), 3000);

    const auto markers = t.trend().chart()->legend()->markers(series[0]);
    ASSERT_EQ(markers.size(), 1);
    QLegendMarker* word = markers.front();
    emit word->clicked();
    QApplication::processEvents(); // the legend lays its entries out later
    EXPECT_FALSE(series[0]->isVisible());
    EXPECT_TRUE(word->isVisible()) << "its entry stays, to switch it on again";
    EXPECT_LE(values->min(), -1);
    EXPECT_LT(values->max(), 10) << "a bit and a -1 are left";
    emit word->clicked();
    EXPECT_TRUE(series[0]->isVisible());
    EXPECT_GE(values->max(), 3000);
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
        ASSERT_EQ(t.trend().record().samples().size(), lost ? 2u : 3u);
        const auto before = t.series();
        ASSERT_FALSE(before.isEmpty());
        const auto markers = t.trend().chart()->legend()->markers(before[0]);
        ASSERT_EQ(markers.size(), 1);
        emit markers.front()->clicked();
        t.monitor({5});
        EXPECT_EQ(t.trend().record().samples().size(), lost ? 3u : 1u) << "the cycles before stay";
        const auto after = t.series();
        ASSERT_FALSE(after.isEmpty());
        EXPECT_FALSE(after[0]->isVisible()) << "switched off before, off now";
    }
}

TEST(Trend, NewSeriesDrawOneValueAxis) {
    Trend t;
    t.trend().show();
    t.monitor({1000, 3000});
    EXPECT_EQ(t.valueLabelsDrawn(), 5);
    t.monitor({5}); // a new run: new series on new axes
    EXPECT_EQ(t.valueLabelsDrawn(), 5) << "none of the old axis under the new one";
    t.key(113); // F2: another page
    t.monitor({7});
    EXPECT_EQ(t.valueLabelsDrawn(), 5);
}
