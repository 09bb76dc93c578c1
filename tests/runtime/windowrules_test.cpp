#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include "form.h"
#include "testprogram.h"
#include "titlebar.h"

using namespace tiko;

namespace {

// A program as it runs for real: Qt's own dialogs and timers that Qt drives.
struct RealProgram {
    RealProgram() {
        ProgramInfo info;
        info.fileName = QStringLiteral("modal.exe");
        info.title = QStringLiteral("Modal");
        info.programFolder = dir.path();
        info.interactive = true;
        program = std::make_unique<Program>(info);
        program->services().set<Clock>(std::make_shared<FakeClock>());
        program->services().set<Launcher>(launcher);
        program->services().set<Dialogs>(std::make_shared<QtDialogs>());
    }
    ~RealProgram() {
        for (Form* f : program->loadedForms()) f->discard();
        test::TestProgram::settle();
    }
    QTemporaryDir dir;
    std::shared_ptr<FakeLauncher> launcher = std::make_shared<FakeLauncher>();
    std::unique_ptr<Program> program;
};

// A window whose timer reaches zero while a box of its own is open.
class Owner : public Form {
public:
    explicit Owner(Program& p) : Form(p, QStringLiteral("Owner")) {
        setClientSizeTwips(3000, 1500);
        Zero = addTimer(QStringLiteral("Zero"), 30, false, [this] { Zero_Timer(); });
    }
    void Zero_Timer() {
        log << "tick";
        program().start(QStringLiteral("\\action.exe"));
        Zero->setEnabled(false);
        unload();
        if (endAtZero) program().end();
    }
    void Ask_Click(bool input) {
        Zero->setEnabled(true);
        if (input) {
            const QString typed = program().inputBox(QStringLiteral("Name?"), {}, QStringLiteral("x"), this);
            log << "typed " + typed;
        } else {
            const MsgResult r =
                program().msgBox(QStringLiteral("Warnung"), MsgButtons::YesNo, MsgIcon::Question, {}, 1, this);
            log << (r == MsgResult::No ? "answer No" : "answer Yes");
        }
    }
    void Form_QueryUnload(bool&, UnloadMode) override { log << "saved"; }

    Timer* Zero;
    bool endAtZero = true;
    static inline QStringList log;  // outlives the window
};

class Other : public Form {
public:
    explicit Other(Program& p) : Form(p, QStringLiteral("Other")) {}
};

// Closes a box still open after five seconds, so that such a box fails the
// test instead of hanging it.
struct SafetyNet {
    SafetyNet() {
        net.setSingleShot(true);
        QObject::connect(&net, &QTimer::timeout, [this] {
            if (QWidget* m = QApplication::activeModalWidget()) {
                stuck = true;
                m->close();
            }
        });
        net.start(5000);
    }
    QTimer net;
    bool stuck = false;
};

}  // namespace

// A timer of the window reaches zero while the window's own message box or
// input box is open: the window unloads and the box goes with it, answering
// as if dismissed. After End the handler that opened the box goes no further;
// otherwise it ends on the unloaded window, which is freed only then.
TEST(ModalBox, WindowUnloadingUnderItsOwnOpenBox) {
    const struct {
        const char* name;
        bool input;
        bool endAtZero;
        QStringList log;
    } cases[] = {
        {"message box, program ends", false, true, {"tick", "saved"}},
        {"input box, program ends", true, true, {"tick", "saved"}},
        {"message box, another window stays", false, false, {"tick", "saved", "answer No"}},
        {"input box, another window stays", true, false, {"tick", "saved", "typed "}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RealProgram rp;
        Program& program = *rp.program;
        Owner::log.clear();
        if (!c.endAtZero) program.form<Other>();
        Owner& w = program.form<Owner>();
        w.endAtZero = c.endAtZero;
        w.show();
        QPointer<Owner> alive = &w;
        SafetyNet net;
        QPointer<QWidget> box;
        QTimer::singleShot(0, [&] { box = QApplication::activeModalWidget(); });

        program.dispatch([&] { w.Ask_Click(c.input); });
        test::TestProgram::settle();

        EXPECT_FALSE(net.stuck) << "the box stayed open";
        EXPECT_EQ(Owner::log, c.log);
        EXPECT_EQ(rp.launcher->names(), QStringList{"action"});
        EXPECT_TRUE(alive.isNull()) << "the window was not freed";
        EXPECT_TRUE(box.isNull()) << "the box outlived its window";
        EXPECT_EQ(program.ended(), c.endAtZero);
        EXPECT_EQ(program.exitCode(), 0);
        EXPECT_EQ(program.errorCount(), 0);
        EXPECT_EQ(program.loadedForms().size(), c.endAtZero ? 0 : 1);
    }
}

// A box whose window stays answers as the user answered, and the handler
// goes on.
TEST(ModalBox, AnsweredBoxLetsTheHandlerGoOn) {
    RealProgram rp;
    Program& program = *rp.program;
    Owner::log.clear();
    Owner& w = program.form<Owner>();
    w.show();
    QTimer::singleShot(0, [] {
        auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        for (QPushButton* b : box->findChildren<QPushButton*>())
            if (b->text() == QStringLiteral("Ja")) b->click();
    });
    MsgResult r = MsgResult::Cancel;
    program.dispatch([&] {
        r = program.msgBox(QStringLiteral("Frage"), MsgButtons::YesNoCancel, MsgIcon::Question, {}, 2, &w);
        Owner::log << "after the box";
    });
    EXPECT_EQ(r, MsgResult::Yes);
    EXPECT_EQ(Owner::log, QStringList{"after the box"});
    EXPECT_FALSE(program.ended());
}

// The window manager's close (Alt+F4, its close button, a close message from
// outside) reaches a window as a close event: a window with a control box
// unloads with the control-menu mode, one without refuses and stays, unless
// its design lets the keyboard close it all the same.
TEST(Form, WindowManagerCloseFollowsTheWindowsRule) {
    struct Closable : Form {
        explicit Closable(Program& p) : Form(p, QStringLiteral("Closable")) { setClientSizeTwips(1500, 1500); }
        void Form_QueryUnload(bool&, UnloadMode mode) override { modes << mode; }
        QList<UnloadMode> modes;
    };
    const struct {
        const char* name;
        bool controlBox;
        bool keyboardCloses;  // the rule set after the control box
        bool unloads;
    } cases[] = {
        {"with control box", true, false, true},
        {"without control box", false, false, false},
        {"without control box, closed by the keyboard", false, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TestProgram t;
        auto* w = new Closable(*t);
        t->loadForm(w);
        w->setControlBox(c.controlBox);
        if (c.keyboardCloses) w->setWindowManagerClose(WindowManagerClose::Unloads);
        w->show();
        EXPECT_EQ(w->windowFlags().testFlag(Qt::WindowCloseButtonHint), c.controlBox);
        EXPECT_EQ(w->windowFlags().testFlag(Qt::WindowSystemMenuHint), c.controlBox);
        // A border set later keeps the rule.
        w->setBorder(Border::FixedDialog);
        EXPECT_EQ(w->windowFlags().testFlag(Qt::WindowCloseButtonHint), c.controlBox);
        w->show();
        QPointer<Closable> alive = w;
        const bool closed = w->close();
        EXPECT_FALSE(closed) << "the runtime decides, never Qt";
        ASSERT_TRUE(alive);
        EXPECT_EQ(w->isLoaded(), !c.unloads);
        EXPECT_EQ(w->modes, c.unloads ? QList<UnloadMode>{UnloadMode::FormControlMenu} : QList<UnloadMode>{});
        EXPECT_EQ(t->ended(), c.unloads);
        if (!c.unloads) {
            // The session's end still unloads it.
            t->unloadAll();
            EXPECT_FALSE(w->isLoaded());
            EXPECT_TRUE(t->ended());
        }
    }
}

// The Motif hints of a design: decorations as well as functions, and no
// button the design does not have.
TEST(Form, TitleBarHintsCarryDecorationsAsDesigned) {
    constexpr unsigned kClose = 1u << 5, kMinimize = 1u << 3, kMaximize = 1u << 4;
    constexpr unsigned kDecorMenu = 1u << 4, kDecorMinimize = 1u << 5, kDecorMaximize = 1u << 6;
    constexpr unsigned kDecorBorder = 1u << 1, kDecorTitle = 1u << 3;
    const struct {
        const char* name;
        TitleBarDesign design;
        unsigned functionsOut, decorationsOut;  // bits that must be absent
        unsigned decorationsIn;                 // bits that must be there
    } cases[] = {
        {"no control box", {false, false, true, true}, kClose | kMinimize | kMaximize,
         kDecorMenu | kDecorMinimize | kDecorMaximize, kDecorBorder | kDecorTitle},
        {"control box only", {false, true, false, false}, kMinimize | kMaximize, kDecorMinimize | kDecorMaximize,
         kDecorBorder | kDecorTitle | kDecorMenu},
        {"control box and minimise", {false, true, true, false}, kMaximize, kDecorMaximize,
         kDecorBorder | kDecorTitle | kDecorMenu | kDecorMinimize},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const MotifHints h = motifHints(c.design);
        EXPECT_EQ(h.flags, 3u) << "functions and decorations";
        EXPECT_EQ(h.functions & c.functionsOut, 0u);
        EXPECT_EQ(h.decorations & c.decorationsOut, 0u);
        EXPECT_EQ(h.decorations & c.decorationsIn, c.decorationsIn);
        EXPECT_NE(h.functions & (1u << 2), 0u) << "it can be moved";
    }
}

// A box stacks above the window that asked where that window is in view,
// else above a window of the program in view; without one it stands alone.
TEST(ModalBox, OwnedByAWindowInView) {
    test::TestProgram t;
    Other& shown = t->form<Other>();
    shown.show();
    auto* hidden = new Owner(*t);  // loaded hidden, as a confirmation window
    t->loadForm(hidden);
    t->msgBox(QStringLiteral("von sich"), MsgButtons::OK, MsgIcon::None, {}, 1, &shown);
    t->msgBox(QStringLiteral("vom versteckten Fenster"), MsgButtons::OK, MsgIcon::Critical, {}, 1, hidden);
    t->inputBox(QStringLiteral("Name?"), {}, {}, hidden);
    t->showErrorBox({53, {}});
    shown.hide();
    t->msgBox(QStringLiteral("kein Fenster zu sehen"), MsgButtons::OK, MsgIcon::None, {}, 1, hidden);
    ASSERT_EQ(t.dialogs->owners.size(), 5);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(t.dialogs->owners[i], &shown) << i;
    EXPECT_EQ(t.dialogs->owners[4], nullptr);
}

// Qt's boxes: above an always-on-top owner in its band, and text as plain
// text (markup from a file or a server is shown as it stands).
TEST(ModalBox, RealBoxesJoinTheirOwnersBandAndShowPlainText) {
    RealProgram rp;
    Program& program = *rp.program;
    Other& w = program.form<Other>();
    w.setClientSizeTwips(3000, 1500);
    w.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    w.show();
    const QString markup = QStringLiteral("<b>x</b>");
    const QString title = QStringLiteral("Speichern Textbox");
    for (const bool input : {false, true}) {
        SCOPED_TRACE(input ? "input box" : "message box");
        bool onTop = false, plain = false, wholeText = false;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            onTop = box->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
            for (QLabel* l : box->findChildren<QLabel*>()) {
                if (!l->text().contains(markup)) continue;
                plain = l->textFormat() == Qt::PlainText;
                wholeText = l->sizeHint().width() >= l->fontMetrics().horizontalAdvance(markup);
            }
            box->reject();
        });
        if (input)
            program.inputBox(markup, title, {}, &w);
        else
            program.msgBox(markup, MsgButtons::OK, MsgIcon::None, title, 1, &w);
        EXPECT_TRUE(onTop);
        EXPECT_TRUE(plain);
        EXPECT_TRUE(wholeText) << "the label shows the tags as characters";
    }
}

// The program ends while its error box stands alone (no window was in view):
// the box goes with it.
TEST(ModalBox, ABoxWithoutAWindowGoesWhenTheProgramEnds) {
    RealProgram rp;
    Program& program = *rp.program;
    auto* hidden = new Owner(program);
    program.loadForm(hidden);
    SafetyNet net;
    QTimer::singleShot(0, [&] { program.dispatch([&] { program.end(); }); });
    program.dispatch([] { tiko::raise(53); });
    EXPECT_FALSE(net.stuck) << "the error box stayed open";
    EXPECT_TRUE(program.ended());
    EXPECT_EQ(program.errorCount(), 1);
}
