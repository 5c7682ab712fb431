#pragma once

#include <QWidget>
#include <array>
#include <cstdint>

class QPushButton;
struct ProgramState;

// The O-PANEL window: sixteen keys of the controller's operator panel. Holding
// one down with the mouse sets the panel key; releasing it clears the key. The
// window sends nothing itself: the monitor carries the key in its LCD reads.
class Opanel : public QWidget {
    Q_OBJECT
  public:
    explicit Opanel(ProgramState& state, QWidget* parent = nullptr);

    // Command1_MouseDown .. Command16_MouseDown: any mouse button, any place.
    void Command_MouseDown(int index);
    // Command1_MouseUp .. Command16_MouseUp: whatever key was held.
    void Command_MouseUp(int index);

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
    QPushButton* Command14;
    QPushButton* Command15;
    QPushButton* Command16;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    ProgramState& state;
    std::array<QPushButton*, 16> buttons{};
};
