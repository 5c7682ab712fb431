#pragma once

#include <QWidget>
#include <array>
#include <cstdint>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace platform {
class Dialogs;
}
namespace engine {
class Link;
struct Values;
} // namespace engine

namespace windows {

// The PLC CONFIGURATION window: one page per parameter 90..97. Pages are read
// from the controller on arrival; SAVE writes the current page only.
class ConfigWindow : public QWidget {
    Q_OBJECT
  public:
    ConfigWindow(engine::Link& link, engine::Values& values, platform::Dialogs& dialogs,
                 QWidget* parent = nullptr);

    // Back to the first page, read afresh.
    void showFirstPage();

  private:
    void nextPage();
    void save();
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
    bool showing = false; // set while the window selects a button itself

    std::array<QGroupBox*, 8> pageFrames{};
    std::array<std::array<QRadioButton*, 7>, 8> optionButtons{}; // by page, code 1 first
    std::array<QLineEdit*, 8> numberBoxes{};                     // count and baud pages
    std::array<QPushButton*, 8> steppers{};                      // their "++" buttons
    QLabel* paramNoCaption;
    QLineEdit* paramNoBox;
    QPushButton* nextPageButton;
    QPushButton* saveButton;
};

} // namespace windows
