#pragma once

#include "engine/MonitorCycle.h"

#include <QObject>
#include <QRect>
#include <functional>

class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QRadioButton;
class QWidget;

namespace engine {
class ListingPager;
}
namespace platform {
class Dialogs;
class Files;
} // namespace platform

namespace windows {

class MonitorWatcher;

// What the monitor panel works with. The program is the main window's: the
// pages are its listing, and F5 asks for its name there.
struct MonitorPanelServices {
    engine::MonitorSession& monitor;
    engine::ListingPager& pager;
    platform::Files& files;
    platform::Dialogs& dialogs;
    std::function<QString()> program;
    std::function<bool()> dw512; // the program's memory has 512 data words
    std::function<void()> askProgramName;
    // The first whole cycle after the link gave up is in.
    std::function<void()> answersAgain;
    // A value row double-clicked, or Enter on it: write its operand, the value
    // as shown offered.
    std::function<void(int row, const QString& shown)> modifyRow;
};

// The live monitor as the main window shows it: the LCD box, the LCD and PLC
// options, the value column, the listing page and its function keys F1 to F6.
class MonitorPanel : public QObject,
                     public engine::MonitorValuesListener,
                     public engine::MonitorLcdListener,
                     public engine::MonitorWatchListener {
  public:
    // The controls go on `window`, at their places in its layout table.
    MonitorPanel(QWidget* window, MonitorPanelServices services);
    ~MonitorPanel() override;

    // Where the monitor draws: this panel, and the watcher beside it.
    engine::MonitorDisplays displays() { return {this, this, this}; }
    // The watch table the watched operands' values go to (none: nullptr).
    void setWatchList(engine::MonitorWatchListener* list) { watchList = list; }
    // A window that follows the monitor (none: nullptr); told the page on show at once.
    void setWatcher(MonitorWatcher* watcher);
    void choosePlcMode();
    void monitorStarted();
    // The monitor stopped because the link gave up: the values shown stay, drawn
    // as old, until the next cycle brings fresh ones; that cycle is told.
    void linkGaveUp(const engine::LinkOutcome& why);
    // The LCD box, the values and the listing, on the screen.
    QRect area() const;

    void valuesCleared() override;
    void valuesBegin(bool wideColumn) override;
    void valueRow(const QString& row, const engine::MonitorValue& value) override;
    void valuesEnd() override;
    void lcdCleared() override;
    void lcdText(const QString& text) override;
    void watchCleared() override;
    void watchBegin(const std::vector<engine::Operand>& operands) override;
    void watchValue(int index, const QString& row, const engine::MonitorValue& value) override;
    void watchEnd() override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void syncMonitorMode();
    void listingKey(int keyCode);
    void showListingPage();
    void jumpToTypedLine();
    void wholeCycle();

    QWidget* window;
    MonitorPanelServices services;
    MonitorWatcher* follower = nullptr;
    engine::MonitorWatchListener* watchList = nullptr;
    bool answersOwed = false; // the link gave up; no whole cycle since
    int lcdRowsShown = 0;     // of the screen being read

    QPlainTextEdit* lcdBox;
    QGroupBox* modeFrame;
    QRadioButton* lcd1Option;
    QRadioButton* lcd2Option;
    QRadioButton* lcd3Option;
    QRadioButton* lcd4Option;
    QRadioButton* plcModeOption;
    QLabel* scrollKeysCaption;
    QLineEdit* lineNumberBox;
    QListWidget* valueList;
    QListWidget* listingList;
};

} // namespace windows
