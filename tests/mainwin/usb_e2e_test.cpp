// The real quorvel under Xvfb removes a USB stick through a mock UDisks2 on
// a private system bus.
#include <gtest/gtest.h>

#include <QStandardPaths>

#include "e2e.h"
#include "udisksmock.h"

using namespace tiko::test;

namespace {

// Runs quorvel under Xvfb against a mock UDisks2 on a private bus, opens the USB window through
// the menu, ejects twice and checks the D-Bus calls the mock recorded.
TEST(UsbEndToEnd, TheChosenStickIsUnmountedAndPoweredOff) {
    // The test is skipped, not failed, when xdotool or Xvfb is missing.
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()) GTEST_SKIP() << "no xdotool";
    Xvfb x;
    if (!x.ok()) GTEST_SKIP() << "no Xvfb";
    MockBus bus(false);
    ASSERT_TRUE(bus.ok());
    UDisksMock udisks(bus);
    ASSERT_TRUE(udisks.ok());
    udisks.addMachine();

    ProgramFolder folder;
    ASSERT_TRUE(folder.copyProgram(QStringLiteral("quorvel")));
    PrivateHome home;
    ASSERT_TRUE(home.ok());
    // The environment comes from the private home and the mock bus, then gets the Xvfb settings,
    // so quorvel reaches the mock instead of the machine's own UDisks2.
    QProcessEnvironment env = home.environment(bus);
    x.apply(env);
    // ForwardedChannels sends quorvel's output into the test's own log.
    ProgramRun quorvel(env, QProcess::ForwardedChannels);
    ASSERT_TRUE(quorvel.start(folder.file(QStringLiteral("quorvel")), {}, folder.path())) << quorvel.error().toStdString();

    // Startup gets a long 20-second wait; later lookups use findWindow's default time-out.
    const QString main = x.findWindow(QStringLiteral("Quorvel 10"), 20000);
    ASSERT_FALSE(main.isEmpty()) << "the main window did not appear";
    // The measured menu bar height is passed with clicks in the main window; clicks in the USB
    // window pass 0.
    const int menuBar = x.menuBarHeight(main, 522);
    x.clickControl(main, menuBar, QRect(6480, 1920, 2415, 1215));                 // "Tools"
    x.clickControl(main, menuBar, QRect(240 + 3960, 1800 + 1560, 1815, 975));     // "USB-Stick / USB-Laufwerke entfernen"
    const QString usb = x.findWindow(QStringLiteral("USB-Laufwerk / Stick sicher entfernen"));
    ASSERT_FALSE(usb.isEmpty()) << "the USB window did not appear";

    x.clickControl(usb, 0, QRect(3000, 120, 2175, 615));                           // the eject button
    // The anchors make the pattern match only a window titled exactly quorvel, not the main
    // window.
    const QString done = x.findWindow(QStringLiteral("^quorvel$"));
    ASSERT_FALSE(done.isEmpty()) << "no message after the eject";
    // The comparison checks order as well: the unmount of sdb1 must come before the power-off of
    // Stick, and any extra call fails it.
    EXPECT_EQ(udisks.called(), (QStringList{QStringLiteral("Unmount ") + UDisksMock::kBlocks + QStringLiteral("sdb1 True"),
                                            QStringLiteral("PowerOff ") + UDisksMock::kDrives + QStringLiteral("Stick True")}));
    x.pressKey(done, QStringLiteral("Return"));
    // Polls with a 100 ms lookup for up to 5 seconds until the message box has closed.
    EXPECT_TRUE(waitFor([&] { return x.findWindow(QStringLiteral("^quorvel$"), 100).isEmpty(); }, 5000));
    // Both windows stay; the main window still works.
    EXPECT_FALSE(x.findWindow(QStringLiteral("USB-Laufwerk / Stick sicher entfernen"), 2000).isEmpty());
    EXPECT_FALSE(x.findWindow(QStringLiteral("Quorvel 10"), 2000).isEmpty());
    // The refreshed list begins with the USB CD drive now: the stick's volumes are gone.
    x.clickControl(usb, 0, QRect(3000, 120, 2175, 615));
    const QString second = x.findWindow(QStringLiteral("^quorvel$"));
    ASSERT_FALSE(second.isEmpty()) << "no message after the second eject";
    // called() accumulates across clicks, so index 2 is the third call overall; value() returns an
    // empty string if fewer calls were made, which fails the check instead of crashing.
    EXPECT_EQ(udisks.called().value(2), QStringLiteral("PowerOff ") + UDisksMock::kDrives + QStringLiteral("UsbCd True"));
    x.pressKey(second, QStringLiteral("Return"));
    EXPECT_TRUE(waitFor([&] { return x.findWindow(QStringLiteral("^quorvel$"), 100).isEmpty(); }, 5000));
    x.clickControl(main, menuBar, QRect(6480, 6600, 2415, 1095));                 // "Quorvel Beenden"
    // Quitting through the menu must end the process within 15 seconds.
    EXPECT_TRUE(quorvel.wait(15000).finished);
}

// A stick that takes longer to unmount than a per-call time-out of a few
// seconds would allow: the program waits for the answer, then switches the
// stick off and mounts nothing again.
TEST(UsbEndToEnd, ASlowUnmountIsWaitedForAndThePowerOffFollows) {
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()) GTEST_SKIP() << "no xdotool";
    Xvfb x;
    if (!x.ok()) GTEST_SKIP() << "no Xvfb";
    MockBus bus(false);
    ASSERT_TRUE(bus.ok());
    UDisksMock udisks(bus);
    ASSERT_TRUE(udisks.ok());
    udisks.addMachine();
    // The mock delays the answer to sdb1's Unmount, so the program has to wait longer than a short
    // per-call time-out.
    udisks.slowUnmount(QStringLiteral("sdb1"), 6);

    ProgramFolder folder;
    ASSERT_TRUE(folder.copyProgram(QStringLiteral("quorvel")));
    PrivateHome home;
    ASSERT_TRUE(home.ok());
    QProcessEnvironment env = home.environment(bus);
    x.apply(env);
    ProgramRun quorvel(env, QProcess::ForwardedChannels);
    ASSERT_TRUE(quorvel.start(folder.file(QStringLiteral("quorvel")), {}, folder.path())) << quorvel.error().toStdString();
    const QString main = x.findWindow(QStringLiteral("Quorvel 10"), 20000);
    ASSERT_FALSE(main.isEmpty()) << "the main window did not appear";
    const int menuBar = x.menuBarHeight(main, 522);
    x.clickControl(main, menuBar, QRect(6480, 1920, 2415, 1215));                 // "Tools"
    x.clickControl(main, menuBar, QRect(240 + 3960, 1800 + 1560, 1815, 975));     // "USB-Stick / USB-Laufwerke entfernen"
    const QString usb = x.findWindow(QStringLiteral("USB-Laufwerk / Stick sicher entfernen"));
    ASSERT_FALSE(usb.isEmpty()) << "the USB window did not appear";

    x.clickControl(usb, 0, QRect(3000, 120, 2175, 615));                           // the eject button
    // The message appears only after the slow unmount answers, hence 30 seconds instead of the
    // default.
    const QString done = x.findWindow(QStringLiteral("^quorvel$"), 30000);
    ASSERT_FALSE(done.isEmpty()) << "no message after the eject";
    // Same call list as the fast case: the delay must neither drop the power-off nor cause a
    // second Unmount.
    EXPECT_EQ(udisks.called(), (QStringList{QStringLiteral("Unmount ") + UDisksMock::kBlocks + QStringLiteral("sdb1 True"),
                                            QStringLiteral("PowerOff ") + UDisksMock::kDrives + QStringLiteral("Stick True")}));
    x.pressKey(done, QStringLiteral("Return"));
    EXPECT_TRUE(waitFor([&] { return x.findWindow(QStringLiteral("^quorvel$"), 100).isEmpty(); }, 5000));
    x.clickControl(main, menuBar, QRect(6480, 6600, 2415, 1095));                 // "Quorvel Beenden"
    EXPECT_TRUE(quorvel.wait(15000).finished);
}

}  // namespace
