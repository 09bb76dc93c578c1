/*
 * Checks OpenCdDoor and CloseCdDoor by what reaches the MediaControl service. The first two tests
 * read the command strings recorded by the fixture's fake. The last test swaps in a
 * LinuxMediaControl over a temporary block/dev tree and records door moves through its moveDoor
 * hook, so the routines run on that command layer with no drive present.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "cddoor.h"
#include "fixture.h"

using namespace tiko;
using tiko::test::MainToolsProgram;

// The drive text is spliced into both commands unchanged, so a label, lower case or an empty text
// only changes the alias: "E" gives alias LaufwerkE, and "" gives a bare Laufwerk.
TEST(CdDoor, SendsExactlyTheTwoCommandsForTheDriveText) {
    struct Case {
        QString drive;
        bool open;
        QStringList commands;
    } cases[] = {
        {"E", true, {"Open E: Alias LaufwerkE Type CDAudio", "Set LaufwerkE Door Open"}},
        {"E", false, {"Open E: Alias LaufwerkE Type CDAudio", "Set LaufwerkE Door Closed"}},
        {"Laufwerks - Auswahl", true,
         {"Open Laufwerks - Auswahl: Alias LaufwerkLaufwerks - Auswahl Type CDAudio",
          "Set LaufwerkLaufwerks - Auswahl Door Open"}},
        {"Laufwerks - Auswahl", false,
         {"Open Laufwerks - Auswahl: Alias LaufwerkLaufwerks - Auswahl Type CDAudio",
          "Set LaufwerkLaufwerks - Auswahl Door Closed"}},
        {"f", true, {"Open f: Alias Laufwerkf Type CDAudio", "Set Laufwerkf Door Open"}},
        {"", false, {"Open : Alias Laufwerk Type CDAudio", "Set Laufwerk Door Closed"}},
    };
    for (const auto& c : cases) {
        MainToolsProgram t;
        if (c.open)
            OpenCdDoor(*t, c.drive);
        else
            CloseCdDoor(*t, c.drive);
        EXPECT_EQ(t.media->commands, c.commands) << c.drive.toStdString() << (c.open ? " open" : " close");
    }
}

TEST(CdDoor, FailingCommandsAreIgnoredAndReportNothing) {
    MainToolsProgram t;
    // Any nonzero answer is preset on the fake. Four recorded commands mean both door commands
    // went out anyway, with no message box and the program still running.
    t.media->result = 263;
    t->dispatch([&] {
        OpenCdDoor(*t, QStringLiteral("Z"));
        CloseCdDoor(*t, QStringLiteral("Z"));
    });
    EXPECT_EQ(t.media->commands.size(), 4) << "the door command is sent whatever the open answered";
    EXPECT_TRUE(t.dialogs->boxes.isEmpty());
    EXPECT_FALSE(t->ended());
}

// The routines on the real command layer, with a recorder in place of the drive.
TEST(CdDoor, OpeningTheSameDriveTwiceStillMovesTheFirstDevice) {
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath("block/sr0") && QDir(dir.path()).mkpath("block/sr1"));
    auto media = std::make_shared<LinuxMediaControl>(dir.path() + "/block", dir.path() + "/dev");
    QStringList moves;
    // The hook moves no device. It logs each device path relative to the temporary folder and
    // answers 0.
    media->moveDoor = [&](const QString& device, bool open) {
        moves << QDir(dir.path()).relativeFilePath(device) + (open ? " open" : " close");
        return 0;
    };
    MainToolsProgram t;
    // This replaces the fake the fixture registered, so the routines reach this LinuxMediaControl.
    t->services().set<MediaControl>(media);

    OpenCdDoor(*t, "E");
    CloseCdDoor(*t, "E");
    OpenCdDoor(*t, "e");
    OpenCdDoor(*t, "Laufwerks - Auswahl");
    CloseCdDoor(*t, "Q");
    // Five calls yield three moves, all on dev/sr1. The other calls move nothing and raise no
    // dialog.
    EXPECT_EQ(moves, (QStringList{"dev/sr1 open", "dev/sr1 close", "dev/sr1 open"}));
    EXPECT_TRUE(t.dialogs->boxes.isEmpty());
}
