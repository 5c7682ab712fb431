#include "tests/support/OwnXdgFolders.h"
#include <QApplication>

#include <gtest/gtest.h>

// Widgets and serial ports need an application object; tests run offscreen
// unless a display is asked for.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const OwnXdgFolders xdg;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
