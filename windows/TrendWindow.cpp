#include "windows/TrendWindow.h"

#include "engine/Outcome.h"
#include "platform/Dialogs.h"
#include "platform/Files.h"
#include "platform/Places.h"
#include "windows/Placing.h"

#include <QAreaSeries>
#include <QBoxLayout>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDateTimeAxis>
#include <QFontMetricsF>
#include <QLabel>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPushButton>
#include <QTimer>
#include <QValueAxis>
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <utility>

namespace windows {

namespace {

constexpr int spansSeconds[] = {10, 30, 60, 120, 300, 600};
constexpr int defaultSpanIndex = 2; // 60 s

// Redrawing 20 series costs far more than a cycle's bookkeeping: the chart
// catches up once a second, at the monitor's yield.
constexpr int redrawMs = 1000;

// The legend entries one column beside the plot holds: a page's lines and one more.
constexpr std::size_t pageEntries = 21;

// A page's 20 lines, each its own colour, all readable on white; more take a
// second pass dashed.
constexpr std::array<QRgb, 20> seriesColours = {
    0xe6194b, 0x3cb44b, 0x4363d8, 0xf58231, 0x911eb4, 0x1fa2c4, 0xf032e6,
    0x7fae00, 0x469990, 0x9a6324, 0x800000, 0xa9a9a9, 0x000075, 0x6e6e6e,
    0x000000, 0xe377c2, 0xc8a600, 0xff1493, 0x556b2f, 0xff4500,
};

// A bit's lane: 0 to 1 with half a lane between lanes.
constexpr qreal laneStep = 1.5;
// The room below the lowest word label, as a share of the words' span, that
// keeps it off the first time label.
constexpr qreal roomBelow = 0.08;

// What a gap in the trend says in its saved row when a dialog held the monitor up.
const char* const pausedWords = "paused";

bool isBit(engine::MonitorSlots::Kind kind) {
    return kind == engine::MonitorSlots::Kind::Bit || kind == engine::MonitorSlots::Kind::WordBit;
}

// A step of 1, 2 or 5 times a power of ten giving about five ticks over the span.
qreal roundStep(qreal span) {
    const qreal raw = std::max<qreal>(1.0, span / 5);
    const qreal power = std::pow(10.0, std::floor(std::log10(raw)));
    for (const qreal m : {1.0, 2.0, 5.0})
        if (m * power >= raw) return m * power;
    return 10 * power;
}

// The words take the plot above the bit lanes: this share of it goes to the lanes.
qreal laneShare(int lanes, bool words) {
    if (lanes == 0) return 0;
    if (!words) return 1;
    return std::clamp(lanes * 0.06, 0.25, 0.6);
}

void clearCategories(QCategoryAxis* axis) {
    for (const QString& label : axis->categoriesLabels())
        axis->remove(label);
}

} // namespace

TrendWindow::TrendWindow(platform::Dialogs& dialogs, platform::Files& files, QWidget* parent)
    : QWidget(parent), dialogs(dialogs), files(files), chartView(new QChartView(this)),
      plot(new QChart), timeAxis(nullptr), valueAxis(nullptr), laneAxis(nullptr), gapAxis(nullptr),
      spanCaption(new QLabel(this)), spanBox(new QComboBox(this)), saveNote(new QLabel(this)),
      saveButton(new QPushButton(this)), redrawTimer(new QTimer(this)) {
    buildLayout();
    redrawTimer->setSingleShot(true);
    redrawTimer->setInterval(redrawMs);
    connect(redrawTimer, &QTimer::timeout, this, [this] { redraw(); });
    connect(plot, &QChart::geometryChanged, this, [this] {
        if (!plot->legend()->isAttachedToChart()) fitLegend();
    });
    connect(spanBox, &QComboBox::currentIndexChanged, this, [this] { redraw(); });
    connect(saveButton, &QPushButton::clicked, this, [this] { saveCsv(); });
}

TrendWindow::~TrendWindow() = default;

QSize TrendWindow::minimumSizeHint() const {
    return {twips(8400), twips(7800)};
}

void TrendWindow::buildLayout() {
    setObjectName(QStringLiteral("Trend"));
    setWindowTitle(QStringLiteral("TREND"));
    applyLayout({
        {chartView, "Chart", nullptr, 0, 0, 10800, 6480},
        {spanCaption, "SpanCaption", "Last", 240, 6660, 600, 315},
        {spanBox, "Span", nullptr, 840, 6600, 1455, 375},
        {saveNote, "SaveNote", nullptr, 2400, 6660, 6600, 315},
        {saveButton, "SaveCsv", "Save CSV", 9120, 6600, 1440, 375},
    });
    // The chart takes all the room the window is given.
    auto* bottom = new QHBoxLayout;
    bottom->setContentsMargins(twips(240), 0, twips(240), twips(120));
    bottom->addWidget(spanCaption);
    bottom->addWidget(spanBox);
    bottom->addSpacing(twips(120));
    bottom->addWidget(saveNote, 1);
    bottom->addWidget(saveButton);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(chartView, 1);
    column->addLayout(bottom);
    // Where the screen beside the main window has less room: squeezed, all still there.
    setMinimumSize(twips(6300), twips(4800));
    resize(twips(11400), twips(8400));

    saveButton->setAutoDefault(false);
    saveNote->setTextInteractionFlags(Qt::TextSelectableByMouse);
    for (const int s : spansSeconds)
        spanBox->addItem(
            s < 60 ? QStringLiteral("%1 s").arg(s) : QStringLiteral("%1 min").arg(s / 60), s);
    spanBox->setCurrentIndex(defaultSpanIndex);
    spanBox->setAccessibleName(QStringLiteral("Time span shown"));
    spanCaption->setBuddy(spanBox);

    plot->setParent(chartView);
    chartView->setChart(plot);
    chartView->setRenderHint(QPainter::Antialiasing, false);
    // A page's 20 lines fit the legend beside the plot, with the time axis below;
    // the entries are large enough to hit with one click.
    plot->legend()->setAlignment(Qt::AlignRight);
    QFont entries = plot->legend()->font();
    entries.setPixelSize(11);
    plot->legend()->setFont(entries);
    plot->legend()->setMarkerShape(QLegend::MarkerShapeRectangle);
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
    timeAxis->setObjectName(QStringLiteral("TimeAxis"));
    timeAxis->setTitleText(QStringLiteral("time"));
    timeAxis->setFormat(QStringLiteral("HH:mm:ss"));
    timeAxis->setTickCount(5);
    plot->addAxis(timeAxis, Qt::AlignBottom);
    valueAxis = new QCategoryAxis;
    valueAxis->setObjectName(QStringLiteral("ValueAxis"));
    valueAxis->setTitleText(QStringLiteral("value"));
    valueAxis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    plot->addAxis(valueAxis, Qt::AlignLeft);
    laneAxis = new QCategoryAxis;
    laneAxis->setObjectName(QStringLiteral("LaneAxis"));
    laneAxis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    laneAxis->setGridLineVisible(false);
    QFont lanes = laneAxis->labelsFont();
    lanes.setPixelSize(10);
    laneAxis->setLabelsFont(lanes);
    plot->addAxis(laneAxis, Qt::AlignRight);
    gapAxis = new QValueAxis;
    gapAxis->setObjectName(QStringLiteral("GapAxis"));
    gapAxis->setRange(0, 1);
    gapAxis->setVisible(false);
    plot->addAxis(gapAxis, Qt::AlignLeft);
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

void TrendWindow::linkGaveUp(const engine::LinkOutcome& why) {
    goesOn = true;
    // A cycle cut off in its watched operands is no whole cycle: no sample.
    listingEnded.reset();
    if (const auto paused = std::exchange(pausedMeanwhile, std::nullopt))
        held.gap(*paused, QString::fromLatin1(pausedWords));
    held.gap(clock(), engine::stopWords(why));
    scheduleRedraw();
}

void TrendWindow::monitorPaused() {
    // A pause in a gap begun by the link is part of it.
    if (held.inGap()) return;
    // One while the watched operands come breaks the series after their cycle.
    if (listingEnded) {
        if (!pausedMeanwhile) pausedMeanwhile = clock();
        return;
    }
    held.gap(clock(), QString::fromLatin1(pausedWords));
    scheduleRedraw();
}

void TrendWindow::startSeries() {
    held.start(pageFirstLine, pageRows);
    listingEnded.reset();
    pausedMeanwhile.reset();
    seriesStale = true;
    redraw();
}

// A cycle that was to read watched operands and did not is whole without them.
void TrendWindow::valuesCleared() {
    if (const auto at = std::exchange(listingEnded, std::nullopt)) endCycle(*at);
}

void TrendWindow::valuesBegin(bool) {
    held.beginCycle();
    listingEnded.reset();
}

void TrendWindow::valueRow(const QString&, const engine::MonitorValue& value) {
    held.add(value);
}

// The sample counts at the time its listing rows were in, whether or not
// watched operands follow.
void TrendWindow::valuesEnd() {
    const QDateTime at = clock();
    if (watchRead())
        listingEnded = at;
    else
        endCycle(at);
}

void TrendWindow::watchBegin(const std::vector<engine::Operand>& operands) {
    watchedNames.clear();
    for (const engine::Operand& operand : operands)
        watchedNames << operand.text();
}

void TrendWindow::watchValue(int index, const QString&, const engine::MonitorValue& value) {
    if (listingEnded && index >= 0 && index < watchedNames.size())
        held.addWatched(watchedNames.at(index), value);
}

void TrendWindow::watchEnd() {
    if (const auto at = std::exchange(listingEnded, std::nullopt)) endCycle(*at);
}

void TrendWindow::endCycle(const QDateTime& at) {
    if (held.endCycle(at)) seriesStale = true;
    if (const auto paused = std::exchange(pausedMeanwhile, std::nullopt))
        held.gap(*paused, QString::fromLatin1(pausedWords));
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
        later.clear();
        gapBands.clear();
        lane.clear();
        laneCount = 0;
        for (const auto& column : columns) {
            auto* series = new QLineSeries(plot);
            series->setName(column.name);
            const std::size_t k = lines.size();
            QPen pen{QColor(seriesColours[k % seriesColours.size()])};
            pen.setWidthF(isBit(column.kind) ? 1.5 : 2.0);
            if (k >= seriesColours.size()) pen.setStyle(Qt::DashLine);
            series->setPen(pen);
            plot->addSeries(series);
            lines.push_back(series);
            later.emplace_back();
            lane.push_back(isBit(column.kind) ? laneCount++ : -1);
        }
        newAxes();
        for (std::size_t c = 0; c < lines.size(); ++c) {
            QXYSeries* series = lines[c];
            series->attachAxis(timeAxis);
            series->attachAxis(lane[c] < 0 ? static_cast<QAbstractAxis*>(valueAxis) : laneAxis);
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
                    fitAxes();
                });
                // A line switched off stays off in new series, until switched on.
                if (switchedOff.contains(series->name())) showSeries(series, marker, false);
            }
        }
        seriesStale = false;
        fitLegend();
    }

    const auto& samples = held.samples();
    if (samples.empty()) return;
    const QDateTime newest = samples.back().time;
    const qint64 spanMs = 1000LL * spanBox->currentData().toInt();
    const QDateTime oldest = newest.addMSecs(-spanMs);
    const auto first = std::lower_bound(
        samples.begin(), samples.end(), oldest,
        [](const TrendRecord::Sample& s, const QDateTime& t) { return s.time < t; });
    auto at = [](const TrendRecord::Sample& s) {
        return static_cast<qreal>(s.time.toMSecsSinceEpoch());
    };
    // Each gap's band: from the last values before it to the first after it, or
    // to where it began while it lasts; cut to the span shown.
    QList<std::pair<qreal, qreal>> gaps;
    for (auto s = samples.begin(); s != samples.end(); ++s) {
        if (!s->isGap()) continue;
        qreal from = at(*s);
        if (s != samples.begin() && !std::prev(s)->isGap()) from = at(*std::prev(s));
        const auto after =
            std::find_if(s, samples.end(), [](const TrendRecord::Sample& x) { return !x.isGap(); });
        const qreal to = after == samples.end() ? at(*s) : at(*after);
        const qreal shownFrom = std::max(from, static_cast<qreal>(oldest.toMSecsSinceEpoch()));
        if (to > shownFrom) gaps.append({shownFrom, to});
    }
    for (std::size_t c = 0; c < lines.size(); ++c) {
        const bool bit = lane[c] >= 0;
        // A bit is drawn in its lane, the first lane on top.
        const qreal base = bit ? (laneCount - 1 - lane[c]) * laneStep : 0;
        QList<QList<QPointF>> segments{{}};
        for (auto s = first; s != samples.end(); ++s) {
            if (s->isGap()) {
                if (!segments.back().isEmpty()) segments.append(QList<QPointF>());
                continue;
            }
            const qreal x = at(*s);
            const qreal y = base + s->values[c];
            QList<QPointF>& points = segments.back();
            // Bits as steps: the old level holds until the cycle that saw the new one.
            if (bit && !points.isEmpty() && points.back().y() != y)
                points.append({x, points.back().y()});
            points.append({x, y});
        }
        if (segments.size() > 1 && segments.back().isEmpty()) segments.removeLast();
        drawSegments(c, segments);
    }
    drawGaps(gaps);
    timeAxis->setRange(oldest, newest);
    fitAxes();
}

// A column's first segment carries its legend entry; the segments after it
// follow its colour, its name and whether it is on.
QXYSeries* TrendWindow::newSegment(std::size_t column) {
    auto* segment = new QLineSeries(plot);
    segment->setName(lines[column]->name());
    segment->setPen(lines[column]->pen());
    plot->addSeries(segment);
    segment->attachAxis(timeAxis);
    segment->attachAxis(lane[column] < 0 ? static_cast<QAbstractAxis*>(valueAxis) : laneAxis);
    segment->setVisible(lines[column]->isVisible());
    for (QLegendMarker* marker : plot->legend()->markers(segment)) {
        marker->setVisible(false);
        connect(segment, &QAbstractSeries::visibleChanged, marker,
                [marker] { marker->setVisible(false); });
    }
    return segment;
}

void TrendWindow::drawSegments(std::size_t column, const QList<QList<QPointF>>& segments) {
    auto& more = later[column];
    while (more.size() + 1 < static_cast<std::size_t>(segments.size()))
        more.push_back(newSegment(column));
    while (more.size() + 1 > static_cast<std::size_t>(segments.size())) {
        plot->removeSeries(more.back());
        delete more.back();
        more.pop_back();
    }
    lines[column]->replace(segments.front());
    for (std::size_t k = 0; k < more.size(); ++k)
        more[k]->replace(segments[static_cast<qsizetype>(k + 1)]);
}

// A band over the plot's height where the monitor did not run.
void TrendWindow::drawGaps(const QList<std::pair<qreal, qreal>>& spans) {
    while (gapBands.size() < static_cast<std::size_t>(spans.size())) {
        auto* band = new QAreaSeries(new QLineSeries(plot), new QLineSeries(plot));
        band->upperSeries()->setParent(band);
        band->lowerSeries()->setParent(band);
        band->setName(QStringLiteral("gap"));
        band->setBrush(QColor(0, 0, 0, 28));
        QPen edge(QColor(0x80, 0x80, 0x80));
        edge.setStyle(Qt::DashLine);
        band->setPen(edge);
        plot->addSeries(band);
        band->attachAxis(timeAxis);
        band->attachAxis(gapAxis);
        for (QLegendMarker* marker : plot->legend()->markers(band))
            marker->setVisible(false);
        gapBands.push_back(band);
    }
    while (gapBands.size() > static_cast<std::size_t>(spans.size())) {
        plot->removeSeries(gapBands.back());
        delete gapBands.back();
        gapBands.pop_back();
    }
    for (std::size_t k = 0; k < gapBands.size(); ++k) {
        const auto [from, to] = spans[static_cast<qsizetype>(k)];
        gapBands[k]->upperSeries()->replace({{from, 1}, {to, 1}});
        gapBands[k]->lowerSeries()->replace({{from, 0}, {to, 0}});
    }
}

void TrendWindow::showSeries(QXYSeries* series, QLegendMarker* marker, bool on) {
    series->setVisible(on);
    const auto column = std::find(lines.begin(), lines.end(), series) - lines.begin();
    if (column < static_cast<std::ptrdiff_t>(later.size()))
        for (QXYSeries* segment : later[static_cast<std::size_t>(column)])
            segment->setVisible(on);
    QColor label = marker->labelBrush().color();
    label.setAlphaF(on ? 1.0 : 0.4);
    marker->setLabelBrush(label);
}

// A page's entries fit in one column beside the plot; more, with the watched
// operands, take two columns there in a smaller font, all whole and clickable.
void TrendWindow::fitLegend() {
    QLegend* legend = plot->legend();
    const bool many = lines.size() > pageEntries;
    QFont entries = legend->font();
    entries.setPixelSize(many ? 9 : 11);
    legend->setFont(entries);
    if (!many) {
        if (!legend->isAttachedToChart()) {
            legend->setAlignment(Qt::AlignRight);
            legend->attachToChart();
            plot->setMargins(QMargins(4, 4, 4, 4));
        }
        return;
    }
    const QFontMetricsF metrics(entries);
    qreal widest = 0;
    for (const QXYSeries* series : lines)
        widest = std::max(widest, metrics.horizontalAdvance(series->name()));
    const qreal column = widest + metrics.height() + 16;
    legend->detachFromChart();
    // Placed by hand: its columns then run left to right, in the lines' order.
    legend->setAlignment(Qt::AlignLeft);
    const QRectF area = plot->rect();
    plot->setMargins(QMargins(4, 4, static_cast<int>(2 * column) + 8, 4));
    legend->setGeometry(
        QRectF(area.right() - 2 * column - 4, area.top() + 4, 2 * column, area.height() - 8));
    legend->update();
}

void TrendWindow::fitAxes() {
    fitValueAxis();
    fitLanes();
}

// The value axis spans the words switched on, labelled at round values, with
// the lanes' share of the plot below them.
void TrendWindow::fitValueAxis() {
    const bool words = std::count(lane.begin(), lane.end(), -1) > 0;
    valueAxis->setVisible(words);
    clearCategories(valueAxis);
    if (!words) return;
    qreal low = std::numeric_limits<qreal>::max();
    qreal high = std::numeric_limits<qreal>::lowest();
    for (std::size_t c = 0; c < lines.size(); ++c) {
        if (lane[c] >= 0 || !lines[c]->isVisible()) continue;
        std::vector<QXYSeries*> segments{lines[c]};
        segments.insert(segments.end(), later[c].begin(), later[c].end());
        for (const QXYSeries* segment : segments)
            for (const QPointF& p : segment->points()) {
                low = std::min(low, p.y());
                high = std::max(high, p.y());
            }
    }
    if (low > high) low = 0, high = 1;
    if (low == high) low -= 1, high += 1;
    const qreal step = roundStep(high - low);
    low = std::floor(low / step) * step;
    high = std::ceil(high / step) * step;
    const qreal span = high - low;
    const qreal share = laneShare(laneCount, true);
    const qreal bottom = low - span * (roomBelow + share / (1 - share));
    valueAxis->setStartValue(bottom);
    for (qreal v = low; v <= high + step / 2; v += step)
        valueAxis->append(QString::number(v, 'f', 0), v);
    valueAxis->setRange(bottom, high + span * 0.02);
}

// One lane per bit, labelled with its line, in the bottom share of the plot.
void TrendWindow::fitLanes() {
    laneAxis->setVisible(laneCount > 0);
    clearCategories(laneAxis);
    if (laneCount == 0) return;
    const qreal lanesTop = laneCount * laneStep - 0.25;
    const qreal share = laneShare(laneCount, valueAxis->isVisible());
    laneAxis->setStartValue(-0.25);
    for (int k = laneCount - 1; k >= 0; --k)
        for (std::size_t c = 0; c < lines.size(); ++c)
            if (lane[c] == k)
                laneAxis->append(lines[c]->name(), (laneCount - 1 - k) * laneStep + 0.5);
    laneAxis->setRange(-0.25, -0.25 + (lanesTop + 0.25) / share);
}

void TrendWindow::saveCsv() {
    if (held.samples().empty()) {
        dialogs.message(QStringLiteral("There is nothing to save yet: the trend holds the "
                                       "values of the running monitor."));
        return;
    }
    // Named after the program and the start of what is held, so runs don't overwrite each other.
    const QString program = programName().isEmpty() ? QStringLiteral("trend") : programName();
    const QString suggested =
        program + held.samples().front().time.toString(QStringLiteral("-yyyyMMdd-HHmmss")) +
        QStringLiteral(".csv");
    const auto path = dialogs.saveFile(platform::programFolder() + suggested,
                                       QStringLiteral("CSV files (*.csv)"));
    if (!path) return;
    if (!files.writeFile(*path, held.csv())) {
        saveNote->clear();
        dialogs.message(QStringLiteral("The file %1 could not be written.").arg(*path));
        return;
    }
    saveNote->setText(QStringLiteral("Saved to %1").arg(*path));
}

} // namespace windows
