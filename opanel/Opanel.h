#pragma once

#include <QWidget>

struct ProgramState;

// The O-PANEL window: sixteen keys of the controller's operator panel. Holding
// one down with the mouse sets the panel key; releasing it clears the key.
class Opanel : public QWidget {
    Q_OBJECT
public:
    explicit Opanel(ProgramState& state, QWidget* parent = nullptr);

private:
    ProgramState& state;
};
