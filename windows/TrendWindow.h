#pragma once

#include "windows/MonitorWatcher.h"
#include "windows/TrendRecord.h"

#include <QDateTime>
#include <QWidget>
#include <functional>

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
// series per line with an operand. It reads nothing itself: it draws what the
// monitor reports, so the cycle's reads and timing stay as they are.
class TrendWindow : public QWidget, public MonitorWatcher {
    Q_OBJECT
  public:
    TrendWindow(platform::Dialogs& dialogs, platform::Files& files, QWidget* parent = nullptr);
    ~TrendWindow() override;

    void pageShown(int firstLine, const QStringList& rows) override;
    void monitorStarted() override;
    void linkGaveUp() override;
    void valuesCleared() override {}
    void valuesBegin(bool wideColumn) override;
    void valueRow(const QString& row, const engine::MonitorValue& value) override;
    void valuesEnd() override;

    // Puts what it holds on the chart now, rather than at the next redraw.
    void redraw();
    QChart* chart() const;
    const TrendRecord& record() const { return held; }
    // The time a cycle counts at; tests set their own.
    void setClock(std::function<QDateTime()> now) { clock = std::move(now); }

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void buildLayout();
    void startSeries();
    void showSeries(QXYSeries* series, QLegendMarker* marker, bool on);
    void saveCsv();
    void newAxes();
    void fitValueAxis();
    void scheduleRedraw();

    platform::Dialogs& dialogs;
    platform::Files& files;
    std::function<QDateTime()> clock = [] { return QDateTime::currentDateTime(); };
    TrendRecord held;
    int pageFirstLine = 0;
    QStringList pageRows;
    bool seriesStale = true;
    bool goesOn = false;     // the next start of the monitor continues the series
    QStringList switchedOff; // the names of the lines switched off in the legend

    QChartView* chartView;
    QChart* plot;
    QDateTimeAxis* timeAxis;
    QValueAxis* valueAxis;
    QLabel* spanCaption;
    QComboBox* spanBox;
    QPushButton* saveButton;
    QTimer* redrawTimer;
    std::vector<QXYSeries*> lines; // one per column
};

} // namespace windows
