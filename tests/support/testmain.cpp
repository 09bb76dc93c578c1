#include <gtest/gtest.h>

#include <QApplication>

#include "e2e.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Neither the tests nor what they start reach the host's buses; a test
    // that needs a bus brings its private one.
    tiko::test::leaveNoBusInProcess();
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
