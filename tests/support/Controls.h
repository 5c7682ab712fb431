#pragma once

#include <QWidget>
#include <cstdio>
#include <cstdlib>

// A window's control by the name the layout tables give it.
template <typename T> T* control(const QWidget& window, const char* name) {
    T* found = window.findChild<T*>(QLatin1String(name));
    if (!found) {
        std::fprintf(stderr, "%s has no control %s of that kind\n", qPrintable(window.objectName()),
                     name);
        std::abort();
    }
    return found;
}
