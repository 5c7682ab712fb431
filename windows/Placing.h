#pragma once

#include <initializer_list>

class QWidget;

namespace windows {

// Twips to pixels at 96 dots per inch.
constexpr int twips(int t) {
    return (t + 7) / 15;
}

// One row of a window's layout table: a control, the name the layout tables give
// it (kept as its objectName), its caption and its place in twips.
struct Placed {
    QWidget* widget;
    const char* name;
    const char* caption; // nullptr: the control has none
    int left, top, width, height;
};

// Names, captions and places each control of the table.
void applyLayout(std::initializer_list<Placed> table);

// Places one control, in twips.
void place(QWidget* widget, int left, int top, int width, int height);

} // namespace windows
