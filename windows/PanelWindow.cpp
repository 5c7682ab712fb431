#include "windows/PanelWindow.h"

#include "engine/PanelKey.h"
#include "windows/Placing.h"

#include <QEvent>
#include <QPushButton>

namespace windows {

namespace {

// Row and column of each key, Command1 .. Command16.
constexpr struct {
    int row, column;
} keyPlaces[16] = {
    {1, 1}, {1, 2}, {1, 3}, {1, 4}, {1, 5}, {1, 6}, {2, 1}, {2, 2},
    {2, 3}, {2, 4}, {2, 5}, {3, 1}, {3, 2}, {3, 3}, {3, 4}, {3, 5},
};

} // namespace

PanelWindow::PanelWindow(engine::PanelKey& key, QWidget* parent) : QWidget(parent), key(key) {
    setObjectName(QStringLiteral("Opanel"));
    setWindowTitle(QStringLiteral("O-PANEL"));
    setFixedSize(twips(7680), twips(2550));

    for (int i = 0; i < 16; ++i) {
        auto* b = new QPushButton(QString::fromLatin1(engine::panelKeys[i].caption), this);
        b->setObjectName(QStringLiteral("Command%1").arg(i + 1));
        b->setAutoDefault(false);
        place(b, 360 + 1200 * (keyPlaces[i].column - 1), 240 + 720 * (keyPlaces[i].row - 1), 975,
              495);
        // The mouse events themselves, not clicked/pressed/released: those also
        // fire on the space bar, and a key must only be held with the mouse.
        b->installEventFilter(this);
        keyButtons[static_cast<size_t>(i)] = b;
    }
}

bool PanelWindow::event(QEvent* event) {
    switch (event->type()) {
    // The button held down never sees its release once the window has lost the
    // mouse; a key left held would ride in every later LCD read.
    case QEvent::WindowDeactivate:
    case QEvent::Hide:
    case QEvent::Close:
        key.release();
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

bool PanelWindow::eventFilter(QObject* watched, QEvent* event) {
    for (int i = 0; i < 16; ++i) {
        if (watched != keyButtons[static_cast<size_t>(i)]) continue;
        switch (event->type()) {
        // The second press of a quick double press arrives as a double click.
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            key.press(i);
            break;
        case QEvent::MouseButtonRelease:
            key.release(); // whatever key was held
            break;
        default:
            break;
        }
        break;
    }
    // The button still draws itself pressed and released.
    return QWidget::eventFilter(watched, event);
}

} // namespace windows
