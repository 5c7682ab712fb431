#include "tests/support/OwnXdgFolders.h"
#include <QCoreApplication>

#include <gtest/gtest.h>

// The engine needs no display: its tests run on a core application.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const OwnXdgFolders xdg;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
