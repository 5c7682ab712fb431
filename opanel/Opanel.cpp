#include "opanel/Opanel.h"

#include "console/ProgramState.h"

Opanel::Opanel(ProgramState& state, QWidget* parent) : QWidget(parent), state(state)
{
    setObjectName(QStringLiteral("Opanel"));
    setWindowTitle(QStringLiteral("O-PANEL"));
}
