#include "windows/TrendWindow.h"

#include "platform/Dialogs.h"
#include "platform/Files.h"
#include "platform/Places.h"
#include "windows/Placing.h"

#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDateTimeAxis>
#include <QLabel>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPushButton>
#include <QTimer>
#include <QValueAxis>
#include <algorithm>
#include <limits>
#include <utility>

namespace windows {

namespace {

constexpr int spansSeconds[] = {10, 30, 60, 120, 300, 600};
constexpr int defaultSpanIndex = 2; // 60 s

// Redrawing 20 series costs far more than a cycle's bookkeeping: the chart
// catches up once a second, at the monitor's yield.
constexpr int redrawMs = 1000;

bool isBit(engine::MonitorSlots::Kind kind) {
    return kind == engine::MonitorSlots::Kind::Bit || kind == engine::MonitorSlots::Kind::WordBit;
}

} // namespace

TrendWindow::TrendWindow(platform::Dialogs& dialogs, platform::Files& files, QWidget* parent)
    : QWidget(parent), dialogs(dialogs), files(files), chartView(new QChartView(this)),
      plot(new QChart), timeAxis(nullptr), valueAxis(nullptr), spanCaption(new QLabel(this)),
      spanBox(new QComboBox(this)), saveButton(new QPushButton(this)),
      redrawTimer(new QTimer(this)) {
    buildLayout();
    redrawTimer->setSingleShot(true);
    redrawTimer->setInterval(redrawMs);
    connect(redrawTimer, &QTimer::timeout, this, [this] { redraw(); });
    connect(spanBox, &QComboBox::currentIndexChanged, this, [this] { redraw(); });
    connect(saveButton, &QPushButton::clicked, this, [this] { saveCsv(); });
}

TrendWindow::~TrendWindow() = default;

void TrendWindow::buildLayout() {
    setObjectName(QStringLiteral("Trend"));
    setWindowTitle(QStringLiteral("TREND"));
    setFixedSize(twips(10800), twips(7200));
    applyLayout({
        {chartView, "Chart", nullptr, 0, 0, 10800, 6480},
        {spanCaption, "SpanCaption", "Last", 240, 6660, 600, 315},
        {spanBox, "Span", nullptr, 840, 6600, 1455, 375},
        {saveButton, "SaveCsv", "Save CSV", 9120, 6600, 1440, 375},
    });
    saveButton->setAutoDefault(false);
    for (const int s : spansSeconds)
        spanBox->addItem(
            s < 60 ? QStringLiteral("%1 s").arg(s) : QStringLiteral("%1 min").arg(s / 60), s);
    spanBox->setCurrentIndex(defaultSpanIndex);
    spanBox->setAccessibleName(QStringLiteral("Time span shown"));
    spanCaption->setBuddy(spanBox);

    plot->setParent(chartView);
    chartView->setChart(plot);
    chartView->setRenderHint(QPainter::Antialiasing, false);
    // A page's 20 lines fit the legend beside the plot, with the time axis below.
    plot->legend()->setAlignment(Qt::AlignRight);
    QFont small = plot->legend()->font();
    small.setPixelSize(10);
    plot->legend()->setFont(small);
    plot->legend()->setMarkerShape(QLegend::MarkerShapeCircle);
    plot->setMargins(QMargins(4, 4, 4, 4));
    newAxes();
}

// Axes added to a chart on show before any series is drawn never draw their
// time labels: each new set of series gets new axes.
void TrendWindow::newAxes() {
    for (QAbstractAxis* old : plot->axes()) {
        old->setVisible(false);
        plot->removeAxis(old);
        delete old;
    }
    timeAxis = new QDateTimeAxis;
    valueAxis = new QValueAxis;
    timeAxis->setFormat(QStringLiteral("HH:mm:ss"));
    timeAxis->setTickCount(5);
    valueAxis->setLabelFormat(QStringLiteral("%d"));
    plot->addAxis(timeAxis, Qt::AlignBottom);
    plot->addAxis(valueAxis, Qt::AlignLeft);
}

// Hidden, it keeps the values but draws nothing; shown, it catches up.
void TrendWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    redraw();
}

QChart* TrendWindow::chart() const {
    return plot;
}

void TrendWindow::pageShown(int firstLine, const QStringList& rows) {
    if (firstLine == pageFirstLine && rows == pageRows && !held.samples().empty()) return;
    pageFirstLine = firstLine;
    pageRows = rows;
    startSeries();
}

void TrendWindow::monitorStarted() {
    // After a lost link the run goes on where it broke off.
    if (std::exchange(goesOn, false)) return;
    startSeries();
}

void TrendWindow::linkGaveUp() {
    goesOn = true;
}

void TrendWindow::startSeries() {
    held.start(pageFirstLine, pageRows);
    seriesStale = true;
    redraw();
}

void TrendWindow::valuesBegin(bool) {
    held.beginCycle();
}

void TrendWindow::valueRow(const QString&, const engine::MonitorValue& value) {
    held.add(value);
}

void TrendWindow::valuesEnd() {
    if (held.endCycle(clock())) seriesStale = true;
    scheduleRedraw();
}

void TrendWindow::scheduleRedraw() {
    if (isVisible() && !redrawTimer->isActive()) redrawTimer->start();
}

void TrendWindow::redraw() {
    redrawTimer->stop();
    const auto& columns = held.columns();
    if (seriesStale) {
        plot->removeAllSeries();
        lines.clear();
        for (const auto& column : columns) {
            auto* series = new QLineSeries(plot);
            series->setName(column.name);
            plot->addSeries(series);
            lines.push_back(series);
        }
        newAxes();
        for (QXYSeries* series : lines) {
            series->attachAxis(timeAxis);
            series->attachAxis(valueAxis);
            // A click on its legend entry switches a series off and on.
            for (QLegendMarker* marker : plot->legend()->markers(series)) {
                // The legend hides the entry of a hidden series; it stays, to switch it on.
                connect(series, &QAbstractSeries::visibleChanged, marker,
                        [marker] { marker->setVisible(true); });
                connect(marker, &QLegendMarker::clicked, this, [this, series, marker] {
                    const bool on = !series->isVisible();
                    showSeries(series, marker, on);
                    if (on)
                        switchedOff.removeAll(series->name());
                    else
                        switchedOff << series->name();
                    fitValueAxis();
                });
                // A line switched off stays off in new series, until switched on.
                if (switchedOff.contains(series->name())) showSeries(series, marker, false);
            }
        }
        seriesStale = false;
    }

    const auto& samples = held.samples();
    if (samples.empty()) return;
    const QDateTime newest = samples.back().time;
    const qint64 spanMs = 1000LL * spanBox->currentData().toInt();
    const QDateTime oldest = newest.addMSecs(-spanMs);
    const auto first = std::lower_bound(
        samples.begin(), samples.end(), oldest,
        [](const TrendRecord::Sample& s, const QDateTime& t) { return s.time < t; });
    for (std::size_t c = 0; c < lines.size(); ++c) {
        const bool bit = isBit(columns[c].kind);
        QList<QPointF> points;
        points.reserve(static_cast<qsizetype>(std::distance(first, samples.end())) * (bit ? 2 : 1));
        for (auto s = first; s != samples.end(); ++s) {
            const auto x = static_cast<qreal>(s->time.toMSecsSinceEpoch());
            const qreal y = s->values[c];
            // Bits as steps: the old level holds until the cycle that saw the new one.
            if (bit && !points.isEmpty() && points.back().y() != y)
                points.append({x, points.back().y()});
            points.append({x, y});
        }
        lines[c]->replace(points);
    }
    timeAxis->setRange(oldest, newest);
    fitValueAxis();
}

void TrendWindow::showSeries(QXYSeries* series, QLegendMarker* marker, bool on) {
    series->setVisible(on);
    QColor label = marker->labelBrush().color();
    label.setAlphaF(on ? 1.0 : 0.4);
    marker->setLabelBrush(label);
}

// The value axis spans the series switched on, with a little room above and below.
void TrendWindow::fitValueAxis() {
    qreal low = std::numeric_limits<qreal>::max();
    qreal high = std::numeric_limits<qreal>::lowest();
    for (const QXYSeries* series : lines) {
        if (!series->isVisible()) continue;
        for (const QPointF& p : series->points()) {
            low = std::min(low, p.y());
            high = std::max(high, p.y());
        }
    }
    if (low > high) low = 0, high = 1;
    const qreal room = std::max<qreal>(1.0, (high - low) * 0.05);
    valueAxis->setRange(low - room, high + room);
}

void TrendWindow::saveCsv() {
    if (held.samples().empty()) {
        dialogs.message(QStringLiteral("There is nothing to save yet: the trend holds the "
                                       "values of the running monitor."));
        return;
    }
    const auto path = dialogs.saveFile(platform::programFolder() + QStringLiteral("trend.csv"),
                                       QStringLiteral("CSV files (*.csv)"));
    if (!path) return;
    if (!files.writeFile(*path, held.csv()))
        dialogs.message(QStringLiteral("The file %1 could not be written.").arg(*path));
}

} // namespace windows
