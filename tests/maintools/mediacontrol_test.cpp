/*
 * Tests LinuxMediaControl against a temporary folder tree that takes the place of the block-device
 * folder and the device folder, so no drive is touched. The Drives fixture builds that tree and
 * replaces the moveDoor callback with one that records each move and returns a settable result.
 * The tests check the order in which drives are found and how send parses the "Open … Type
 * CDAudio" and "Set … Door …" commands, answering 0 on success. They also check moveDoorByIoctl on
 * a plain file and check that createDefault takes its drive folder from TIKO_OPTICAL_ROOT.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/mediacontrol.h"

using namespace tiko;

namespace {

// A block-device folder with the given entries and a recorder in place of the
// drives: nothing here opens a device.
struct Drives {
    // Drives are looked for in "<tmp>/block" and their device paths are built in "<tmp>/dev"; each
    // entry becomes an empty subfolder of block. dir is declared before media, so the temporary
    // path exists by the time media is constructed.
    explicit Drives(const QStringList& entries) : media(dir.path() + "/block", dir.path() + "/dev") {
        for (const QString& e : entries) QDir(dir.path()).mkpath("block/" + e);
        media.moveDoor = [this](const QString& device, bool open) {
            // A move is recorded as the device path relative to the temporary folder plus " open"
            // or " close", e.g. "dev/sr1 open".
            moves << QDir(dir.path()).relativeFilePath(device) + (open ? " open" : " close");
            return doorResult;
        };
    }
    QTemporaryDir dir;
    LinuxMediaControl media;
    QStringList moves;
    // Returned by every recorded move; 0 counts as success, and FailedDoorMoveAnswersNonZero sets
    // -1.
    int doorResult = 0;
};

}  // namespace

// Only "sr" followed by digits counts, and the drives are ordered by number, not by text, so sr10
// follows sr2; sda, loop0, srx and a bare sr are skipped.
TEST(LinuxMediaControl, DriveLettersFollowTheOpticalDrivesInOrder) {
    Drives d({"sda", "sr10", "sr1", "sr0", "sr2", "loop0", "srx", "sr"});
    QStringList names;
    for (const QString& dev : d.media.opticalDrives()) names << QDir(d.dir.path()).relativeFilePath(dev);
    EXPECT_EQ(names, (QStringList{"dev/sr0", "dev/sr1", "dev/sr2", "dev/sr10"}));
}

TEST(LinuxMediaControl, NoBlockFolderMeansNoDrives) {
    // With no block folder there are no drives, so even D has nothing to map to and Open fails.
    LinuxMediaControl media("/nonexistent/block", "/nonexistent/dev");
    EXPECT_TRUE(media.opticalDrives().isEmpty());
    EXPECT_NE(media.send("Open D: Alias LaufwerkD Type CDAudio"), 0);
}

// Each case runs on a fresh fixture with sr0 and sr1, so D maps to dev/sr0 and E to dev/sr1. A
// second Open on an alias that is already in use fails, alias and command words compare without
// letter case (X and x collide), and without an Alias the device is addressed as "E:".
TEST(LinuxMediaControl, CommandsAndTheirAnswers) {
    struct Step {
        const char* command;
        bool ok;
    };
    struct Case {
        const char* label;
        QList<Step> steps;
        QStringList moves;
    } cases[] = {
        {"open and close E",
         {{"Open E: Alias LaufwerkE Type CDAudio", true},
          {"Set LaufwerkE Door Open", true},
          {"Open E: Alias LaufwerkE Type CDAudio", false},
          {"Set LaufwerkE Door Closed", true}},
         {"dev/sr1 open", "dev/sr1 close"}},
        {"the combo's initial text",
         {{"Open Laufwerks - Auswahl: Alias LaufwerkLaufwerks - Auswahl Type CDAudio", false},
          {"Set LaufwerkLaufwerks - Auswahl Door Open", false}},
         {}},
        {"lower-case letter and alias",
         {{"Open e: Alias Laufwerke Type CDAudio", true},
          {"Set Laufwerke Door Open", true},
          {"Open E: Alias LaufwerkE Type CDAudio", false},
          {"set LAUFWERKE door closed", true}},
         {"dev/sr1 open", "dev/sr1 close"}},
        {"D is the first drive", {{"Open D: Alias LaufwerkD Type CDAudio", true}, {"Set LaufwerkD Door Open", true}},
         {"dev/sr0 open"}},
        {"no third drive", {{"Open F: Alias LaufwerkF Type CDAudio", false}, {"Set LaufwerkF Door Open", false}}, {}},
        {"letters before D", {{"Open C: Alias LaufwerkC Type CDAudio", false}}, {}},
        {"no colon", {{"Open E Alias LaufwerkE Type CDAudio", false}}, {}},
        {"empty drive text", {{"Open : Alias Laufwerk Type CDAudio", false}, {"Set Laufwerk Door Closed", false}}, {}},
        {"other device type", {{"Open E: Alias X Type WaveAudio", false}, {"Set X Door Open", false}}, {}},
        {"alias missing its name", {{"Open E: Alias", false}}, {}},
        {"without alias the device is its own name", {{"Open E: Type CDAudio", true}, {"Set E: Door Open", true}},
         {"dev/sr1 open"}},
        {"unknown door state",
         {{"Open E: Alias A Type CDAudio", true}, {"Set A Door Ajar", false}, {"Set A Door", false},
          {"Set A Door Open Now", false}, {"Set A Window Open", false}},
         {}},
        {"unknown command", {{"Eject E:", false}, {"", false}, {"   ", false}}, {}},
        {"alias of another drive is still taken",
         {{"Open D: Alias X Type CDAudio", true}, {"Open E: Alias x Type CDAudio", false}, {"Set X Door Open", true}},
         {"dev/sr0 open"}},
    };
    // The moves list is compared as a whole, so a case that expects {} fails on any door move,
    // even one whose command answered non-zero.
    for (const auto& c : cases) {
        Drives d({"sr0", "sr1"});
        for (const auto& s : c.steps)
            EXPECT_EQ(d.media.send(QString::fromUtf8(s.command)) == 0, s.ok) << c.label << ": " << s.command;
        EXPECT_EQ(d.moves, c.moves) << c.label;
    }
}

TEST(LinuxMediaControl, FailedDoorMoveAnswersNonZero) {
    // One drive only, so D maps to dev/sr0.
    Drives d({"sr0"});
    d.doorResult = -1;
    // The recorder still logs the move when it returns -1, and send passes that failure on as a
    // non-zero answer.
    ASSERT_EQ(d.media.send("Open D: Alias LaufwerkD Type CDAudio"), 0);
    EXPECT_NE(d.media.send("Set LaufwerkD Door Open"), 0);
    EXPECT_EQ(d.moves, QStringList{"dev/sr0 open"});
}

TEST(LinuxMediaControl, DoorRequestOnSomethingThatIsNoDriveFailsQuietly) {
    QTemporaryDir dir;
    QFile plain(dir.path() + "/sr0");
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    // A regular file and a missing path both give non-zero for opening and for closing.
    EXPECT_NE(LinuxMediaControl::moveDoorByIoctl(dir.path() + "/sr0", true), 0);
    EXPECT_NE(LinuxMediaControl::moveDoorByIoctl(dir.path() + "/sr0", false), 0);
    EXPECT_NE(LinuxMediaControl::moveDoorByIoctl(dir.path() + "/missing", true), 0);

    // The whole way through with the real door request, on that plain file.
    QDir(dir.path()).mkpath("block/sr0");
    // Here the device folder is the temporary folder itself, so D maps to the plain file
    // "<tmp>/sr0" and send goes through moveDoorByIoctl, whose failure comes back as non-zero.
    LinuxMediaControl media(dir.path() + "/block", dir.path());
    ASSERT_EQ(media.send("Open D: Alias LaufwerkD Type CDAudio"), 0);
    EXPECT_NE(media.send("Set LaufwerkD Door Open"), 0);
}

TEST(LinuxMediaControl, DefaultBackendFollowsTheVariable) {
    QTemporaryDir dir;
    QDir(dir.path()).mkpath("sr0");
    // The old value is saved with isNull, so a variable that was unset is unset again afterwards
    // rather than left empty.
    const QByteArray old = qgetenv("TIKO_OPTICAL_ROOT");
    qputenv("TIKO_OPTICAL_ROOT", dir.path().toUtf8());
    auto media = MediaControl::createDefault();
    // The drive is reported as "<root>/sr0", directly under the variable's folder.
    EXPECT_EQ(media->opticalDrives(), QStringList{dir.path() + "/sr0"});
    if (old.isNull())
        qunsetenv("TIKO_OPTICAL_ROOT");
    else
        qputenv("TIKO_OPTICAL_ROOT", old);
}
