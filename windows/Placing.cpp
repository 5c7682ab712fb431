/*
 * Names, places and captions a window's controls from its layout table, each size given in twips;
 * applyLayout runs every row through place.
 */
#include "windows/Placing.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

namespace windows {

void place(QWidget* widget, int left, int top, int width, int height) {
    // With twips(t) = (t + 7) / 15, a left of 360 twips gives 24 pixels and a width of 975 gives
    // 65.
    widget->setGeometry(twips(left), twips(top), twips(width), twips(height));
}

void applyLayout(std::initializer_list<Placed> table) {
    for (const Placed& p : table) {
        p.widget->setObjectName(QLatin1String(p.name));
        place(p.widget, p.left, p.top, p.width, p.height);
        // A row with no caption keeps the control's own text; a control of none of the four kinds
        // takes no caption.
        if (!p.caption) continue;
        const QString caption = QString::fromLatin1(p.caption);
        if (auto* b = qobject_cast<QAbstractButton*>(p.widget))
            b->setText(caption);
        else if (auto* l = qobject_cast<QLabel*>(p.widget))
            l->setText(caption);
        else if (auto* e = qobject_cast<QLineEdit*>(p.widget))
            e->setText(caption);
        else if (auto* g = qobject_cast<QGroupBox*>(p.widget))
            g->setTitle(caption);
    }
}

} // namespace windows
