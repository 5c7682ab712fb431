#pragma once

#include <QWidget>
#include <cstdint>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace platform {
class Dialogs;
}
namespace plc {
class Link;
}
struct ProgramState;

// The PLC CONFIGURATION window: one page per parameter 90..97. Pages are read
// from the controller on arrival; SAVE writes the current page only.
class config : public QWidget {
    Q_OBJECT
  public:
    config(plc::Link& link, ProgramState& state, platform::Dialogs& dialogs,
           QWidget* parent = nullptr);

    void Form_Load();
    void Command1_Click(); // SAVE
    void Command2_Click(); // next page
    void Command3_Click(); // ++ DOP Read Word Count
    void Command4_Click(); // ++ DOP Write Word Count
    void Command5_Click(); // ++ MODBUS Address
    void Command6_Click(); // ++ Baud Rate
    // Option1_Click .. Option21_Click: the group's held value becomes the code.
    void Option_Click(int index);

    QPushButton* Command1;
    QPushButton* Command2;
    QPushButton* Command3;
    QPushButton* Command4;
    QPushButton* Command5;
    QPushButton* Command6;
    QRadioButton* Option1;
    QRadioButton* Option2;
    QRadioButton* Option3;
    QRadioButton* Option4;
    QRadioButton* Option5;
    QRadioButton* Option6;
    QRadioButton* Option7;
    QRadioButton* Option8;
    QRadioButton* Option9;
    QRadioButton* Option10;
    QRadioButton* Option11;
    QRadioButton* Option12;
    QRadioButton* Option13;
    QRadioButton* Option14;
    QRadioButton* Option15;
    QRadioButton* Option16;
    QRadioButton* Option17;
    QRadioButton* Option18;
    QRadioButton* Option19;
    QRadioButton* Option20;
    QRadioButton* Option21;
    QLineEdit* Text1;
    QLineEdit* Text2;
    QLineEdit* Text3;
    QLineEdit* Text4;
    QLineEdit* Text5;
    QGroupBox* Frame1;
    QGroupBox* Frame2;
    QGroupBox* Frame3;
    QGroupBox* Frame4;
    QGroupBox* Frame5;
    QGroupBox* Frame6;
    QGroupBox* Frame7;
    QGroupBox* Frame8;
    QLabel* Label1;

  private:
    std::uint8_t& held(int page);
    void showPage(int page);
    void readPage(int page);
    void showValue(int page, bool clearOptions);
    void selectOption(int page, std::uint8_t code, bool clearIfNone);
    void step(int page, int minimum, int maximum);
    void chosen(int page);

    plc::Link& link;
    ProgramState& state;
    platform::Dialogs& dialogs;
    QRadioButton* options[22]{}; // by index 1..21
    QGroupBox* frames[8]{};
    bool showing = false; // set while the window selects a button itself
};
