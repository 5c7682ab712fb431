#pragma once

#include "engine/History.h"

#include <QWidget>
#include <array>
#include <cstdint>
#include <vector>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace platform {
class Dialogs;
class Files;
} // namespace platform
namespace engine {
class Link;
struct Values;
struct ParamValue;
struct ParamWriteResult;
} // namespace engine

namespace windows {

class HistoryKeeper;

// What the CONFIG window works with besides its link and values.
struct ConfigServices {
    platform::Dialogs& dialogs;
    platform::Files& files;
    HistoryKeeper& history;
};

// The PLC CONFIGURATION window: one page per parameter 90..97. Pages are read
// from the controller on arrival; SAVE writes what the current page shows, reads
// it back and says so. Beside the pages an overview of all eight with their
// meanings, filled by "Read all". "Save to file" reads every parameter into a
// parameters file; "Load from file" shows the file against the controller, asks,
// then writes the file's parameters and reads them back.
class ConfigWindow : public QWidget {
    Q_OBJECT
  public:
    ConfigWindow(engine::Link& link, engine::Values& values, const ConfigServices& services,
                 QWidget* parent = nullptr);

    // Back to the first page, read afresh.
    void showFirstPage();

  private:
    void nextPage();
    void save();
    void saveToFile();
    void loadFromFile();
    void readAll();
    void showOverview(const std::vector<engine::ParamValue>& read);
    void showPreview(const std::vector<engine::ParamValue>& current,
                     const std::vector<engine::ParamValue>& file);
    void showResults(const std::vector<engine::ParamValue>& file,
                     const engine::ParamWriteResult& result);
    void say(const QString& text);
    void keep(const engine::HistoryEntry& facts, const QString& result);
    void showPage(int page);
    void readPage(int page);
    void showValue(int page, bool clearOptions);
    void selectOption(int page, std::uint8_t code, bool clearIfNone);
    void optionChosen(int page, int code);
    void step(int page);
    void chosen(int page);

    engine::Link& link;
    engine::Values& values;
    platform::Dialogs& dialogs;
    ConfigServices services;
    bool showing = false; // set while the window selects a button itself

    std::array<QGroupBox*, 8> pageFrames{};
    std::array<std::array<QRadioButton*, 7>, 8> optionButtons{}; // by page, code 1 first
    std::array<QLineEdit*, 8> numberBoxes{};                     // count and baud pages
    std::array<QPushButton*, 8> steppers{};                      // their "++" buttons
    QLabel* paramNoCaption;
    QLineEdit* paramNoBox;
    QPushButton* nextPageButton;
    QPushButton* saveButton;
    QPushButton* saveFileButton;
    QPushButton* loadFileButton;
    QPushButton* readAllButton;
    QTableWidget* overview;
    QLabel* statusLabel;
};

} // namespace windows
