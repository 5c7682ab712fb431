#pragma once

#include "windows/MonitorWatcher.h"
#include "windows/TrendRecord.h"

#include <QDateTime>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

class QAreaSeries;
class QCategoryAxis;
class QChart;
class QChartView;
class QComboBox;
class QDateTimeAxis;
class QLabel;
class QLegendMarker;
class QPushButton;
class QTimer;
class QValueAxis;
class QXYSeries;

namespace platform {
class Dialogs;
class Files;
} // namespace platform

namespace windows {

// TREND: the monitor's values for the page on show, plotted against time, one
// series per line with an operand, then one per watched operand read. It reads
// nothing itself: it draws what the monitor reports, so the cycle's reads and
// timing stay as they are.
class TrendWindow : public QWidget, public MonitorWatcher {
    Q_OBJECT
  public:
    TrendWindow(platform::Dialogs& dialogs, platform::Files& files, QWidget* parent = nullptr);
    ~TrendWindow() override;

    void pageShown(int firstLine, const QStringList& rows) override;
    void monitorStarted() override;
    void linkGaveUp(const engine::LinkOutcome& why) override;
    void monitorPaused() override;
    void valuesCleared() override;
    void valuesBegin(bool wideColumn) override;
    void valueRow(const QString& row, const engine::MonitorValue& value) override;
    void valuesEnd() override;
    void watchCleared() override {}
    void watchBegin(const std::vector<engine::Operand>& operands) override;
    void watchValue(int index, const QString& row, const engine::MonitorValue& value) override;
    void watchEnd() override;

    // Puts what it holds on the chart now, rather than at the next redraw.
    void redraw();
    QChart* chart() const;
    const TrendRecord& record() const { return held; }
    // The least that shows a page's 20 legend entries whole; it can be made
    // smaller still, down to its minimum size, the plot and legend squeezed.
    QSize minimumSizeHint() const override;
    // The time a cycle counts at; tests set their own.
    void setClock(std::function<QDateTime()> now) { clock = std::move(now); }
    // The program whose name the suggested CSV file carries.
    void setProgramName(std::function<QString()> name) { programName = std::move(name); }
    // Whether the cycle whose listing rows are in reads watched operands after
    // them: its sample then waits for their values.
    void setWatchRead(std::function<bool()> read) { watchRead = std::move(read); }

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void buildLayout();
    void startSeries();
    void endCycle(const QDateTime& at);
    void showSeries(QXYSeries* series, QLegendMarker* marker, bool on);
    void saveCsv();
    void newAxes();
    void fitLegend();
    void fitAxes();
    void fitValueAxis();
    void fitLanes();
    void scheduleRedraw();
    void drawSegments(std::size_t column, const QList<QList<QPointF>>& segments);
    void drawGaps(const QList<std::pair<qreal, qreal>>& spans);
    QXYSeries* newSegment(std::size_t column);

    platform::Dialogs& dialogs;
    platform::Files& files;
    std::function<QDateTime()> clock = [] { return QDateTime::currentDateTime(); };
    std::function<QString()> programName = [] { return QString(); };
    std::function<bool()> watchRead = [] { return false; };
    TrendRecord held;
    int pageFirstLine = 0;
    QStringList pageRows;
    bool seriesStale = true;
    bool goesOn = false;     // the next start of the monitor continues the series
    QStringList switchedOff; // the names of the lines switched off in the legend
    // The cycle's listing rows came in then; its watched operands' are still to come.
    std::optional<QDateTime> listingEnded;
    std::optional<QDateTime> pausedMeanwhile; // a pause while they came, after that cycle
    QStringList watchedNames;                 // the operands the cycle reads, as text

    QChartView* chartView;
    QChart* plot;
    QDateTimeAxis* timeAxis;
    QCategoryAxis* valueAxis; // the words', labelled at round values
    QCategoryAxis* laneAxis;  // the bits', a labelled lane each
    QValueAxis* gapAxis;      // hidden, 0 to 1: the gaps' bands fill it
    QLabel* spanCaption;
    QComboBox* spanBox;
    QLabel* saveNote;
    QPushButton* saveButton;
    QTimer* redrawTimer;
    std::vector<QXYSeries*> lines; // one per column: its first segment, with the legend entry
    // Per column, its segments after the first: a gap breaks a line, and a
    // line series draws a line between all its points.
    std::vector<std::vector<QXYSeries*>> later;
    std::vector<QAreaSeries*> gapBands;
    std::vector<int> lane; // per column: its bit lane from the top, or -1 for a word
    int laneCount = 0;
};

} // namespace windows
