// What a keyboard user sees and reaches under a real window manager: the
// windows run in this process on a private X server with openbox, keys come
// from the X server (xdotool), and looks are read back from the screen.
// Each case starts a server of its own and runs itself again there, so that
// the cases run side by side.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QGroupBox>
#include <QImage>
#include <QInputDialog>
#include <QMessageBox>
#include <QProcess>
#include <QScreen>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <functional>
#include <memory>
#include <vector>

#include "countdown/ontop/form12.h"
#include "dialogs.h"
#include "e2e.h"
#include "looks.h"
#include "mainwin/quorvex.h"
#include "mainwin/tools/frmmain1.h"
#include "mainwin/tools/updater8.h"
#include "mainwin/tools/win8help.h"
#include "reach.h"
#include "shortcutmgr/frmvknue.h"
#include "smallprogs/qortray/frmabout.h"
#include "smallprogs/qortray/qorladetr.h"
#include "taskplan/frmtasks.h"
#include "testprogram.h"

namespace tiko {

constexpr char kOnDisplay[] = "TIKO_OPENBOX_TEST_DISPLAY";

namespace {

using test::TestProgram;
using test::waitFor;

bool onOwnDisplay() { return !qEnvironmentVariableIsEmpty(kOnDisplay); }

// Run by CTest, a case starts a private X server with openbox and runs
// itself there, alone, in a second run of this program.
void runOnOwnDisplay() {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    test::Xvfb x;
    if (!x.ok()) GTEST_SKIP_("no X server");
    if (!x.startWindowManager()) GTEST_SKIP_("openbox did not come up");
    test::PrivateHome home;
    QProcessEnvironment env = home.environment();
    x.apply(env);
    env.insert(QString::fromLatin1(kOnDisplay), QStringLiteral("1"));
    QProcess run;
    run.setProcessEnvironment(env);
    run.setProcessChannelMode(QProcess::ForwardedChannels);
    run.start(QCoreApplication::applicationFilePath(),
              {QStringLiteral("--gtest_filter=%1.%2")
                   .arg(QString::fromUtf8(info->test_suite_name()), QString::fromUtf8(info->name()))});
    EXPECT_TRUE(run.waitForStarted(10000));
    EXPECT_TRUE(run.waitForFinished(240000));
    EXPECT_EQ(run.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(run.exitCode(), 0);
}

void xdotool(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral("xdotool"), args);
    p.waitForFinished(10000);
}

// A window shown and given the keyboard by the window manager.
// A window shown at a place of the screen and given the keyboard by the
// window manager, once the window manager has framed it.
bool showActive(QWidget& w) {
    w.move(40, 40);
    w.QWidget::show();
    if (!QTest::qWaitForWindowExposed(&w)) return false;
    xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(w.winId())});
    // Generous: the cases run side by side, each with its own server.
    return QTest::qWaitForWindowActive(&w, 10000) &&
           waitFor([&] { return w.frameGeometry() != w.geometry() && w.pos() == QPoint(40, 40); }, 10000);
}

// One press of Tab (or Shift+Tab) from the X server; the focus it leads to.
QWidget* tab(bool back, QWidget* from) {
    xdotool({QStringLiteral("key"), back ? QStringLiteral("shift+Tab") : QStringLiteral("Tab")});
    waitFor([&] { return QApplication::focusWidget() != from; }, 1000);
    return QApplication::focusWidget();
}

// A part of the screen as the X server shows it, once it stays the same
// for a moment and differs from `before` (where given).
QImage settledGrab(const QRect& global, const QImage& before = {}) {
    QScreen* screen = QGuiApplication::primaryScreen();
    QImage last;
    QImage now;
    waitFor(
        [&] {
            now = screen->grabWindow(0, global.x(), global.y(), global.width(), global.height())
                      .toImage()
                      .convertToFormat(QImage::Format_RGB32);
            const bool settled = now == last && (before.isNull() || now != before);
            last = now;
            if (!settled) QTest::qWait(30);
            return settled;
        },
        before.isNull() ? 1500 : 4000);
    return now;
}

// ---------------------------------------------------------------------------
// Covered and out-of-area controls: Tab and Shift+Tab round the whole cycle
// never stop on one.

struct CoverCase {
    const char* name;
    std::function<Form*(Program&)> make;
    std::function<void(Form&)> setUp;  // brings the cover
    std::function<QList<QWidget*>(Form&)> hidden;  // what the user cannot see
};

std::vector<CoverCase> coverCases() {
    return {
        {"quorvel, Tools page over Windows Aktionen", [](Program& p) -> Form* { return new quorvex(p); },
         [](Form& f) { static_cast<quorvex&>(f).xpButton27->click(); },
         [](Form& f) {
             auto& w = static_cast<quorvex&>(f);
             QList<QWidget*> list{w.xpButton27};
             for (XpButton* b : w.Frame1->findChildren<XpButton*>()) list << b;
             return list;
         }},
        {"shortcut manager, batch buttons below tab 1", [](Program& p) -> Form* { return new frmvknüe(p); },
         [](Form& f) { static_cast<frmvknüe&>(f).SSTab1->setTab(1); },
         [](Form& f) {
             auto& w = static_cast<frmvknüe&>(f);
             QList<QWidget*> list{w.xpButton6};
             for (const auto& b : frmvknüe::batchButtons()) list << w.*b.member;
             return list;
         }},
        {"qorplan, Text1 over txtFlags", [](Program& p) -> Form* { return new frmTasks(p); },
         [](Form& f) { static_cast<frmTasks&>(f).Text1->show(); },  // as for a disabled task
         [](Form& f) { return QList<QWidget*>{static_cast<frmTasks&>(f).txtFlags}; }},
    };
}

// One case per window of coverCases().
class UnderOpenboxCover : public ::testing::TestWithParam<size_t> {};

TEST_P(UnderOpenboxCover, TabNeverReachesWhatIsCoveredOrOutside) {
    if (!onOwnDisplay()) return runOnOwnDisplay();
    const CoverCase c = coverCases().at(GetParam());
    SCOPED_TRACE(c.name);
    TestProgram t;
    std::unique_ptr<Form> w(c.make(*t));
    ASSERT_TRUE(showActive(*w));
    c.setUp(*w);
    QCoreApplication::processEvents();
    const QList<QWidget*> hidden = c.hidden(*w);
    ASSERT_FALSE(hidden.isEmpty());
    for (QWidget* h : hidden) EXPECT_FALSE(withinReach(h, w->client())) << h->objectName().toStdString();
    int stops = 0;
    for (QWidget* c2 : w->client()->findChildren<QWidget*>())
        if (c2->focusPolicy() & Qt::TabFocus) ++stops;
    for (const bool back : {false, true}) {
        SCOPED_TRACE(back ? "Shift+Tab" : "Tab");
        QSet<QWidget*> reached;
        QWidget* f = QApplication::focusWidget();
        // Round the whole cycle and a bit more.
        for (int i = 0; i < stops + 3; ++i) {
            f = tab(back, f);
            ASSERT_NE(f, nullptr);
            EXPECT_FALSE(hidden.contains(f)) << "the focus reached " << f->objectName().toStdString();
            reached << f;
        }
        EXPECT_GT(reached.size(), 3) << "the focus went round";
    }
    EXPECT_TRUE(t.launcher->starts.isEmpty());
    w->hide();
}

INSTANTIATE_TEST_SUITE_P(Windows, UnderOpenboxCover, ::testing::Range<size_t>(0, coverCases().size()));

// ---------------------------------------------------------------------------
// The focus of a styled button shows, in every window with such buttons: on
// the screen, the focused button differs from its unfocused look by a frame
// whose colour stands at least 3:1 from what was there before.

struct FocusCase {
    const char* name;
    const char* programFile;
    std::function<Form*(Program&)> make;
    std::function<void(Form&)> setUp;
};

std::vector<FocusCase> focusCases() {
    auto page = [](Form&) {};
    return {
        {"quorvel", "quorvel.exe", [](Program& p) -> Form* { return new quorvex(p); }, page},
        {"quorvel, Tools page", "quorvel.exe", [](Program& p) -> Form* { return new quorvex(p); },
         [](Form& f) { static_cast<quorvex&>(f).xpButton27->click(); }},
        {"USB removal", "quorvel.exe", [](Program& p) -> Form* { return new frmMain1(p); }, page},
        {"update", "quorvel.exe", [](Program& p) -> Form* { return new updater8(p); }, page},
        {"help", "quorvel.exe", [](Program& p) -> Form* { return new win8help(p); }, page},
        {"qorplan", "qorplan.exe", [](Program& p) -> Form* { return new frmTasks(p); }, page},
        {"always-on-top countdown", "pinnatikruhezustand.exe", [](Program& p) -> Form* { return new ontop::Form12(p); }, page},
        {"shortcut manager", "quorvel.exe", [](Program& p) -> Form* { return new frmvknüe(p); }, page},
        {"door window", "qortray.exe", [](Program& p) -> Form* { return new qorladetr(p); }, page},
        {"tray About", "qortray.exe", [](Program& p) -> Form* { return new frmAbout(p); }, page},
    };
}

// Whether the focus draws a frame: pixels whose colour changed by 3:1 or
// more lie left, right, above and below the middle half of the button.
bool framesTheMiddle(const QImage& before, const QImage& after, double* strongest) {
    const int w = before.width(), h = before.height();
    bool left = false, right = false, top = false, bottom = false;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double c = contrastRatio(QColor(before.pixel(x, y)), QColor(after.pixel(x, y)));
            *strongest = std::max(*strongest, c);
            if (c < 3.0) continue;
            const bool midRow = y > h / 4 && y < 3 * h / 4, midColumn = x > w / 4 && x < 3 * w / 4;
            left |= midRow && x < w / 4;
            right |= midRow && x > 3 * w / 4;
            top |= midColumn && y < h / 4;
            bottom |= midColumn && y > 3 * h / 4;
        }
    return left && right && top && bottom;
}

// The pixels that changed by 3:1 or more, as lines of text.
QString contrastMap(const QImage& before, const QImage& after) {
    QString map;
    for (int y = 0; y < before.height(); ++y) {
        for (int x = 0; x < before.width(); ++x)
            map += contrastRatio(QColor(before.pixel(x, y)), QColor(after.pixel(x, y))) >= 3.0 ? u'#' : u'.';
        map += u'\n';
    }
    return map;
}

TEST(UnderOpenbox, AFocusedStyledButtonShowsAFrameOfClearContrast) {
    if (!onOwnDisplay()) return runOnOwnDisplay();
    for (const FocusCase& c : focusCases()) {
        SCOPED_TRACE(c.name);
        TestProgram t{QString::fromLatin1(c.programFile)};
        std::unique_ptr<Form> w(c.make(*t));
        ASSERT_TRUE(showActive(*w));
        c.setUp(*w);
        QCoreApplication::processEvents();
        XpButton* button = nullptr;
        for (XpButton* b : w->client()->findChildren<XpButton*>())
            if (!button && b->isVisible() && b->isEnabled() && withinReach(b, w->client()) &&
                w->client()->rect().contains(QRect(b->mapTo(w->client(), QPoint()), b->size())))
                button = b;
        ASSERT_NE(button, nullptr);
        SCOPED_TRACE(button->objectName().toStdString());
        const QRect global(button->mapToGlobal(QPoint(0, 0)), button->size());
        QImage unfocused, focused;
        // A small tool window may lose the keyboard to the window manager for
        // a moment: where nothing changed at all, it is activated again.
        for (int attempt = 0; attempt < 3 && (attempt == 0 || unfocused == focused); ++attempt) {
            if (attempt > 0) {
                ASSERT_TRUE(showActive(*w));
            }
            button->clearFocus();
            if (QWidget* f = QApplication::focusWidget(); f && f != button) f->clearFocus();
            QCoreApplication::processEvents();
            // Painted and sent to the server now, before the screen is read.
            w->repaint();
            unfocused = settledGrab(global);
            button->setFocus(Qt::TabFocusReason);
            ASSERT_TRUE(button->hasFocus());
            w->repaint();
            focused = settledGrab(global, unfocused);
        }
        double strongest = 1;
        EXPECT_TRUE(framesTheMiddle(unfocused, focused, &strongest))
            << "no frame of 3:1 around the button; the strongest change is " << strongest << ":1\n"
            << contrastMap(unfocused, focused).toStdString();
        w->hide();
    }
}

// ---------------------------------------------------------------------------
// Box titles whole in openbox's title bar: openbox elides a title that does
// not fit, so the title's ink in the box's own title bar must be as wide as
// in the same title bar made far wider.

// The horizontal extent of what a title adds to the title bar: the title
// bar with the title, against the same without it.
int titleInkOnce(QWidget* box, const QString& title) {
    const QRect frame = box->frameGeometry();
    const QRect strip(frame.left(), frame.top(), frame.width(), box->geometry().top() - frame.top());
    if (strip.height() <= 0) return -1;
    const QImage before = settledGrab(strip);
    // A blank, since Qt shows the program's name for an empty title.
    box->setWindowTitle(QStringLiteral(" "));
    const QImage empty = settledGrab(strip, before);
    box->setWindowTitle(title);
    const QImage shown = settledGrab(strip, empty);
    int left = strip.width(), right = -1;
    for (int y = 0; y < strip.height(); ++y)
        for (int x = 0; x < strip.width(); ++x)
            if (empty.pixel(x, y) != shown.pixel(x, y)) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    return right < left ? 0 : right - left + 1;
}

// A busy X server may draw late; a title bar that showed no change is
// measured again.
int titleInk(QWidget* box, const QString& title) {
    int ink = 0;
    for (int i = 0; i < 3 && ink <= 0; ++i) ink = titleInkOnce(box, title);
    return ink;
}

QStringList boxTitles() {
    // The titles of the suite's boxes, and the longer program titles that
    // boxes without one of their own carry.
    return {"Pinnatik",         "Speichern Textbox", "Einlesen Textbox", "Fehlende Eingabe",
            "Falsche Eingabe",  "Warnung !",         "Update Prüfung...", "ruvolaaktion",
            "qorblankvista"};
}

TEST(UnderOpenbox, BoxTitlesShowWhole) {
    if (!onOwnDisplay()) return runOnOwnDisplay();
    // An always-on-top owner, as the countdown's, and no owner at all.
    TestProgram t{QStringLiteral("pinnatikruhezustand.exe"), QStringLiteral("Pinnatik")};
    ontop::Form12 owner(*t);
    owner.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    ASSERT_TRUE(showActive(owner));
    QtDialogs dialogs;
    QStringList cut, unmeasured;
    int boxes = 0;
    for (const bool input : {false, true})
        for (QWidget* o : {static_cast<QWidget*>(&owner), static_cast<QWidget*>(nullptr)})
            for (const QString& title : boxTitles()) {
                // A box of its own opens where the window manager likes, which
                // may be below the always-on-top window.
                owner.setVisible(o != nullptr);
                int inBox = -1, wide = -1;
                QTimer::singleShot(0, [&] {
                    auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                    if (!box || !QTest::qWaitForWindowExposed(box) ||
                        !waitFor([&] { return box->frameGeometry() != box->geometry(); }, 3000)) {
                        if (box) box->reject();
                        return;
                    }
                    inBox = titleInk(box, title);
                    const int widened = box->width() + 600;
                    box->setFixedWidth(widened);
                    waitFor([&] { return box->width() == widened && box->frameGeometry().width() > widened; }, 3000);
                    wide = titleInk(box, title);
                    box->reject();
                });
                if (input)
                    dialogs.inputBox({QStringLiteral("Name:"), title, {}}, o);
                else
                    dialogs.msgBox({QStringLiteral("Laufzeitfehler '6':\r\n\r\nÜberlauf"), MsgButtons::OK,
                                    MsgIcon::None, 1, title},
                                   o);
                const QString what = QStringLiteral("%1 (%2, %3)")
                                         .arg(title, input ? QStringLiteral("input box") : QStringLiteral("message box"),
                                              o ? QStringLiteral("owned") : QStringLiteral("alone"));
                ++boxes;
                if (inBox <= 0 || wide <= 0)
                    unmeasured << what;
                else if (inBox < wide - 1)
                    cut << what + QStringLiteral(": %1 of %2 pixels").arg(inBox).arg(wide);
            }
    EXPECT_TRUE(cut.isEmpty()) << cut.join(u'\n').toStdString();
    // A box the window manager framed late on a busy machine is left out;
    // most must be measured.
    EXPECT_LE(unmeasured.size() * 4, boxes) << "title bars not measured:\n" << unmeasured.join(u'\n').toStdString();
}

}  // namespace
}  // namespace tiko

int main(int argc, char** argv) {
    const bool onDisplay = !qEnvironmentVariableIsEmpty(tiko::kOnDisplay);
    if (!onDisplay) qputenv("QT_QPA_PLATFORM", "offscreen");
    tiko::test::leaveNoBusInProcess();
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    if (onDisplay) tiko::applyClassicLooks(app);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
