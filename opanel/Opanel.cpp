#include "opanel/Opanel.h"

#include "console/ProgramState.h"
#include "console/Tamsel.h"

#include <QEvent>
#include <QPushButton>

namespace {

struct Key {
    const char* caption;
    std::uint8_t code;
    int row;
    int column;
};

// Command1 .. Command16 in order. The codes are the controller's: four groups
// of four (0x04, 0x08, 0x10, 0x20), the low two bits counting within a group.
constexpr Key keys[16] = {
    {"1", 0x10, 1, 1},  {"2", 0x04, 1, 2},  {"3", 0x08, 1, 3},      {"F1", 0x20, 1, 4},
    {"F2", 0x13, 1, 5}, {"F3", 0x0B, 1, 6}, {"4", 0x11, 2, 1},      {"5", 0x05, 2, 2},
    {"6", 0x09, 2, 3},  {"F4", 0x21, 2, 4}, {"+ / --", 0x22, 2, 5}, {"7", 0x12, 3, 1},
    {"8", 0x06, 3, 2},  {"9", 0x0A, 3, 3},  {"0", 0x07, 3, 4},      {"ENTER", 0x23, 3, 5},
};

} // namespace

Opanel::Opanel(ProgramState& state, QWidget* parent) : QWidget(parent), state(state) {
    setObjectName(QStringLiteral("Opanel"));
    setWindowTitle(QStringLiteral("O-PANEL"));
    setFixedSize(twips(7680), twips(2550));

    QPushButton** members[16] = {&Command1,  &Command2,  &Command3,  &Command4,
                                 &Command5,  &Command6,  &Command7,  &Command8,
                                 &Command9,  &Command10, &Command11, &Command12,
                                 &Command13, &Command14, &Command15, &Command16};
    for (int i = 0; i < 16; ++i) {
        const Key& k = keys[i];
        auto* b = new QPushButton(QString::fromLatin1(k.caption), this);
        b->setObjectName(QStringLiteral("Command%1").arg(i + 1));
        b->setAutoDefault(false);
        b->setGeometry(twips(360 + 1200 * (k.column - 1)), twips(240 + 720 * (k.row - 1)),
                       twips(975), twips(495));
        // The mouse events themselves, not clicked/pressed/released: those also
        // fire on the space bar, and a key must only be held with the mouse.
        b->installEventFilter(this);
        *members[i] = b;
        buttons[i] = b;
    }
}

void Opanel::Command_MouseDown(int index) {
    if (index >= 1 && index <= 16) state.panelKey = keys[index - 1].code;
}

void Opanel::Command_MouseUp(int /*index*/) {
    state.panelKey = 0;
}

bool Opanel::eventFilter(QObject* watched, QEvent* event) {
    for (int i = 0; i < 16; ++i) {
        if (watched != buttons[i]) continue;
        switch (event->type()) {
        // The second press of a quick double press arrives as a double click.
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            Command_MouseDown(i + 1);
            break;
        case QEvent::MouseButtonRelease:
            Command_MouseUp(i + 1);
            break;
        default:
            break;
        }
        break;
    }
    // The button still draws itself pressed and released.
    return QWidget::eventFilter(watched, event);
}
