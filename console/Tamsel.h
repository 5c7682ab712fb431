#pragma once

#include <QWidget>
#include <functional>

class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace platform {
class Dialogs;
}
namespace plc {
class Link;
}
struct ProgramState;

// The main window: the operator's console and the owner of the serial port.
// Controls keep their plain numbered names; the other windows' routines read
// and write them directly.
class Tamsel : public QWidget {
    Q_OBJECT
  public:
    Tamsel(plc::Link& link, ProgramState& state, platform::Dialogs& dialogs,
           QWidget* parent = nullptr);
    ~Tamsel() override;

    void Form_Load();
    void Form_Unload();
    void Check3_Click();
    void Command3_Click();
    void Command4_Click();
    void Command5_Click();
    void Command7_Click();

    // Area of the option group: 0 "PLC Prgram", 1 "Opanel Text", 2 "Pmetre Text".
    int selectedArea() const;

    // Hooks the program sets to reach the other subsystems.
    std::function<void(int keyCode)> onKeyUp; // key releases, Windows key codes (F1 = 112)
    std::function<void()> onList9MouseUp;     // any mouse button released over List9
    std::function<void()> onHidePanel;        // unload hides the O-PANEL window
    std::function<void()> onClosed;           // after unload: close the other windows

    QPushButton* Command1;
    QPushButton* Command2;
    QPushButton* Command3;
    QPushButton* Command4;
    QPushButton* Command5;
    QPushButton* Command6;
    QPushButton* Command7;
    QPushButton* Command8;
    QPushButton* Command9;
    QPushButton* Command10;
    QPushButton* Command11;
    QPushButton* Command12;
    QPushButton* Command13;
    QCheckBox* Check1;
    QCheckBox* Check3;
    QRadioButton* Option1;
    QRadioButton* Option2;
    QRadioButton* Option3;
    QGroupBox* Frame1;
    QRadioButton* Option4;
    QRadioButton* Option6;
    QRadioButton* Option7;
    QRadioButton* Option8;
    QRadioButton* Option9;
    QLineEdit* Text1;
    QLineEdit* Text2;
    QLineEdit* Text3;
    QLineEdit* Text4;
    QPlainTextEdit* Text5;
    QListWidget* List1;
    QListWidget* List2;
    QListWidget* List3;
    QListWidget* List7;
    QListWidget* List9;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4;
    QLabel* Label5;
    QLabel* Label6;
    QFrame* Line1;
    QFrame* Line2;

  protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void reportOpenFailure(const QString& reason);
    plc::Link& link;
    ProgramState& state;
    platform::Dialogs& dialogs;
    bool unloaded = false;
};

// Twips to pixels at 96 dots per inch.
constexpr int twips(int t) {
    return (t + 7) / 15;
}
