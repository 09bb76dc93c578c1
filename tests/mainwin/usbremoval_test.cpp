// The USB removal window and modEject against the fake storage layer.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QTest>

#include <QElapsedTimer>
#include <QFontMetrics>
#include <QTimer>

#include "e2e.h"
#include "mainwin/tools/frmmain1.h"
#include "mainwin/tools/modeject.h"
#include "platform/removable.h"
#include "testprogram.h"
#include "udisksmock.h"

using namespace tiko;
using tiko::test::MockBus;
using tiko::test::TestProgram;
using tiko::test::UDisksMock;

namespace {

// Nothing in this process may reach the machine's own buses.
struct NoRealBus {
    // Constructed at static initialisation, before main, so leaveNoBusInProcess runs once for
    // every test in this binary.
    NoRealBus() { tiko::test::leaveNoBusInProcess(); }
} const noRealBus;

// Two drives report bus "usb" and two an empty bus; kUsbCd and kInternalCd differ from the others
// only in their third field being true. The listing cases expect volumes of the "usb" pair to be
// listed and those of the other two never, whatever that third field says.
const StorageDrive kStick{QStringLiteral("/drives/stick"), QStringLiteral("usb"), false};
const StorageDrive kUsbCd{QStringLiteral("/drives/usbcd"), QStringLiteral("usb"), true};
const StorageDrive kDisk{QStringLiteral("/drives/disk"), QString(), false};
const StorageDrive kInternalCd{QStringLiteral("/drives/cd"), QString(), true};

// The first field is "/blocks" plus the device, so "/dev/sdb1" becomes "/blocks/dev/sdb1", the
// path handed to GetUsbDeviceId and EjectUsbDrive below. An empty mount gives no mount points
// rather than one empty one.
StorageVolume volume(const QString& device, const QString& mount, const StorageDrive& drive) {
    return {QStringLiteral("/blocks") + device, device, mount.isEmpty() ? QStringList() : QStringList{mount}, drive.id};
}

// Each test gets a fresh TestProgram with the fake registered as its RemovableStorage service. The
// service and rig.storage are the same shared object, so drives and volumes set after construction
// but before open() are what the form's first listing sees, and later changes are what its next
// listing sees.
struct Rig {
    Rig() { t->services().set<RemovableStorage>(storage); }
    frmMain1& open() { return t->form<frmMain1>(); }
    // Formats each combo entry as "text=data", so one string states both the visible text and the
    // number stored behind it. In the cases below that number is the volume's position in the
    // fake's volumes list: with volumes sda1, sdb1, sdb2, the stick's entries are "…=1" and
    // "/dev/sdb2=2".
    QStringList listed(frmMain1& w) const {
        QStringList out;
        for (int i = 0; i < w.cbDrive->count(); ++i)
            out << QStringLiteral("%1=%2").arg(w.cbDrive->itemText(i)).arg(w.cbDrive->itemData(i).toInt());
        return out;
    }

    // The second argument comes back as the title of every message box, as one test checks.
    TestProgram t{QStringLiteral("quorvel.exe"), QStringLiteral("quorvel"), Version{11, 0, 70}};
    std::shared_ptr<FakeRemovableStorage> storage = std::make_shared<FakeRemovableStorage>();
};

// One listing scenario: `what` only names the case, drives and volumes are loaded into the fake
// before the form opens, and listed is the expected combo content in Rig::listed's form.
struct ListCase {
    const char* what;
    QList<StorageDrive> drives;
    QList<StorageVolume> volumes;
    QStringList listed;  // entry text = item data
};

class DriveList : public ::testing::TestWithParam<ListCase> {};

// Besides the entries, the eject button must be enabled exactly when something is listed, and the
// first entry selected with its text (the part before '=') shown; an empty list must leave index
// -1 and empty text.
TEST_P(DriveList, ListsTheVolumesOfUsbDrivesOnly) {
    const ListCase& c = GetParam();
    Rig rig;
    rig.storage->drives = c.drives;
    rig.storage->volumes = c.volumes;
    frmMain1& w = rig.open();
    EXPECT_EQ(rig.listed(w), c.listed);
    EXPECT_EQ(w.cmdEject->isEnabled(), !c.listed.isEmpty());
    EXPECT_EQ(w.cbDrive->currentIndex(), c.listed.isEmpty() ? -1 : 0);
    EXPECT_EQ(w.cbDrive->currentText(), c.listed.isEmpty() ? QString() : c.listed.first().section(u'=', 0, 0));
}

// Volumes on the fixed disk and the internal CD never appear; a mounted volume is shown by its
// mount point, an unmounted one by its device; the USB CD's volume keeps data 2, its index among
// three volumes; bus "USB" matches; a volume whose drive id is empty is not listed even though a
// usb drive exists.
INSTANTIATE_TEST_SUITE_P(
    Volumes, DriveList,
    ::testing::Values(
        ListCase{"no USB drive", {kDisk, kInternalCd},
                 {volume(QStringLiteral("/dev/sda1"), QStringLiteral("/"), kDisk),
                  volume(QStringLiteral("/dev/sr0"), {}, kInternalCd)},
                 {}},
        ListCase{"a stick with two volumes, one not mounted", {kDisk, kStick},
                 {volume(QStringLiteral("/dev/sda1"), QStringLiteral("/"), kDisk),
                  volume(QStringLiteral("/dev/sdb1"), QStringLiteral("/media/jürgen/MEIN STICK"), kStick),
                  volume(QStringLiteral("/dev/sdb2"), {}, kStick)},
                 {QStringLiteral("/media/jürgen/MEIN STICK=1"), QStringLiteral("/dev/sdb2=2")}},
        ListCase{"a USB CD-ROM drive, not the internal one", {kInternalCd, kUsbCd, kDisk},
                 {volume(QStringLiteral("/dev/sda1"), QStringLiteral("/"), kDisk),
                  volume(QStringLiteral("/dev/sr0"), QStringLiteral("/media/u/CD"), kInternalCd),
                  volume(QStringLiteral("/dev/sr1"), {}, kUsbCd)},
                 {QStringLiteral("/dev/sr1=2")}},
        ListCase{"the bus compared without regard to case",
                 {StorageDrive{QStringLiteral("/drives/old"), QStringLiteral("USB"), false}},
                 {StorageVolume{QStringLiteral("/blocks/sdc1"), QStringLiteral("/dev/sdc1"), {},
                                QStringLiteral("/drives/old")}},
                 {QStringLiteral("/dev/sdc1=0")}},
        ListCase{"a volume on no drive", {kStick},
                 {StorageVolume{QStringLiteral("/blocks/loop0"), QStringLiteral("/dev/loop0"), {}, QString()}},
                 {}}));

// With running false the fake offers no service: the list must be empty and the eject button
// disabled, and neither button click may show a box or release anything.
TEST(UsbRemoval, NoServiceGivesAnEmptyListAndTheEjectButtonDoesNothing) {
    Rig rig;
    rig.storage->running = false;
    frmMain1& w = rig.open();
    EXPECT_EQ(w.cbDrive->count(), 0);
    EXPECT_FALSE(w.cmdEject->isEnabled());
    w.xpButton1->click();
    w.cmdEject->click();
    EXPECT_TRUE(rig.t.dialogs->boxes.isEmpty());
    EXPECT_TRUE(rig.storage->released.isEmpty());
}

// Index 1 is sdb2 at /media/u/B. The release goes to the stick's drive id, not to the volume, and
// the box names the selected entry. Afterwards neither stick volume is listed, and sda1 never was,
// so the combo is empty and eject disabled.
TEST(UsbRemoval, EjectingOneVolumeReleasesTheDriveAndBothVolumesLeaveTheList) {
    Rig rig;
    rig.storage->drives = {kStick, kDisk};
    rig.storage->volumes = {volume(QStringLiteral("/dev/sdb1"), QStringLiteral("/media/u/A"), kStick),
                            volume(QStringLiteral("/dev/sdb2"), QStringLiteral("/media/u/B"), kStick),
                            volume(QStringLiteral("/dev/sda1"), QStringLiteral("/"), kDisk)};
    frmMain1& w = rig.open();
    ASSERT_EQ(w.cbDrive->count(), 2);
    w.cbDrive->setCurrentIndex(1);
    w.xpButton1->click();
    EXPECT_EQ(rig.storage->released, QStringList{kStick.id});
    ASSERT_EQ(rig.t.dialogs->boxes.size(), 1);
    const MsgBoxCall& box = rig.t.dialogs->boxes.first();
    EXPECT_EQ(box.text, QStringLiteral("Laufwerk '/media/u/B' wurde erfolgreich enfernt."));
    EXPECT_EQ(box.icon, MsgIcon::Information);
    // Equals the TestProgram's second constructor argument in Rig.
    EXPECT_EQ(box.title, QStringLiteral("quorvel"));
    EXPECT_EQ(w.cbDrive->count(), 0);
    EXPECT_FALSE(w.cmdEject->isEnabled());
}

// The refusal is set before the form opens; it names /media/u/B as blocker, yet the box below
// names /media/u/A. The message is built from the entry selected at the click (index 0), not from
// the blocker.
TEST(UsbRemoval, ARefusalIsReportedAndTheListShowsWhatIsMountedNow) {
    Rig rig;
    rig.storage->drives = {kStick};
    rig.storage->volumes = {volume(QStringLiteral("/dev/sdb1"), QStringLiteral("/media/u/A"), kStick),
                            volume(QStringLiteral("/dev/sdb2"), QStringLiteral("/media/u/B"), kStick)};
    rig.storage->refusal = ReleaseResult{ReleaseResult::Busy, QStringLiteral("/media/u/B"), QStringLiteral("busy")};
    frmMain1& w = rig.open();
    // The release mounted the first filesystem again, elsewhere than before.
    rig.storage->volumes.first().mountPoints = QStringList{QStringLiteral("/media/u/A1")};
    w.cmdEject->click();  // the button below the client area does the same
    // After the refusal the list is built again from the fake's current state, so the moved mount
    // point shows as "/media/u/A1=0".
    ASSERT_EQ(rig.t.dialogs->boxes.size(), 1);
    EXPECT_EQ(rig.t.dialogs->boxes.first().text, QStringLiteral("Laufwerk '/media/u/A' konnte nicht enfernt werden."));
    EXPECT_EQ(rig.t.dialogs->boxes.first().icon, MsgIcon::Exclamation);
    EXPECT_EQ(rig.listed(w), (QStringList{QStringLiteral("/media/u/A1=0"), QStringLiteral("/media/u/B=1")}));
    EXPECT_TRUE(w.cmdEject->isEnabled());
}

// `step` is what the fake reports having done on a successful release; `text` is the expected box
// and `listed` what remains in the combo afterwards.
struct StepCase {
    const char* what;
    ReleaseResult::Step step;
    QString text;
    QStringList listed;
};

class WhatWasDone : public ::testing::TestWithParam<StepCase> {};

// A drive that can neither be switched off nor eject its medium.
TEST_P(WhatWasDone, IsWhatTheUserReads) {
    // For Nothing the volume is left unmounted so its entry shows the device. Either way the
    // release goes to the drive id, the box is Information, and the volume is still listed at
    // index 0 afterwards.
    const StepCase& c = GetParam();
    Rig rig;
    rig.storage->drives = {kStick};
    rig.storage->volumes = {volume(QStringLiteral("/dev/sdb1"), c.step == ReleaseResult::Nothing ? QString() : QStringLiteral("/media/u/A"), kStick)};
    rig.storage->step = c.step;
    frmMain1& w = rig.open();
    w.xpButton1->click();
    EXPECT_EQ(rig.storage->released, QStringList{kStick.id});
    ASSERT_EQ(rig.t.dialogs->boxes.size(), 1);
    EXPECT_EQ(rig.t.dialogs->boxes.first().text, c.text);
    EXPECT_EQ(rig.t.dialogs->boxes.first().icon, MsgIcon::Information);
    EXPECT_EQ(rig.listed(w), c.listed);
}

// With Nothing both entry and message name /dev/sdb1; with Unmounted the message names the mount
// point, while the rebuilt list shows the device, the volume no longer having a mount point.
INSTANTIATE_TEST_SUITE_P(
    Release, WhatWasDone,
    ::testing::Values(
        StepCase{"nothing was mounted", ReleaseResult::Nothing,
                 QStringLiteral("Laufwerk '/dev/sdb1' ist nicht eingehängt und lässt sich nicht ausschalten; es wurde "
                                "nichts getan. Es kann abgezogen werden."),
                 {QStringLiteral("/dev/sdb1=0")}},
        StepCase{"its filesystems were unmounted", ReleaseResult::Unmounted,
                 QStringLiteral("Laufwerk '/media/u/A' wurde erfolgreich enfernt."), {QStringLiteral("/dev/sdb1=0")}}));

// Between listing and click the stick is replaced by another whose volume reuses /dev/sdb1 but has
// a different first field and drive. The test requires no release and a refusal box naming the
// device, so matching the selected entry by device name alone would fail it.
TEST(UsbRemoval, ADeviceGoneSinceTheListingIsRefusedAndNothingElseIsTouched) {
    Rig rig;
    rig.storage->drives = {kStick};
    rig.storage->volumes = {volume(QStringLiteral("/dev/sdb1"), {}, kStick)};
    frmMain1& w = rig.open();
    ASSERT_EQ(w.cbDrive->count(), 1);
    // Pulled out; another stick now has the same device name, but not the same volume.
    const StorageDrive other{QStringLiteral("/drives/other"), QStringLiteral("usb"), false};
    rig.storage->drives = {other};
    rig.storage->volumes = {StorageVolume{QStringLiteral("/blocks/new-sdb1"), QStringLiteral("/dev/sdb1"), {}, other.id}};
    w.xpButton1->click();
    EXPECT_TRUE(rig.storage->released.isEmpty());
    ASSERT_EQ(rig.t.dialogs->boxes.size(), 1);
    EXPECT_EQ(rig.t.dialogs->boxes.first().text, QStringLiteral("Laufwerk '/dev/sdb1' konnte nicht enfernt werden."));
}

// GetUsbDeviceId maps a volume's block path to its drive id only on a usb drive: the stick gives
// kStick.id, the fixed disk an empty string, and EjectUsbDrive on the disk returns false with no
// box. The third argument silences boxes when true; when false, a Busy refusal shows an
// Exclamation naming the blocker twice.
TEST(UsbRemoval, EjectUsbDriveSpeaksOnlyWhenNotQuiet) {
    Rig rig;
    rig.storage->drives = {kStick, kDisk};
    rig.storage->volumes = {volume(QStringLiteral("/dev/sdb1"), QStringLiteral("/media/u/A"), kStick),
                            volume(QStringLiteral("/dev/sda1"), QStringLiteral("/"), kDisk)};
    const QString stick = QStringLiteral("/blocks/dev/sdb1");
    EXPECT_EQ(GetUsbDeviceId(*rig.t, stick), kStick.id);
    EXPECT_EQ(GetUsbDeviceId(*rig.t, QStringLiteral("/blocks/dev/sda1")), QString());
    EXPECT_FALSE(EjectUsbDrive(*rig.t, QStringLiteral("/blocks/dev/sda1"), false));
    EXPECT_TRUE(rig.t.dialogs->boxes.isEmpty());

    // Boxes accumulate across calls in rig.t.dialogs, so each check below compares the running
    // count or the last box.
    rig.storage->refusal = ReleaseResult{ReleaseResult::Busy, QStringLiteral("/media/u/A"), {}};
    EXPECT_FALSE(EjectUsbDrive(*rig.t, stick, true));
    EXPECT_TRUE(rig.t.dialogs->boxes.isEmpty());
    EXPECT_FALSE(EjectUsbDrive(*rig.t, stick, false));
    ASSERT_EQ(rig.t.dialogs->boxes.size(), 1);
    EXPECT_EQ(rig.t.dialogs->boxes.last().text,
              QStringLiteral("Das Gerät '/media/u/A' [/media/u/A] kann zur Zeit nicht deaktiviert werden. "
                             "Wiederholen Sie den Vorgang später."));
    EXPECT_EQ(rig.t.dialogs->boxes.last().icon, MsgIcon::Exclamation);

    // A refusal that names nothing (the service did not answer) stays silent.
    rig.storage->refusal = ReleaseResult{ReleaseResult::TimedOut, {}, {}};
    EXPECT_FALSE(EjectUsbDrive(*rig.t, stick, false));
    EXPECT_EQ(rig.t.dialogs->boxes.size(), 1);

    // Clearing the refusal lets the release succeed: true is returned and an Information box names
    // a fixed device label with the mount point in brackets.
    rig.storage->refusal.reset();
    EXPECT_TRUE(EjectUsbDrive(*rig.t, stick, false));
    EXPECT_EQ(rig.t.dialogs->boxes.last().text,
              QStringLiteral("Das Gerät 'USB-Massenspeichert' [/media/u/A] kann jetzt entfernt werden."));
    EXPECT_EQ(rig.t.dialogs->boxes.last().icon, MsgIcon::Information);
}

// One unfinished or refused release: the fake's full outcome and the one message expected for it.
struct UnfinishedCase {
    const char* what;
    ReleaseResult outcome;
    QString text;
};

// Sets the six fields a case needs one by one; locked and notMountedAgain default to empty lists.
ReleaseResult outcome(ReleaseResult::Kind kind, ReleaseResult::Call call, const QString& blocker,
                      const QStringList& unmounted, const QStringList& locked = {},
                      const QStringList& notMountedAgain = {}) {
    ReleaseResult r;
    r.kind = kind;
    r.call = call;
    r.blocker = blocker;
    r.unmounted = unmounted;
    r.locked = locked;
    r.notMountedAgain = notMountedAgain;
    return r;
}

class NotDone : public ::testing::TestWithParam<UnfinishedCase> {};

// A release that was refused or never answered says exactly what it left,
// and the drive it was meant for stays selected.
TEST_P(NotDone, SaysWhatWasLeftAndKeepsTheDriveSelected) {
    // The combo lists A=0, B=1 and sr1=2 (the disk has no volumes), so index 1 selects /media/u/B.
    // Whatever the outcome, the box is an Exclamation, B stays selected, xpButton1 is enabled
    // again and lblWait hidden; isVisibleTo is used because the window is never shown.
    const UnfinishedCase& c = GetParam();
    Rig rig;
    rig.storage->drives = {kDisk, kStick, kUsbCd};
    rig.storage->volumes = {volume(QStringLiteral("/dev/sdb1"), QStringLiteral("/media/u/A"), kStick),
                            volume(QStringLiteral("/dev/sdb2"), QStringLiteral("/media/u/B"), kStick),
                            volume(QStringLiteral("/dev/sr1"), {}, kUsbCd)};
    rig.storage->refusal = c.outcome;
    frmMain1& w = rig.open();
    w.cbDrive->setCurrentIndex(1);
    w.xpButton1->click();
    ASSERT_EQ(rig.t.dialogs->boxes.size(), 1);
    EXPECT_EQ(rig.t.dialogs->boxes.first().text, c.text);
    EXPECT_EQ(rig.t.dialogs->boxes.first().icon, MsgIcon::Exclamation);
    EXPECT_EQ(w.cbDrive->currentIndex(), 1);
    EXPECT_EQ(w.cbDrive->currentText(), QStringLiteral("/media/u/B"));
    EXPECT_TRUE(w.xpButton1->isEnabled());
    EXPECT_FALSE(w.lblWait->isVisibleTo(&w));
}

// NotFinished names the call that went unanswered (Unmount, PowerOff, Lock each in its own words)
// and its blocker, then the unmounted paths, or a fixed sentence when none, and any locked ones.
// Busy, NotAuthorized and Failed give the short refusal, plus a sentence for paths not mounted
// again, singular for one and plural for two.
INSTANTIATE_TEST_SUITE_P(
    Release, NotDone,
    ::testing::Values(
        UnfinishedCase{"an unmount unanswered after another",
                       outcome(ReleaseResult::NotFinished, ReleaseResult::Unmount, QStringLiteral("/media/u/B"),
                               {QStringLiteral("/media/u/A")}),
                       QStringLiteral("Laufwerk '/media/u/B' wurde nicht fertig entfernt: Das Aushängen von "
                                      "'/media/u/B' blieb ohne Antwort. Ausgehängt wurde: '/media/u/A'. Ziehen Sie "
                                      "das Laufwerk noch nicht ab.")},
        UnfinishedCase{"the first unmount unanswered",
                       outcome(ReleaseResult::NotFinished, ReleaseResult::Unmount, QStringLiteral("/media/u/A"), {}),
                       QStringLiteral("Laufwerk '/media/u/B' wurde nicht fertig entfernt: Das Aushängen von "
                                      "'/media/u/A' blieb ohne Antwort. Davor wurde nichts geändert. Ziehen Sie das "
                                      "Laufwerk noch nicht ab.")},
        UnfinishedCase{"the power-off unanswered",
                       outcome(ReleaseResult::NotFinished, ReleaseResult::PowerOff, QStringLiteral("/dev/sdb"),
                               {QStringLiteral("/media/u/A"), QStringLiteral("/media/u/B")},
                               {QStringLiteral("/dev/sdb3")}),
                       QStringLiteral("Laufwerk '/media/u/B' wurde nicht fertig entfernt: Das Ausschalten von "
                                      "'/dev/sdb' blieb ohne Antwort. Ausgehängt wurde: '/media/u/A', '/media/u/B'. "
                                      "Gesperrt wurde: '/dev/sdb3'. Ziehen Sie das Laufwerk noch nicht ab.")},
        UnfinishedCase{"the lock unanswered",
                       outcome(ReleaseResult::NotFinished, ReleaseResult::Lock, QStringLiteral("/dev/sdb3"),
                               {QStringLiteral("/media/u/A")}),
                       QStringLiteral("Laufwerk '/media/u/B' wurde nicht fertig entfernt: Das Sperren von "
                                      "'/dev/sdb3' blieb ohne Antwort. Ausgehängt wurde: '/media/u/A'. Ziehen Sie "
                                      "das Laufwerk noch nicht ab.")},
        UnfinishedCase{"a refusal, undone",
                       outcome(ReleaseResult::Busy, ReleaseResult::Unmount, QStringLiteral("/media/u/B"), {}),
                       QStringLiteral("Laufwerk '/media/u/B' konnte nicht enfernt werden.")},
        UnfinishedCase{"a refusal that could not mount one again",
                       outcome(ReleaseResult::NotAuthorized, ReleaseResult::PowerOff, QStringLiteral("/dev/sdb"),
                               {QStringLiteral("/media/u/A")}, {}, {QStringLiteral("/media/u/A")}),
                       QStringLiteral("Laufwerk '/media/u/B' konnte nicht enfernt werden. '/media/u/A' konnte nicht "
                                      "wieder eingehängt werden.")},
        UnfinishedCase{"a refusal that could not mount two again",
                       outcome(ReleaseResult::Failed, ReleaseResult::Eject, QStringLiteral("/dev/sdb"),
                               {QStringLiteral("/media/u/A"), QStringLiteral("/media/u/B")}, {},
                               {QStringLiteral("/media/u/A"), QStringLiteral("/media/u/B")}),
                       QStringLiteral("Laufwerk '/media/u/B' konnte nicht enfernt werden. '/media/u/A', '/media/u/B' "
                                      "konnten nicht wieder eingehängt werden.")}));

// The window on a mock UDisks2: two sticks, the second one's second
// filesystem slow to unmount or refusing.
struct MockRig {
    // If the mock service did not come up, nothing is registered and each test stops at its ok()
    // assertion. Stick Zwei (sdc) carries FOTOS and kLong. pollMs is forced to 100 whatever the
    // caller passed; the other limits, such as answerMs, come from the caller.
    explicit MockRig(UDisks2Limits limits = {}) {
        if (!udisks.ok()) return;
        udisks.addStick(QStringLiteral("Eins"), QStringLiteral("sdb"), {QStringLiteral("/media/tester/EINS")});
        udisks.addStick(QStringLiteral("Zwei"), QStringLiteral("sdc"), {QStringLiteral("/media/tester/FOTOS"), kLong});
        limits.pollMs = 100;
        t->services().set<RemovableStorage>(std::make_shared<UDisks2Storage>(udisks.connection(), limits));
    }
    // Entry texts only, without the data that Rig::listed appends.
    QStringList listed(frmMain1& w) const {
        QStringList out;
        for (int i = 0; i < w.cbDrive->count(); ++i) out << w.cbDrive->itemText(i);
        return out;
    }
    // Long enough that the wait label must shorten it, losing its middle to "…".
    inline static const QString kLong = QStringLiteral("/media/tester/Sicherung vom 14. Dezember 2026 (Arbeitsrechner)");

    // Declared in this order so the mock is built on a running bus and the program, destroyed
    // first, lets go of the connection before the mock and bus go.
    MockBus bus{false};
    UDisksMock udisks{bus};
    TestProgram t{QStringLiteral("quorvel.exe"), QStringLiteral("quorvel"), Version{11, 0, 70}};
};

// Counts the paints of a widget.
struct Paints : QObject {
    // Counts Paint events seen by the filtered object; returning false lets the widget still
    // handle and paint them.
    int count = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) ++count;
        return false;
    }
};

// The slow unmount is on sdc2, FOTOS's sibling, and the click must take at least 1400 ms. Because
// click() only returns when the release ends, the single-shot timer firing at 600 ms inside it
// shows that the form keeps the event loop running while it waits.
TEST(UsbRemovalOnUDisks2, ASlowUnmountIsWaitedForWhileTheWindowShowsItWorks) {
    MockRig rig;
    ASSERT_TRUE(rig.udisks.ok());
    rig.udisks.slowUnmount(QStringLiteral("sdc2"), 1.5);
    frmMain1& w = rig.t->form<frmMain1>();
    w.show();
    ASSERT_EQ(rig.listed(w), (QStringList{QStringLiteral("/media/tester/EINS"), QStringLiteral("/media/tester/FOTOS"),
                                          MockRig::kLong}));
    w.cbDrive->setCurrentIndex(1);

    // Looks at the window while the unmount runs.
    Paints paints;
    QString shown;
    bool buttonsOff = false, fits = false;
    int paintsBefore = 0;
    // Records the label's text only if it is visible, requires both buttons and the combo
    // disabled, and requires exactly two lines that fit the label's width and twice the line
    // spacing in its height. Installing the paint counter here and taking a baseline means any
    // later paint happened during the wait.
    QTimer::singleShot(600, &w, [&] {
        shown = w.lblWait->isVisible() ? w.lblWait->text() : QString();
        buttonsOff = !w.xpButton1->isEnabled() && !w.xpButton3->isEnabled() && !w.cbDrive->isEnabled();
        const QFontMetrics fm(w.lblWait->font());
        const QStringList lines = shown.split(u'\n');
        fits = lines.size() == 2 && fm.lineSpacing() * 2 <= w.lblWait->height();
        for (const QString& line : lines) fits = fits && fm.horizontalAdvance(line) <= w.lblWait->width();
        w.lblWait->installEventFilter(&paints);
        paintsBefore = paints.count;
    });
    QElapsedTimer t;
    t.start();
    w.xpButton1->click();
    EXPECT_GE(t.elapsed(), 1400);
    EXPECT_TRUE(shown.startsWith(QStringLiteral("Bitte warten, das Laufwerk wird sicher entfernt.\n'/media/tester/")))
        << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("…")) && shown.contains(QStringLiteral("' wird ausgehängt …")))
        << "the long mount path loses its middle: " << shown.toStdString();
    EXPECT_TRUE(buttonsOff);
    EXPECT_TRUE(fits) << shown.toStdString();
    EXPECT_GT(paints.count, paintsBefore) << "the window kept painting while it waited";

    // Both sdc filesystems are unmounted in order, then drive Zwei is powered off; no Mount call
    // appears.
    EXPECT_EQ(rig.udisks.called(),
              (QStringList{QStringLiteral("Unmount ") + UDisksMock::kBlocks + QStringLiteral("sdc1 True"),
                           QStringLiteral("Unmount ") + UDisksMock::kBlocks + QStringLiteral("sdc2 True"),
                           QStringLiteral("PowerOff ") + UDisksMock::kDrives + QStringLiteral("Zwei True")}))
        << "the power-off follows; nothing is mounted again";
    ASSERT_EQ(rig.t.dialogs->boxes.size(), 1);
    EXPECT_EQ(rig.t.dialogs->boxes.first().text,
              QStringLiteral("Laufwerk '/media/tester/FOTOS' wurde erfolgreich enfernt."));
    EXPECT_EQ(rig.t.dialogs->boxes.first().icon, MsgIcon::Information);
    EXPECT_FALSE(w.lblWait->isVisible());
    EXPECT_TRUE(w.xpButton1->isEnabled());
}

// sdc1 unmounts, sdc2's unmount is refused as busy, so sdc1 is mounted again. The list rebuilt
// afterwards must equal the one before, with index 1 still selected.
TEST(UsbRemovalOnUDisks2, ARefusingUnmountIsUndoneAndTheRefusedDriveStaysSelected) {
    MockRig rig;
    ASSERT_TRUE(rig.udisks.ok());
    rig.udisks.refuse(UDisksMock::kBlocks + QStringLiteral("sdc2"), QStringLiteral("org.freedesktop.UDisks2.Filesystem"),
                      QStringLiteral("Unmount"), QStringLiteral("org.freedesktop.UDisks2.Error.DeviceBusy"));
    frmMain1& w = rig.t->form<frmMain1>();
    const QStringList before = rig.listed(w);
    w.cbDrive->setCurrentIndex(1);
    w.xpButton1->click();
    ASSERT_EQ(rig.t.dialogs->boxes.size(), 1);
    EXPECT_EQ(rig.t.dialogs->boxes.first().text,
              QStringLiteral("Laufwerk '/media/tester/FOTOS' konnte nicht enfernt werden."));
    EXPECT_EQ(rig.udisks.called(),
              (QStringList{QStringLiteral("Unmount ") + UDisksMock::kBlocks + QStringLiteral("sdc1 True"),
                           QStringLiteral("Unmount ") + UDisksMock::kBlocks + QStringLiteral("sdc2 True"),
                           QStringLiteral("Mount ") + UDisksMock::kBlocks + QStringLiteral("sdc1 True")}));
    EXPECT_EQ(rig.listed(w), before) << "the list as it was";
    EXPECT_EQ(w.cbDrive->currentIndex(), 1) << "the refused drive stays selected";
}

TEST(UsbRemovalOnUDisks2, AnUnmountNeverAnsweredIsReportedNotFinished) {
    // An answer limit of 600 ms against the slow unmount on sdc2 makes that second unmount go
    // unanswered.
    UDisks2Limits limits;
    limits.answerMs = 600;
    MockRig rig(limits);
    ASSERT_TRUE(rig.udisks.ok());
    rig.udisks.slowUnmount(QStringLiteral("sdc2"), 2.5);
    frmMain1& w = rig.t->form<frmMain1>();
    w.cbDrive->setCurrentIndex(1);
    w.xpButton1->click();
    // The blocker is kLong and FOTOS is reported unmounted, matching the order sdc1 then sdc2.
    ASSERT_EQ(rig.t.dialogs->boxes.size(), 1);
    EXPECT_EQ(rig.t.dialogs->boxes.first().text,
              QStringLiteral("Laufwerk '/media/tester/FOTOS' wurde nicht fertig entfernt: Das Aushängen von '") +
                  MockRig::kLong +
                  QStringLiteral("' blieb ohne Antwort. Ausgehängt wurde: '/media/tester/FOTOS'. Ziehen Sie das "
                                 "Laufwerk noch nicht ab."));
    EXPECT_EQ(rig.t.dialogs->boxes.first().icon, MsgIcon::Exclamation);
    // Nothing undone, and the drive stays selected (its first volume by device now).
    EXPECT_FALSE(rig.udisks.called().join(u'|').contains(QStringLiteral("Mount ")));
    // sdc1 has lost its mount point, so the same drive's first entry now reads as its device.
    EXPECT_EQ(w.cbDrive->currentText(), QStringLiteral("/dev/sdc1"));
}

// A second volume is added after the form listed. Clearing the selection and typing one key into
// the editable combo must make the form list again, showing both volumes and selecting the first.
TEST(UsbRemoval, TypingIntoTheComboRebuildsTheListAndSelectsTheFirst) {
    Rig rig;
    rig.storage->drives = {kStick};
    rig.storage->volumes = {volume(QStringLiteral("/dev/sdb1"), QStringLiteral("/media/u/A"), kStick)};
    frmMain1& w = rig.open();
    rig.storage->volumes << volume(QStringLiteral("/dev/sdb2"), QStringLiteral("/media/u/B"), kStick);
    w.cbDrive->setCurrentIndex(-1);
    QTest::keyClick(w.cbDrive->lineEdit(), Qt::Key_X);
    EXPECT_EQ(rig.listed(w), (QStringList{QStringLiteral("/media/u/A=0"), QStringLiteral("/media/u/B=1")}));
    EXPECT_EQ(w.cbDrive->currentIndex(), 0);
}

// The shown frame's bottom-right must sit on the primary screen's available area. After moving it
// away, xpButton2 must give a new form instance (settle lets deferred work run), placed at that
// corner again and visible.
TEST(UsbRemoval, RefreshingBringsTheWindowBackToTheBottomRightCorner) {
    Rig rig;
    frmMain1& w = rig.open();
    w.show();
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(w.frameGeometry().bottomRight(), area.bottomRight());
    EXPECT_EQ(w.caption(), QStringLiteral("USB-Laufwerk / Stick sicher entfernen"));
    w.move(10, 10);
    w.xpButton2->click();
    TestProgram::settle();
    frmMain1* fresh = rig.t->loadedForm<frmMain1>();
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, &w);
    EXPECT_EQ(fresh->frameGeometry().bottomRight(), area.bottomRight());
    EXPECT_TRUE(fresh->isVisible());
}

// xpButton3 must unload the form from the TestProgram.
TEST(UsbRemoval, BeendenUnloadsTheWindow) {
    Rig rig;
    frmMain1& w = rig.open();
    w.xpButton3->click();
    EXPECT_FALSE(rig.t->isLoaded<frmMain1>());
}

}  // namespace
