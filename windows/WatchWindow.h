#pragma once

#include "engine/MonitorCycle.h"

#include <QStringList>
#include <QWidget>
#include <functional>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace platform {
class Dialogs;
class Files;
} // namespace platform

namespace windows {

struct WatchWindowServices {
    engine::MonitorSession& monitor;
    platform::Dialogs& dialogs;
    platform::Files& files;
    std::function<bool()> dw512; // the program's memory has 512 data words
    // A value double-clicked: write the operand, its value as shown offered.
    std::function<void(const engine::Operand&, const QString& shown)> modify;
};

// WATCH: a table of operands the operator names, their values read by the
// monitor after the listing's rows in each "PLC" cycle while the window shows.
// The list is kept per program (platform/WatchLists.h) and comes back when the
// program's name is set again.
class WatchWindow : public QWidget, public engine::MonitorWatchListener {
  public:
    explicit WatchWindow(WatchWindowServices services, QWidget* parent = nullptr);
    ~WatchWindow() override;

    // The program's kept list replaces the one shown; the same name again keeps it.
    void programChanged(const QString& name);
    // "512 DW" changed: the operands are read again at their new places.
    void layoutChanged();
    // Adds an operand by its text; a refused one is said and not kept.
    bool addOperand(const QString& text);
    // Names the operand of a row anew; a refused name is said and the old one stays.
    bool renameOperand(int row, const QString& text);
    void removeOperand(int row);
    QStringList operands() const { return texts; }
    // Where the values also go, as the monitor reports them (none: nullptr).
    void setFollower(engine::MonitorWatchListener* next) { follower = next; }

    void watchCleared() override;
    void watchBegin(const std::vector<engine::Operand>& operands) override;
    void watchValue(int index, const QString& row, const engine::MonitorValue& value) override;
    void watchEnd() override;

  protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    // Why the text is no operand for either "512 DW" setting, or the table is
    // full; empty when it is one. `canonical` takes its text as written back.
    QString refusal(const QString& text, QString* canonical) const;
    void fillTable();
    void syncSession();
    void keepList();
    void nameEdited(int row, int column);

    WatchWindowServices services;
    QString program;
    QString listPath;      // empty: the list lasts this run only
    bool listKept = true;  // false: the file could not be read, so it is not overwritten
    QStringList texts;     // the operands as written back, one a row
    std::vector<int> rows; // per operand the monitor reads, its row
    bool editedSinceBegin = false;
    bool filling = false;
    engine::MonitorWatchListener* follower = nullptr;

    QTableWidget* table;
    QLineEdit* nameBox;
    QPushButton* addButton;
    QPushButton* removeButton;
    QLabel* note;
};

} // namespace windows
