#include <gtest/gtest.h>

#include <QApplication>

#include "e2e.h"
#include "services.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Neither the tests nor what they start reach the host's buses; a test
    // that needs a bus brings its private one.
    tiko::test::leaveNoBusInProcess();
    // A service a test did not put in place ends the test with its name.
    tiko::Services::setStrict(true);
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
