/*
 * Unit tests of the always-on-top countdown window Form12 for all six builds, with the clock,
 * dialogs, launcher and system services replaced by recording fakes. The Pin fixture builds one
 * program for a deliverable, registers a fake under each service interface, and shows the window
 * through the dispatcher the way the program's main does. Tests then move the clock and fire
 * timers by hand, so each tick happens at a known time. Results are read back from four places:
 * the duration file in the program folder, the settings store, the recorded dialog boxes and the
 * names the launcher was asked to start.
 */
#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include "base/actiontable.h"
#include "builds.h"
#include "countdowntext.h"
#include "e2e.h"
#include "form12.h"
#include "keystrokes.h"
#include "monitor.h"
#include "screensaverstate.h"
#include "shelllink.h"
#include "sound.h"
#include "testprogram.h"
#include "usersettings.h"
#include "windowplacement.h"

using namespace tiko;
using namespace tiko::ontop;
using tiko::test::TestProgram;

namespace {

// These are the exact texts of the caption and Label2 for a running and a stopped countdown, and
// the trailing dots are part of every match.
const QString kCounting = QStringLiteral("Countdown läuft...");
const QString kStopped = QStringLiteral("Countdown gestoppt...");

// One always-on-top countdown program on fakes: clock, dialogs, launcher,
// window placement, monitor, screen saver, keystrokes, sound, settings.
struct Pin {
    // The deliverable name must be one that buildNamed finds, because the result is dereferenced.
    // With a null store, each Pin gets a store of its own. Passing one store to several Pins lets
    // a later run read what an earlier run saved.
    explicit Pin(const QString& deliverable, std::shared_ptr<FakeUserSettings> shared = nullptr)
        : build(*buildNamed(deliverable)), t(build.programFile(), kTitle) {
        placement = std::make_shared<FakeWindowPlacement>();
        monitor = std::make_shared<FakeMonitor>();
        saver = std::make_shared<FakeScreenSaverState>();
        keys = std::make_shared<FakeKeystrokes>();
        sound = std::make_shared<FakeSoundPlayer>();
        settings = shared ? shared : std::make_shared<FakeUserSettings>();
        links = std::make_shared<FakeShellLink>();
        // Each fake is registered under its interface type inside the constructor, before start(),
        // so the form already uses the fakes while it loads.
        t->services().set<WindowPlacement>(placement);
        t->services().set<Monitor>(monitor);
        t->services().set<ScreenSaverState>(saver);
        t->services().set<Keystrokes>(keys);
        t->services().set<SoundPlayer>(sound);
        t->services().set<UserSettings>(settings);
        t->services().set<ShellLink>(links);
    }

    // The duration file lies in the test program's folder under the build's file name, for example
    // TextBoxsperren.txt for the sperren build.
    QString durationPath() const { return t.folder() + u'/' + build.fileName; }
    // A fatal assertion inside this void helper only leaves the helper. The calling test goes on,
    // with the failure recorded.
    void saveDuration(const QByteArray& bytes) { ASSERT_TRUE(test::writeFile(durationPath(), bytes)); }
    // Reads the store directly under the composed application, section and key path, without going
    // through the program. An empty string means nothing was saved under that key, which the
    // closing tests check.
    QString setting(const QString& key) const {
        return settings->values.value(FakeUserSettings::path(QStringLiteral("tiko-velbrand"), build.settingsSection, key));
    }
    // Stores through save(), so the value is already there when start() loads the window and reads
    // its settings.
    void storeSetting(const QString& key, const QString& value) {
        settings->save(QStringLiteral("tiko-velbrand"), build.settingsSection, key, value);
    }

    // Starts the program as its main does: the load through the dispatcher.
    Form12* start() {
        // The show runs through dispatch, the same path the program's own start takes. start then
        // returns null when the load itself ended the program, as with a duration that does not
        // convert.
        t->dispatch([this] { t->form<Form12>().show(); });
        return window();
    }
    // Gives null once the form is unloaded, after the action ran or the program ended. After a
    // restart or a save reloads the window, it gives a new pointer.
    Form12* window() { return t->loadedForm<Form12>(); }
    // The clock moves on one second and the countdown timer ticks.
    bool tick() {
        // The clock moves first so the handler sees the new time. fire() returns false while
        // tmrWait is disabled, and tick also returns false when no window is loaded.
        t.clock->advance(1000);
        return window() && window()->tmrWait->fire();
    }
    // Names the launcher was asked to start, in order. Duplicates stay, so two runs of the same
    // action show as two entries.
    QStringList started() const { return t.launcher->names(); }
    bool ended() { return t->ended(); }

    // Declared before t because t's initialiser reads build.programFile(), and members are
    // initialised in declaration order.
    const Build& build;
    TestProgram t;
    std::shared_ptr<FakeWindowPlacement> placement;
    std::shared_ptr<FakeMonitor> monitor;
    std::shared_ptr<FakeScreenSaverState> saver;
    std::shared_ptr<FakeKeystrokes> keys;
    std::shared_ptr<FakeSoundPlayer> sound;
    std::shared_ptr<FakeUserSettings> settings;
    std::shared_ptr<FakeShellLink> links;
};

}  // namespace

// ---- build table and names --------------------------------------------

TEST(OnTopBuilds, EveryRowIsBuiltAndEveryStarterReachesOne) {
    // There is one row per action, and every deliverable must exist as an executable file in the
    // bin directory.
    ASSERT_EQ(builds().size(), 6);
    for (const Build& b : builds()) {
        const QFileInfo exe(test::binDir() + u'/' + b.deliverable);
        EXPECT_TRUE(exe.isFile() && exe.isExecutable()) << b.deliverable.toStdString();
        // The lookup also accepts the upper-case name with an .EXE suffix: PINNATIKSPERREN.EXE
        // must give the same row as pinnatiksperren.
        EXPECT_EQ(buildNamed(b.deliverable.toUpper() + QStringLiteral(".EXE")), &b);
        // The file name and the settings section both derive from the action word. The action
        // sperren gives TextBoxsperren.txt and the section Optionensperren.
        EXPECT_EQ(b.fileName, QStringLiteral("TextBox") + b.action + QStringLiteral(".txt"));
        EXPECT_EQ(b.settingsSection, QStringLiteral("Optionen") + b.action);
        // staysOpen must hold for exactly the neustarten and herunterfahren rows and for no other.
        EXPECT_EQ(b.staysOpen, b.action == QStringLiteral("neustarten") || b.action == QStringLiteral("herunterfahren"));
    }
    // The timer's and the planner's action lists start these programs by name.
    QSet<QString> reached;
    // Walks both action tables. Every row whose program begins with pinnatik must name a build,
    // and the set of names reached must hold all six builds.
    for (const auto* table : {&timerActionTable(), &plannerActionTable()})
        for (const ActionRow& row : *table)
            if (row.program.startsWith(QStringLiteral("pinnatik"))) {
                EXPECT_NE(buildNamed(row.program), nullptr) << row.program.toStdString();
                reached << row.program;
            }
    EXPECT_EQ(reached.size(), 6);
    // A name from another program family must not match any row.
    EXPECT_EQ(buildNamed(QStringLiteral("tikosperren1")), nullptr);
}

TEST(OnTopBuilds, TheWarningSoundIsAWaveFileInTheProgramFolder) {
    // The file must be larger than the 44-byte header of a plain WAVE file.
    const QByteArray wav = test::readFile(test::binDir() + QStringLiteral("/ding.wav"));
    ASSERT_GT(wav.size(), 44);
    EXPECT_TRUE(wav.startsWith("RIFF"));
    // In a RIFF file the form type follows the 4-byte size field, so bytes 8 to 15 must read
    // WAVEfmt.
    EXPECT_EQ(wav.mid(8, 8), QByteArray("WAVEfmt "));
}

// ---- the window ---------------------------------------------------------

TEST(OnTopWindow, EveryControlWithTheBuildsActionWord) {
    // Each Form12 here is constructed directly and never loaded, so caption() and the frame title
    // show their design-time values with the build's action word filled in.
    for (const Build& b : builds()) {
        Pin p(b.deliverable);
        Form12 design(*p.t, b);
        EXPECT_EQ(design.caption(), QStringLiteral("Pinnatik %1   ( Dieses Fenster ist immer zu sehen auch bei "
                                                   "aktiviertem Bildschirmschoner. Mit Monitor Aufweckfunktion !)")
                                        .arg(b.actionWord));
        EXPECT_EQ(design.Frame1[0]->title(), b.actionWord + QStringLiteral(" in"));
        EXPECT_EQ(design.formName(), QStringLiteral("Form12"));
    }

    // A second, loaded window is used for the list of controls and the state just after the load.
    Pin p(QStringLiteral("pinnatikruhezustand"));
    p.saveDuration("00:05:00\r\n");
    Form12* w = p.start();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->caption(), kCounting);
    EXPECT_EQ(w->Command1->text(), QStringLiteral("Manueller Schalter"));
    // Every control name the form must offer. A lookup of a name the form does not have returns
    // null and fails the check.
    const char* names[] = {"Label6", "xpButton8", "Frame4", "chkSound", "Check1", "Text2", "Frame3", "Label1",
                           "Combo1", "Combo2", "Combo3", "xpButton3", "Label2", "Frame2", "Label4", "Text1",
                           "xpButton7", "xpButton5", "Label5", "lblRemaining", "xpButton1", "Picture2", "xpButton2",
                           "xpButton4", "Command1", "Command2", "Command3", "Command4", "xpButton6", "frmWindowPos",
                           "optTopmost", "optNonTopmost", "MMC1", "MMControl1", "Timer1", "Timer2", "Timer3",
                           "Timer4", "Timer5", "tmrWait"};
    for (const char* n : names) EXPECT_NE(w->control(QString::fromUtf8(n)), nullptr) << n;
    // Frame1, Option1 and Option2 are control arrays, so they are looked up by name and index.
    for (int i : {0, 1}) EXPECT_NE(w->control(QStringLiteral("Frame1"), i), nullptr) << i;
    for (int i : {0, 1, 2, 3}) EXPECT_NE(w->control(QStringLiteral("Option1"), i), nullptr) << i;
    EXPECT_NE(w->control(QStringLiteral("Option2"), 0), nullptr);

    // Out of reach: below the client area or invisible.
    const int clientHeight = w->client()->height();
    // Each of these controls lies at or below the client height. They exist but cannot be clicked
    // by a user, so the UnreachableButtons test drives them directly.
    for (QWidget* c : std::initializer_list<QWidget*>{w->Command1, w->Command2, w->Command3, w->Command4,
                                                      w->xpButton6, w->Option1[0], w->Option2[0]})
        EXPECT_GE(c->y(), clientHeight) << c->objectName().toStdString();
    EXPECT_TRUE(w->Frame1[1]->isHidden());
    EXPECT_TRUE(w->frmWindowPos->isHidden());
    EXPECT_TRUE(w->Option1[0]->isChecked());
    for (int i : {1, 2, 3}) EXPECT_FALSE(w->Option1[i]->isChecked());
    EXPECT_TRUE(w->optNonTopmost->isChecked());
    EXPECT_EQ(w->Option1[3]->text(), QStringLiteral("Einträge beim Beenden nicht sichern "));
    EXPECT_TRUE(w->Frame3->isHidden());
    EXPECT_TRUE(w->xpButton3->isHidden());

    // The help text ends its last line with a newline, so splitting it gives one item more than
    // there are lines.
    const QStringList help = w->Text2->toPlainText().split(u'\n');
    ASSERT_EQ(help.size(), 55);  // 54 lines, each ended
    EXPECT_EQ(help[0], QStringLiteral("Pinnatik = Automatischer "));
    EXPECT_EQ(help[27], QString());
    EXPECT_EQ(help[53], QStringLiteral("Für Windows 8 / 7 und Vista !"));

    // The hours list holds 24 items, the minutes list 60 and the seconds list 30, and the seconds
    // list begins at 30.
    EXPECT_EQ(w->Combo1->count(), 24);
    EXPECT_EQ(w->Combo2->count(), 60);
    EXPECT_EQ(w->Combo3->count(), 30);
    EXPECT_EQ(w->Combo3->itemText(0), QStringLiteral("30"));
    EXPECT_EQ(w->Combo2->currentText(), QStringLiteral("03"));
    // Only the first 93 characters are compared: 81 blanks followed by the 12 letters of
    // Pinnatikdown.
    EXPECT_EQ(w->Label6->text().left(93), QString(81, u' ') + QStringLiteral("Pinnatikdown"));
}

// ---- countdown ----------------------------------------------------------

TEST(OnTopCountdown, SavedDurations) {
    // Each case pairs the saved file bytes with two things: the remaining label after the first
    // tick, and the seconds from the load until the action runs.
    struct Case {
        const char* file;
        const char* firstTick;  // lblRemaining after one second; "" when the action starts there
        qint64 secondsToAction;
    } cases[] = {
        {"00:05:00\r\n", "0:04:59", 300},
        {"00:00:00\r\n", "", 1},
        {"30:00:00\r\n", "29:59:59", 30 * 3600},
        {"00:90:00\r\n", "1:29:59", 90 * 60},
        {"00:5:59\r\n", "0:05:58", 359},
        {"00:00:03", "0:00:02", 3},  // no line end
    };
    // A part above 59 counts in full. In the 00:90:00 case, 90 minutes are 5400 s, so the label
    // reads 1:29:59 after one second.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        Pin p(QStringLiteral("pinnatiksperren"));
        p.saveDuration(c.file);
        Form12* w = p.start();
        ASSERT_NE(w, nullptr);
        // Text1 shows the file text without its CRLF, and the remaining label reads 00:00:00 until
        // the first tick changes it.
        EXPECT_EQ(w->Text1->text(), QString::fromUtf8(c.file).remove(QStringLiteral("\r\n")));
        EXPECT_EQ(w->lblRemaining->text(), QStringLiteral("00:00:00"));
        EXPECT_TRUE(w->tmrWait->enabled());
        EXPECT_TRUE(p.t.dialogs->boxes.isEmpty());
        // A duration of one second or less runs the action on the first tick, so there is no label
        // in between. For 300 s, the first tick shows 0:04:59, the jump adds 298 s to reach 299 s,
        // and the action must still not have run.
        if (c.secondsToAction > 1) {
            p.tick();
            EXPECT_EQ(w->lblRemaining->text(), QString::fromUtf8(c.firstTick));
            p.t.clock->advance((c.secondsToAction - 2) * 1000);
            w->tmrWait->fire();
            EXPECT_TRUE(p.started().isEmpty());
        }
        // This tick reaches the target. sperren is started, the program ends, and the window is
        // unloaded.
        p.tick();
        EXPECT_EQ(p.started(), QStringList{QStringLiteral("sperren")});
        EXPECT_TRUE(p.ended());
        EXPECT_EQ(p.window(), nullptr);
    }
}

TEST(OnTopCountdown, StopThenRestartCountsTheFullSavedDuration) {
    Pin p(QStringLiteral("pinnatikabmelden"));
    p.saveDuration("00:05:00\r\n");
    Form12* w = p.start();
    // Ten ticks take the 300 s down to 290 s, which the label shows as 0:04:50.
    for (int i = 0; i < 10; ++i) p.tick();
    EXPECT_EQ(w->lblRemaining->text(), QStringLiteral("0:04:50"));

    w->xpButton2->click();  // "Countdown Stoppen"
    // Stopping disables tmrWait and sets both the caption and Label2 to the stopped text. The
    // remaining label keeps its last value.
    EXPECT_FALSE(w->tmrWait->enabled());
    EXPECT_EQ(w->Label2->text(), kStopped);
    EXPECT_EQ(w->caption(), kStopped);
    EXPECT_EQ(w->lblRemaining->text(), QStringLiteral("0:04:50"));
    // An hour passes while the timer is disabled: fire() returns false and nothing is started.
    p.t.clock->advance(3600 * 1000);
    EXPECT_FALSE(w->tmrWait->fire());
    EXPECT_TRUE(p.started().isEmpty());

    w->Text1->setText(QStringLiteral("00:00:01"));  // an unsaved edit is dropped
    w->xpButton1->click();  // "Countdown Neustarten"
    // settle runs the queued events. The restart reloads the form, so the old pointer w is
    // compared but never used after this.
    test::TestProgram::settle();
    Form12* fresh = p.window();
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, w);
    EXPECT_EQ(fresh->caption(), kCounting);
    EXPECT_EQ(fresh->Text1->text(), QStringLiteral("00:05:00"));
    // The new target is now plus the saved 300 s, not the 290 s that were left at the stop.
    EXPECT_EQ(fresh->targetTime(), p.t.clock->now().addSecs(300));
    p.tick();
    EXPECT_EQ(fresh->lblRemaining->text(), QStringLiteral("0:04:59"));
}

TEST(OnTopCountdown, TheRestartAndShutDownBuildsStayOpen) {
    for (const char* name : {"pinnatikneustarten", "pinnatikherunterfahren"}) {
        SCOPED_TRACE(name);
        Pin p(QString::fromUtf8(name));
        // The sound is stored as ticked so the sound at the zero tick can be counted.
        p.storeSetting(QStringLiteral("chkSound.Value"), QStringLiteral("1"));
        p.saveDuration("00:00:10\r\n");
        Form12* w = p.start();
        p.tick();
        // "Aktion sofort ausführen" starts the action; the countdown goes on.
        w->xpButton5->click();
        // The button starts the build's own action at once, while 9 s are still left.
        EXPECT_EQ(p.started(), QStringList{p.build.action});
        EXPECT_EQ(p.window(), w);
        EXPECT_TRUE(w->tmrWait->enabled());
        // Eight more ticks bring the remaining time from 9 s to 1 s, so the next tick reaches
        // zero.
        for (int i = 0; i < 8; ++i) p.tick();
        const int sounds = p.sound->played.size();
        p.tick();  // zero: the action once more, the window stays, stopped
        EXPECT_EQ(p.started(), (QStringList{p.build.action, p.build.action}));
        EXPECT_EQ(p.window(), w);
        EXPECT_FALSE(p.ended());
        EXPECT_FALSE(w->tmrWait->enabled());
        EXPECT_EQ(w->lblRemaining->text(), QStringLiteral("00:00:00"));
        EXPECT_EQ(p.sound->played.size(), sounds + 1);  // that tick still sounds once
        // After the zero the timer stays off, so five more seconds start nothing further.
        p.t.clock->advance(5000);
        EXPECT_FALSE(w->tmrWait->fire());
        EXPECT_EQ(p.started().size(), 2);
    }
    // The other builds end with "Aktion sofort ausführen".
    Pin p(QStringLiteral("pinnatikstandby"));
    p.saveDuration("00:10:00\r\n");
    // For standby the same button starts the action and also ends the program.
    p.start()->xpButton5->click();
    EXPECT_EQ(p.started(), QStringList{QStringLiteral("standby")});
    EXPECT_TRUE(p.ended());
}

TEST(OnTopCountdown, BeendenSavesTheTypedDurationAndTheSettings) {
    // One store is shared by both runs, so the second run reads what the first one's Beenden
    // saved.
    auto settings = std::make_shared<FakeUserSettings>();
    {
        // The inner scope destroys the first program before the second one is built on the same
        // store.
        Pin p(QStringLiteral("pinnatikruhezustand"), settings);
        p.saveDuration("00:05:00\r\n");
        Form12* w = p.start();
        // First start without stored settings: unticked, though ticked at design.
        EXPECT_FALSE(w->chkSound->isChecked());
        EXPECT_FALSE(w->Check1->isChecked());
        // soundFlag follows chkSound, so it is false while the box is unticked and true after the
        // click.
        EXPECT_FALSE(w->soundFlag());
        w->chkSound->click();
        w->Check1->click();
        EXPECT_TRUE(w->soundFlag());
        w->Text1->setText(QStringLiteral("00:07:00"));
        w->xpButton4->click();  // "Beenden"
        EXPECT_TRUE(p.ended());
        EXPECT_TRUE(p.started().isEmpty());
        // The typed Text1 is written with CRLF appended, and each ticked box is stored as 1 in the
        // build's section.
        EXPECT_EQ(test::readFile(p.durationPath()), QByteArray("00:07:00\r\n"));
        EXPECT_EQ(p.setting(QStringLiteral("chkSound.Value")), QStringLiteral("1"));
        EXPECT_EQ(p.setting(QStringLiteral("Check1.Value")), QStringLiteral("1"));
    }
    Pin p(QStringLiteral("pinnatikruhezustand"), settings);
    p.saveDuration("00:07:00\r\n");
    Form12* w = p.start();
    EXPECT_TRUE(w->chkSound->isChecked());
    EXPECT_TRUE(w->Check1->isChecked());
    // The second load reads 00:07:00 and restores both ticks. Its target is now plus 7 × 60 = 420
    // s.
    EXPECT_EQ(w->targetTime(), p.t.clock->now().addSecs(420));
    // Another build keeps a section of its own.
    Pin other(QStringLiteral("pinnatiksperren"), settings);
    other.saveDuration("00:07:00\r\n");
    // The sperren build reads its own section, Optionensperren, where nothing was stored, so its
    // sound box stays unticked.
    EXPECT_FALSE(other.start()->chkSound->isChecked());
}

TEST(OnTopCountdown, NewDurationFromTheLists) {
    Pin p(QStringLiteral("pinnatiksperren"));
    p.saveDuration("00:05:00\r\n");
    Form12* w = p.start();
    w->xpButton8->click();  // "Countdown Einstellung ändern"
    // Changing the settings shows the settings frame and stops Timer1 while the user edits.
    EXPECT_FALSE(w->Frame3->isHidden());
    EXPECT_FALSE(w->Timer1->enabled());
    w->Combo1->setEditText(QStringLiteral("01"));
    // The lists' texts are saved as typed, with no padding, so minutes given as 5 end up in the
    // file as 01:5:30.
    w->Combo2->setEditText(QStringLiteral("5"));
    emit w->Combo3->activated(0);  // an item chosen shows the save button
    EXPECT_FALSE(w->xpButton3->isHidden());
    EXPECT_TRUE(w->xpButton8->isHidden());
    w->Combo3->setEditText(QStringLiteral("30"));
    // Saving writes the file and reloads the window. The old pointer is only used to check that
    // the reloaded window is a different one.
    w->xpButton3->click();
    test::TestProgram::settle();
    EXPECT_EQ(test::readFile(p.durationPath()), QByteArray("01:5:30\r\n"));
    Form12* fresh = p.window();
    ASSERT_NE(fresh, w);
    EXPECT_TRUE(fresh->Timer1->enabled());
    EXPECT_TRUE(fresh->Frame3->isHidden());
    // The new duration is 1 h 5 min 30 s, that is 3600 + 300 + 30 = 3930 s.
    EXPECT_EQ(fresh->targetTime(), p.t.clock->now().addSecs(3600 + 5 * 60 + 30));
}

// ---- bad input ----------------------------------------------------------

TEST(OnTopBadInput, DurationsThatDoNotConvertEndTheProgramWithoutTheAction) {
    // Each case pairs a file content with the number that must follow Laufzeitfehler at the start
    // of the box text.
    struct Case {
        QByteArray file;
        int error;
    } cases[] = {
        {"", 13},
        {"\r\n", 13},
        {"abc\r\n", 13},
        {"00:xx:00\r\n", 13},
        {QByteArray("\x00\x01\xff\xfe:\x80", 6), 13},
        {"00:05\r\n", 9},
        {"99999999999:00:00\r\n", 6},
    };
    // The trace prints the content as hex, because some cases hold bytes that cannot be printed.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.toHex().toStdString());
        // The herunterfahren build otherwise stays open after its action, yet it still ends on
        // such a load error.
        Pin p(QStringLiteral("pinnatikherunterfahren"));
        p.saveDuration(c.file);
        // The load ended the program, so start() gives null and exactly one box was shown.
        EXPECT_EQ(p.start(), nullptr);
        EXPECT_TRUE(p.ended());
        ASSERT_EQ(p.t.dialogs->boxes.size(), 1);
        EXPECT_TRUE(p.t.dialogs->boxes[0].text.startsWith(QStringLiteral("Laufzeitfehler '%1'").arg(c.error)));
        // An hour later nothing has been started, so no countdown is left running after the error.
        p.t.clock->advance(3600 * 1000);
        EXPECT_TRUE(p.started().isEmpty());
    }
}

TEST(OnTopBadInput, TypedLettersEndTheProgramOnRestartWithoutTheAction) {
    Pin p(QStringLiteral("pinnatiksperren"));
    p.saveDuration("00:00:05\r\n");
    Form12* w = p.start();
    w->Text1->setText(QStringLiteral("fünf Minuten"));
    // The restart converts the typed text first. Letters end the program with the box, while a
    // valid edit is dropped by the reload, as the stop and restart test shows.
    w->xpButton1->click();
    EXPECT_TRUE(p.ended());
    EXPECT_FALSE(w->tmrWait->enabled());
    EXPECT_TRUE(p.started().isEmpty());
    ASSERT_EQ(p.t.dialogs->boxes.size(), 1);
    EXPECT_TRUE(p.t.dialogs->boxes[0].text.startsWith(QStringLiteral("Laufzeitfehler '13'")));
}

// A negative part would put the target in the past and run the action at the
// first tick: at the load and at every start button it is a wrong entry.
TEST(OnTopBadInput, NegativeDurationsAreAWrongEntryAndStartNothing) {
    // Each of the three parts is negative in turn.
    for (const char* saved : {"00:-5:00", "-1:00:00", "00:00:-10"}) {
        SCOPED_TRACE(saved);
        Pin p(QStringLiteral("pinnatikherunterfahren"));
        p.saveDuration(QByteArray(saved) + "\r\n");
        // The window loads but stays stopped, with the settings frame and the save button shown
        // for a new entry. Text1 keeps the saved text as it is.
        Form12* w = p.start();
        ASSERT_NE(w, nullptr);
        ASSERT_EQ(p.t.dialogs->boxes.size(), 1);
        EXPECT_EQ(p.t.dialogs->boxes[0].title, QStringLiteral("Falsche Eingabe"));
        EXPECT_EQ(p.t.dialogs->boxes[0].icon, MsgIcon::Exclamation);
        EXPECT_FALSE(w->tmrWait->enabled());
        EXPECT_EQ(w->caption(), kStopped);
        EXPECT_FALSE(w->Frame3->isHidden());
        EXPECT_FALSE(w->xpButton3->isHidden());
        EXPECT_EQ(w->Text1->text(), QString::fromUtf8(saved));
        p.t.clock->advance(3600 * 1000);
        // An hour later the timer is still off, so the past target never fires the action.
        EXPECT_FALSE(w->tmrWait->fire());

        // "Countdown Neustarten" on the saved text: the same answer, no reload.
        p.t.dialogs->clear();
        w->xpButton1->click();
        test::TestProgram::settle();
        // The same pointer means the window was not reloaded.
        EXPECT_EQ(p.window(), w);
        ASSERT_EQ(p.t.dialogs->boxes.size(), 1);
        EXPECT_EQ(p.t.dialogs->boxes[0].title, QStringLiteral("Falsche Eingabe"));
        EXPECT_FALSE(w->tmrWait->enabled());
        EXPECT_TRUE(p.started().isEmpty());
        EXPECT_FALSE(p.ended());
    }
}

TEST(OnTopBadInput, ANegativeEntryAtTheStartButtonsLeavesTheRunningCountdown) {
    Pin p(QStringLiteral("pinnatiksperren"));
    p.saveDuration("00:05:00\r\n");
    Form12* w = p.start();
    // The target is kept to show that neither refused entry resets the running countdown.
    const QDateTime target = w->targetTime();
    p.tick();

    // "Einstellung Übernehmen, Speichern und Starten" with a negative list text.
    w->xpButton8->click();
    w->Combo1->setEditText(QStringLiteral("00"));
    w->Combo2->setEditText(QStringLiteral("-5"));
    w->Combo3->setEditText(QStringLiteral("00"));
    w->xpButton3->click();
    test::TestProgram::settle();
    ASSERT_EQ(p.t.dialogs->boxes.size(), 1);
    EXPECT_EQ(p.t.dialogs->boxes[0].title, QStringLiteral("Falsche Eingabe"));
    EXPECT_EQ(p.window(), w);
    // The refused save leaves both the file and Text1 as they were after the load.
    EXPECT_EQ(test::readFile(p.durationPath()), QByteArray("00:05:00\r\n"));
    EXPECT_EQ(w->Text1->text(), QStringLiteral("00:05:00"));

    // "Countdown Neustarten" with a negative typed text.
    p.t.dialogs->clear();
    w->Text1->setText(QStringLiteral("00:-1:00"));
    w->xpButton1->click();
    test::TestProgram::settle();
    ASSERT_EQ(p.t.dialogs->boxes.size(), 1);
    EXPECT_EQ(p.t.dialogs->boxes[0].title, QStringLiteral("Falsche Eingabe"));
    EXPECT_EQ(p.window(), w);

    // The countdown started at the load goes on to its own end.
    EXPECT_TRUE(w->tmrWait->enabled());
    EXPECT_EQ(w->targetTime(), target);
    p.tick();
    // The load plus two ticks leaves 300 − 2 = 298 s, shown as 0:04:58.
    EXPECT_EQ(w->lblRemaining->text(), QStringLiteral("0:04:58"));
    EXPECT_TRUE(p.started().isEmpty());
    // 298 s more reaches the target set at the load, so the action runs.
    p.t.clock->advance(298 * 1000);
    w->tmrWait->fire();
    EXPECT_EQ(p.started(), QStringList{QStringLiteral("sperren")});
}

// Whatever the lists hold that the countdown cannot count is refused on
// "Einstellung Übernehmen, Speichern und Starten": saved, it would end every
// later start with a run-time error and the saved duration would be gone.
TEST(OnTopBadInput, ListEntriesThatCannotBeCountedAreRefusedAndTheSavedDurationStays) {
    // There are two texts for the box. A part that is blank, signed negative or not a plain whole
    // number gets the first. A non-negative whole number above 2147483647, the largest signed
    // 32-bit int, gets the second.
    const QString noNumber = QStringLiteral("Bitte geben Sie Stunden, Minuten und Sekunden nur als Zahlen ab 0 an !");
    const QString tooLarge = QStringLiteral(
        "Die eingegebene Zahl ist zu groß: Stunden, Minuten und Sekunden dürfen jeweils höchstens 2147483647 betragen !");
    struct Case {
        const char* hours;
        const char* minutes;
        const char* seconds;
        QString text;  // of the box
    } cases[] = {
        {"00", "ab", "59", noNumber},
        {"00", "03", "", noNumber},
        {"", "03", "59", noNumber},
        {"00", " ", "59", noNumber},
        {"00", "5.5", "59", noNumber},
        {"00", "0x10", "59", noNumber},
        {"1:2", "03", "59", noNumber},  // would count as 1 hour, 2 minutes and 3 seconds
        {"00", "03", "5 9", noNumber},
        {"00", "-1", "59", noNumber},
        {"-99999999999", "03", "59", noNumber},
        {"99999999999", "03", "59", tooLarge},
        {"2147483648", "03", "59", tooLarge},
        {"00", "03", "2147483648", tooLarge},
    };
    // Each case uses a fresh program with 00:05:00 saved, where only the three lists are changed
    // before the save.
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1|%2|%3").arg(c.hours, c.minutes, c.seconds).toStdString());
        Pin p(QStringLiteral("pinnatiksperren"));
        p.saveDuration("00:05:00\r\n");
        Form12* w = p.start();
        ASSERT_NE(w, nullptr);
        const QDateTime target = w->targetTime();
        w->xpButton8->click();
        w->Combo1->setEditText(QString::fromUtf8(c.hours));
        w->Combo2->setEditText(QString::fromUtf8(c.minutes));
        w->Combo3->setEditText(QString::fromUtf8(c.seconds));
        w->xpButton3->click();
        test::TestProgram::settle();
        ASSERT_EQ(p.t.dialogs->boxes.size(), 1);
        EXPECT_EQ(p.t.dialogs->boxes[0].title, QStringLiteral("Falsche Eingabe"));
        EXPECT_EQ(p.t.dialogs->boxes[0].icon, MsgIcon::Exclamation);
        EXPECT_EQ(p.t.dialogs->boxes[0].text, c.text);
        // Nothing saved, nothing started, no reload; the running countdown goes on.
        EXPECT_EQ(test::readFile(p.durationPath()), QByteArray("00:05:00\r\n"));
        EXPECT_EQ(p.window(), w);
        EXPECT_EQ(w->Text1->text(), QStringLiteral("00:05:00"));
        EXPECT_TRUE(w->tmrWait->enabled());
        EXPECT_EQ(w->targetTime(), target);
        EXPECT_FALSE(p.ended());
        EXPECT_TRUE(p.started().isEmpty());
    }
}

// At the edge of what the countdown counts, and with blanks around a number,
// the lists' texts are saved unchanged and counted.
TEST(OnTopCountdown, TheLargestListEntriesAreSavedAndCounted) {
    // These are the largest accepted values. 2147483647 hours are 7730941129200 s, and minutes
    // plus seconds at the limit are 130996502467 s. Both fit in a qint64.
    struct Case {
        const char* hours;
        const char* minutes;
        const char* seconds;
        qint64 secs;
    } cases[] = {
        {"2147483647", "00", "00", 2147483647LL * 3600},
        {"00", "2147483647", "2147483647", 2147483647LL * 60 + 2147483647LL},
        {" 1 ", "+2", "0003", 3600 + 120 + 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hours);
        Pin p(QStringLiteral("pinnatiksperren"));
        p.saveDuration("00:05:00\r\n");
        Form12* w = p.start();
        w->xpButton8->click();
        w->Combo1->setEditText(QString::fromUtf8(c.hours));
        w->Combo2->setEditText(QString::fromUtf8(c.minutes));
        w->Combo3->setEditText(QString::fromUtf8(c.seconds));
        w->xpButton3->click();
        test::TestProgram::settle();
        EXPECT_TRUE(p.t.dialogs->boxes.isEmpty());
        // The file keeps the texts exactly as typed, so the last case writes " 1 :+2:0003" with
        // its blanks.
        EXPECT_EQ(test::readFile(p.durationPath()),
                  QStringLiteral("%1:%2:%3\r\n").arg(c.hours, c.minutes, c.seconds).toLatin1());
        Form12* fresh = p.window();
        ASSERT_NE(fresh, nullptr);
        EXPECT_EQ(fresh->targetTime(), p.t.clock->now().addSecs(c.secs));
        p.tick();
        // After one tick the label must show the shared formatting of c.secs − 1.
        EXPECT_EQ(fresh->lblRemaining->text(), countdown::remainingText(c.secs - 1));
    }
}

TEST(OnTopBadInput, MissingOrTooLargeFileWaitsStoppedForADuration) {
    struct Case {
        const char* name;
        qint64 size;  // -1: no file
        bool waits;
    } cases[] = {{"missing", -1, true}, {"32768 bytes", 32768, true}, {"32767 bytes", 32767, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Pin p(QStringLiteral("pinnatikherunterfahren"));
        if (c.size >= 0) {
            QByteArray bytes = "00:00:05:";
            // The prefix is padded with x up to exactly c.size bytes. The 32767-byte file still
            // counts 5 s, so the text after the third part is not counted.
            bytes.append(QByteArray(c.size - bytes.size(), 'x'));
            p.saveDuration(bytes);
        }
        Form12* w = p.start();
        ASSERT_NE(w, nullptr);
        EXPECT_FALSE(p.ended());
        if (!c.waits) {
            EXPECT_TRUE(w->tmrWait->enabled());
            EXPECT_EQ(w->targetTime(), p.t.clock->now().addSecs(5));
            continue;
        }
        ASSERT_EQ(p.t.dialogs->boxes.size(), 1);
        // The box names the duration file path under the title Einlesen Textbox.
        EXPECT_TRUE(p.t.dialogs->boxes[0].text.contains(p.durationPath()));
        EXPECT_EQ(p.t.dialogs->boxes[0].title, QStringLiteral("Einlesen Textbox"));
        EXPECT_FALSE(w->tmrWait->enabled());
        EXPECT_EQ(w->caption(), kStopped);
        EXPECT_FALSE(w->Frame3->isHidden());
        EXPECT_FALSE(w->xpButton3->isHidden());
        // Text1 falls back to 00:03:59, the value the save below writes.
        EXPECT_EQ(w->Text1->text(), QStringLiteral("00:03:59"));
        p.t.clock->advance(3600 * 1000);
        EXPECT_FALSE(w->tmrWait->fire());
        EXPECT_TRUE(p.started().isEmpty());
        // The user sets a duration and saves it: the countdown starts.
        w->xpButton3->click();
        test::TestProgram::settle();
        EXPECT_EQ(test::readFile(p.durationPath()), QByteArray("00:03:59\r\n"));
        ASSERT_NE(p.window(), nullptr);
        EXPECT_TRUE(p.window()->tmrWait->enabled());
        EXPECT_EQ(p.window()->caption(), kCounting);
    }
}

TEST(OnTopBadInput, StoredSettingsThatAreNoNumberEndTheProgram) {
    // Every one of these values ends the load, even 7, which is a whole number. The box names the
    // key that failed.
    for (const char* value : {"abc", "", "1.5", "7"}) {
        SCOPED_TRACE(value);
        Pin p(QStringLiteral("pinnatiksperren"));
        p.saveDuration("00:00:01\r\n");
        p.storeSetting(QStringLiteral("Check1.Value"), QString::fromUtf8(value));
        EXPECT_EQ(p.start(), nullptr);
        EXPECT_TRUE(p.ended());
        ASSERT_EQ(p.t.dialogs->boxes.size(), 1);
        EXPECT_TRUE(p.t.dialogs->boxes[0].text.contains(QStringLiteral("Check1.Value")));
        p.t.clock->advance(5000);
        EXPECT_TRUE(p.started().isEmpty());
    }
}

TEST(OnTopBadInput, AFailedSaveShowsTheSaveErrorBox) {
    // A folder where the file should be is refused like a file that may not be written.
    const QString expected = QStringLiteral("Fehler: 70\r\n") + errorText(70);
    {
        // "Einstellung Übernehmen, Speichern und Starten": the window stays, the countdown goes on.
        Pin p(QStringLiteral("pinnatiksperren"));
        p.saveDuration("00:05:00\r\n");
        Form12* w = p.start();
        const QDateTime target = w->targetTime();
        QFile::remove(p.durationPath());
        // The file is replaced by a folder of the same name, so writing the duration fails.
        ASSERT_TRUE(QDir().mkdir(p.durationPath()));  // no file can replace a folder
        w->xpButton8->click();
        w->Combo2->setEditText(QStringLiteral("10"));
        w->xpButton3->click();
        ASSERT_EQ(p.t.dialogs->boxes.size(), 1);
        EXPECT_EQ(p.t.dialogs->boxes[0].text, expected);
        EXPECT_EQ(p.t.dialogs->boxes[0].title, QStringLiteral("Speichern Textbox"));
        EXPECT_EQ(p.window(), w);
        // Text1 takes the lists' texts, 00:10:59, although the file could not be written. The
        // window is not reloaded and the target stays the same.
        EXPECT_EQ(w->Text1->text(), QStringLiteral("00:10:59"));
        EXPECT_TRUE(w->tmrWait->enabled());
        EXPECT_EQ(w->targetTime(), target);
    }
    {
        // "Beenden": the box, then the program ends at once without saving the settings.
        Pin p(QStringLiteral("pinnatiksperren"));
        p.saveDuration("00:05:00\r\n");
        Form12* w = p.start();
        QFile::remove(p.durationPath());
        ASSERT_TRUE(QDir().mkdir(p.durationPath()));
        w->chkSound->click();
        // The box comes first and the program ends right after it. chkSound was ticked, but its
        // setting is never written.
        w->xpButton4->click();
        ASSERT_EQ(p.t.dialogs->boxes.size(), 1);
        EXPECT_EQ(p.t.dialogs->boxes[0].text, expected);
        EXPECT_TRUE(p.ended());
        EXPECT_TRUE(p.setting(QStringLiteral("chkSound.Value")).isEmpty());
        EXPECT_TRUE(p.started().isEmpty());
    }
}

TEST(OnTopBadInput, AReadOnlyProgramFolderRefusesTheSave) {
    Pin p(QStringLiteral("pinnatiksperren"));
    p.saveDuration("00:05:00\r\n");
    Form12* w = p.start();
    // The folder is made read-only for its owner. Restore gives write permission back at the end
    // of the scope, even when an assertion returns early, so the folder can be removed afterwards.
    QFile::setPermissions(p.t.folder(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    struct Restore {
        QString folder;
        ~Restore() { QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner); }
    } restore{p.t.folder()};
    // A process that can still write to the folder, such as one run as root, cannot test the
    // refusal, so the test skips.
    if (QFileInfo(p.t.folder()).isWritable()) GTEST_SKIP() << "running with rights that ignore a read-only folder";
    w->Text1->setText(QStringLiteral("00:09:00"));
    w->xpButton4->click();
    ASSERT_EQ(p.t.dialogs->boxes.size(), 1);
    EXPECT_TRUE(p.t.dialogs->boxes[0].text.startsWith(QStringLiteral("Fehler: 70\r\n")));
    EXPECT_TRUE(p.ended());
    // The failed Beenden leaves the saved duration untouched.
    EXPECT_EQ(test::readFile(p.durationPath()), QByteArray("00:05:00\r\n"));
}

// ---- periodic behaviours --------------------------------------------------

TEST(OnTopTimers, TheLoadStartsEveryTimerAndPlacesTheWindowOnTop) {
    Pin p(QStringLiteral("pinnatikstandby"));
    p.storeSetting(QStringLiteral("Check1.Value"), QStringLiteral("1"));
    p.saveDuration("00:05:00\r\n");
    Form12* w = p.start();
    // The load sets the window topmost twice.
    EXPECT_EQ(p.placement->count(QStringLiteral("SetTopmost")), 2);
    EXPECT_EQ(p.placement->count(QStringLiteral("Flash")), 1);  // Check1 ticked
    struct Expect {
        Timer* timer;
        int interval;
    } timers[] = {{w->Timer1, 5000}, {w->Timer2, 1000}, {w->Timer3, 2000},
                  {w->Timer4, 10000}, {w->Timer5, 10000}, {w->tmrWait, 1000}};
    for (const auto& e : timers) {
        EXPECT_TRUE(e.timer->ticking()) << e.timer->objectName().toStdString();
        EXPECT_EQ(e.timer->interval(), e.interval) << e.timer->objectName().toStdString();
    }
    // The monitor toggle starts at 1 after the load.
    EXPECT_EQ(w->monitorToggle(), 1);
}

TEST(OnTopTimers, TopmostAndTheMonitorToggleNeverDimTheScreen) {
    Pin p(QStringLiteral("pinnatiksperren"));
    p.saveDuration("00:05:00\r\n");
    Form12* w = p.start();
    // Earlier calls are cleared, so only the timer's calls are counted.
    p.placement->calls.clear();
    // Each Timer1 tick sets the window topmost once and sends one monitor request.
    for (int i = 0; i < 4; ++i) w->Timer1->fire();
    EXPECT_EQ(p.placement->count(QStringLiteral("SetTopmost")), 4);
    // The toggle runs 1, 2, 1, 2; each of its values keeps the monitor on.
    EXPECT_EQ(p.monitor->requests, (QList<int>{-1, -1, -1, -1}));
    // After an even number of ticks the toggle is back at 1, and the fifth tick moves it to 2.
    EXPECT_EQ(w->monitorToggle(), 1);
    w->Timer1->fire();
    EXPECT_EQ(w->monitorToggle(), 2);

    p.monitor->requests.clear();
    // One Timer5 tick sends two monitor requests, both -1.
    w->Timer5->fire();
    EXPECT_EQ(p.monitor->requests, (QList<int>{-1, -1}));

    // Taking the window out of the topmost band and back.
    p.placement->calls.clear();
    w->optNonTopmost->click();
    w->optTopmost->click();
    // Each option button makes one placement call: off for non-topmost, then on for topmost.
    ASSERT_EQ(p.placement->calls.size(), 2);
    EXPECT_FALSE(p.placement->calls[0].on);
    EXPECT_TRUE(p.placement->calls[1].on);
}

TEST(OnTopTimers, TheScreenSaverIsBrokenOnlyWhileItRuns) {
    Pin p(QStringLiteral("pinnatiksperren"));
    p.saveDuration("00:05:00\r\n");
    Form12* w = p.start();
    p.monitor->requests.clear();
    // The time is kept to show that without a screen saver there is no blocking wait.
    const QDateTime before = p.t.clock->now();

    w->Timer4->fire();  // no screen saver: the monitor is woken once, nothing else
    EXPECT_EQ(p.saver->calls, 1);
    EXPECT_EQ(p.monitor->requests, QList<int>{-1});
    EXPECT_TRUE(p.keys->escapes.isEmpty());
    EXPECT_EQ(p.t.clock->now(), before);

    // Whatever the saver, the keystrokes; only a blanking without a lock is
    // also handed to the saver's own command, and a locked screen is left.
    struct Case {
        SaverStatus status;
        int endRequests;
    };
    // For every status, Timer4 asks the saver once and sends the same keystrokes and monitor
    // requests. Only the status decides whether the saver's end command is called.
    for (const Case& c : {Case{SaverStatus::Active, 0}, Case{SaverStatus::Locked, 0}, Case{SaverStatus::Blanked, 1}}) {
        p.monitor->requests.clear();
        p.keys->escapes.clear();
        p.saver->endRequests = 0;
        p.saver->answer = c.status;
        const QDateTime start = p.t.clock->now();
        const int calls = p.saver->calls;
        w->Timer4->fire();
        EXPECT_EQ(p.saver->calls, calls + 1);
        EXPECT_EQ(p.keys->escapes, (QList<bool>{false, true}));  // without, then with waiting
        EXPECT_EQ(p.monitor->requests, (QList<int>{-1, 2, 2, -1, -1}));
        EXPECT_EQ(p.t.clock->now(), start.addMSecs(3000));  // the blocking wait
        EXPECT_EQ(p.saver->endRequests, c.endRequests) << int(c.status);
    }
    p.saver->answer = SaverStatus::Locked;
    // A locked screen also counts as a running screen saver.
    EXPECT_EQ(w->IsScreenSaveRunning(), 1);
}

TEST(OnTopTimers, BlinkingFlashingAndSound) {
    Pin p(QStringLiteral("pinnatikruhezustand"));
    p.saveDuration("00:05:00\r\n");
    Form12* w = p.start();
    EXPECT_EQ(p.placement->count(QStringLiteral("Flash")), 0);

    // Each Timer2 tick switches Label2 between shown and hidden, so two ticks bring it back to
    // where it was.
    const bool shown = !w->Label2->isHidden();
    w->Timer2->fire();
    EXPECT_EQ(!w->Label2->isHidden(), !shown);
    w->Timer2->fire();
    EXPECT_EQ(!w->Label2->isHidden(), shown);

    w->Timer3->fire();  // Check1 unticked: no flashing
    EXPECT_EQ(p.placement->count(QStringLiteral("Flash")), 0);
    w->Check1->click();
    w->Timer3->fire();
    w->Timer3->fire();
    // With Check1 ticked, each Timer3 tick flashes the window once. Unticking it stops the
    // flashing again.
    EXPECT_EQ(p.placement->count(QStringLiteral("Flash")), 2);
    w->Check1->click();
    w->Timer3->fire();
    EXPECT_EQ(p.placement->count(QStringLiteral("Flash")), 2);

    p.tick();  // chkSound unticked: silence
    EXPECT_TRUE(p.sound->played.isEmpty());
    w->chkSound->click();  // the next tick sounds
    p.tick();
    p.tick();
    // Each sound plays ding.wav from the program folder, and MMC1's Wait flag stays false.
    EXPECT_EQ(p.sound->played, QStringList(2, p.t.folder() + QStringLiteral("/ding.wav")));
    EXPECT_FALSE(w->MMC1->Wait);
    w->xpButton2->click();  // stopped: no ticks, no sound
    p.tick();
    EXPECT_EQ(p.sound->played.size(), 2);
    // Stopped, the window still blinks and stays on top.
    EXPECT_TRUE(w->Timer2->fire());
    // A stopped countdown still keeps Timer1, which sets the window topmost.
    EXPECT_TRUE(w->Timer1->fire());
}

TEST(OnTopTimers, ChangingTheSettingsStopsOnlyTimer1) {
    Pin p(QStringLiteral("pinnatiksperren"));
    p.saveDuration("00:05:00\r\n");
    Form12* w = p.start();
    w->xpButton8->click();
    // Only Timer1 refuses to fire. Timers 4 and 5 still fire, and tmrWait keeps counting the
    // running countdown.
    EXPECT_FALSE(w->Timer1->fire());
    EXPECT_TRUE(w->Timer4->fire());
    EXPECT_TRUE(w->Timer5->fire());
    EXPECT_TRUE(w->tmrWait->ticking());

    // Typing into the lists stops it too; an item of the minutes list does not.
    struct Case {
        // A pointer to the handler under test, called through the member-pointer syntax on each
        // fresh window.
        void (Form12::*handler)();
        bool stopsTimer1;
        bool showsSave;
        bool hidesChange;
    } cases[] = {
        {&Form12::Combo1_Click, true, true, true},   {&Form12::Combo2_Click, false, true, true},
        {&Form12::Combo3_Click, true, true, true},   {&Form12::Combo1_Change, true, false, true},
        {&Form12::Combo2_Change, true, false, false}, {&Form12::Combo3_Change, true, false, false},
    };
    for (const auto& c : cases) {
        // A fresh program for each case keeps one handler's effects away from the next.
        Pin q(QStringLiteral("pinnatiksperren"));
        q.saveDuration("00:05:00\r\n");
        Form12* v = q.start();
        (v->*c.handler)();
        EXPECT_EQ(v->Timer1->enabled(), !c.stopsTimer1);
        EXPECT_EQ(!v->xpButton3->isHidden(), c.showsSave);
        EXPECT_EQ(v->xpButton8->isHidden(), c.hidesChange);
    }
}

// ---- the other controls and the closing --------------------------------------

TEST(OnTopControls, ShortcutButtonCreatesTheLinkAndSaysSo) {
    Pin p(QStringLiteral("pinnatiksperren"));
    p.saveDuration("00:05:00\r\n");
    Form12* w = p.start();
    w->xpButton7->click();
    ASSERT_EQ(p.links->calls.size(), 1);
    // The link is named after the build, with the action word capitalised.
    EXPECT_EQ(p.links->calls[0].linkName, QStringLiteral("Pinnatik-Sperren"));
    ASSERT_EQ(p.t.dialogs->boxes.size(), 1);
    EXPECT_EQ(p.t.dialogs->boxes[0].title, QStringLiteral("Pinnatik"));
    EXPECT_EQ(p.t.dialogs->boxes[0].text,
              QStringLiteral(" Die Verknüpfung wurde auf dem Desktop erstellt\r\n Unter Windows 7 / Windows 8 können "
                             "Sie die Verknüpfung auch in der Taskleiste (Taskbar) erstellen\r\n Nach einem "
                             "Rechtsklick auf die Desktop-Vernüpfung wählen sie:\r\n An Taskleiste anheften !"));
    // Once the link is made, only Form12 stays loaded.
    EXPECT_EQ(p.t->findForm(QStringLiteral("Deskversperren")), nullptr);  // unloaded again
    EXPECT_EQ(p.t->loadedForms().size(), 1);
}

TEST(OnTopControls, UnreachableButtons) {
    {
        Pin p(QStringLiteral("pinnatiksperren"));
        p.saveDuration("00:05:00\r\n");
        Form12* w = p.start();
        w->Text1->setText(QStringLiteral("00:01:00"));
        w->Command1->click();  // saves without closing
        EXPECT_EQ(test::readFile(p.durationPath()), QByteArray("00:01:00\r\n"));
        w->Text1->setText(QStringLiteral("x"));
        w->Command2->click();  // reads it back
        EXPECT_EQ(w->Text1->text(), QStringLiteral("00:01:00"));
        QFile::remove(p.durationPath());
        // Reading a missing file shows the box and leaves Text1 as it was.
        w->Command2->click();
        ASSERT_EQ(p.t.dialogs->boxes.size(), 1);
        EXPECT_EQ(p.t.dialogs->boxes[0].title, QStringLiteral("Einlesen Textbox"));
        EXPECT_EQ(p.t.dialogs->boxes[0].text, QStringLiteral("Fehler: 53\r\nDatei nicht gefunden"));
        EXPECT_EQ(w->Text1->text(), QStringLiteral("00:01:00"));
        w->StartFlashing();
        // StartFlashing enables Timer3, the timer that does the flashing.
        EXPECT_TRUE(w->Timer3->enabled());
    }
    // Each hidden button sends one monitor request with its own value and then closes the program.
    // The closing saves chkSound.
    for (auto [button, power] : {std::pair{&Form12::Command3, -1}, std::pair{&Form12::Command4, 2}}) {
        Pin p(QStringLiteral("pinnatiksperren"));
        p.saveDuration("00:05:00\r\n");
        Form12* w = p.start();
        w->chkSound->click();
        p.monitor->requests.clear();
        (w->*button)->click();
        EXPECT_EQ(p.monitor->requests, QList<int>{power});
        EXPECT_TRUE(p.ended());
        EXPECT_EQ(p.setting(QStringLiteral("chkSound.Value")), QStringLiteral("1"));  // the closing ran
        EXPECT_TRUE(p.started().isEmpty());
    }
}

TEST(OnTopControls, TheWindowManagersCloseIsRefusedTheSessionsEndSaves) {
    Pin p(QStringLiteral("pinnatiksperren"));
    p.saveDuration("00:05:00\r\n");
    Form12* w = p.start();
    w->chkSound->click();
    // A close from the window manager is refused. The form stays loaded and no settings are
    // written.
    w->close();
    EXPECT_EQ(p.window(), w);
    EXPECT_FALSE(p.ended());
    EXPECT_TRUE(p.setting(QStringLiteral("chkSound.Value")).isEmpty());

    // An unload for the session's end is accepted and runs the closing. It writes 1 for the ticked
    // sound box and 0 for the unticked Check1.
    EXPECT_TRUE(w->unload(UnloadMode::AppWindows));
    EXPECT_TRUE(p.ended());
    EXPECT_EQ(p.setting(QStringLiteral("chkSound.Value")), QStringLiteral("1"));
    EXPECT_EQ(p.setting(QStringLiteral("Check1.Value")), QStringLiteral("0"));
    EXPECT_TRUE(p.started().isEmpty());
}

TEST(OnTopControls, AMissingActionProgramEndsWithTheErrorBoxOnce) {
    Pin p(QStringLiteral("pinnatikneustarten"));
    // The launcher is told that the neustarten program does not exist, so starting it fails at the
    // zero tick.
    p.t.launcher->missing << QStringLiteral("neustarten");
    p.saveDuration("00:00:01\r\n");
    Form12* w = p.start();
    p.tick();
    // Though the neustarten build otherwise stays open, the failed start ends the program, leaves
    // the timer off and shows the error box exactly once.
    EXPECT_TRUE(p.ended());
    EXPECT_FALSE(w->tmrWait->enabled());
    ASSERT_EQ(p.t.dialogs->boxes.size(), 1);
    EXPECT_TRUE(p.t.dialogs->boxes[0].text.startsWith(QStringLiteral("Laufzeitfehler '53'")));
}
