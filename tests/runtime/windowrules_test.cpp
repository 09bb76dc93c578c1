#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include "form.h"
#include "testprogram.h"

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
        // A safety net, so that a box that stays open fails the test instead
        // of hanging it.
        bool stuck = false;
        QTimer net;
        net.setSingleShot(true);
        QObject::connect(&net, &QTimer::timeout, [&] {
            if (QWidget* m = QApplication::activeModalWidget()) {
                stuck = true;
                m->close();
            }
        });
        net.start(5000);
        QPointer<QWidget> box;
        QTimer::singleShot(0, [&] { box = QApplication::activeModalWidget(); });

        program.dispatch([&] { w.Ask_Click(c.input); });
        test::TestProgram::settle();

        EXPECT_FALSE(stuck) << "the box stayed open";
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
// unloads with the control-menu mode, one without refuses and stays.
TEST(Form, WindowManagerCloseFollowsTheControlBox) {
    struct Closable : Form {
        explicit Closable(Program& p) : Form(p, QStringLiteral("Closable")) { setClientSizeTwips(1500, 1500); }
        void Form_QueryUnload(bool&, UnloadMode mode) override { modes << mode; }
        QList<UnloadMode> modes;
    };
    for (const bool controlBox : {true, false}) {
        SCOPED_TRACE(controlBox ? "with control box" : "without control box");
        test::TestProgram t;
        auto* w = new Closable(*t);
        t->loadForm(w);
        w->setControlBox(controlBox);
        w->show();
        EXPECT_EQ(w->windowFlags().testFlag(Qt::WindowCloseButtonHint), controlBox);
        EXPECT_EQ(w->windowFlags().testFlag(Qt::WindowSystemMenuHint), controlBox);
        // A border set later keeps the rule.
        w->setBorder(Border::FixedDialog);
        EXPECT_EQ(w->windowFlags().testFlag(Qt::WindowCloseButtonHint), controlBox);
        w->show();
        QPointer<Closable> alive = w;
        const bool closed = w->close();
        EXPECT_FALSE(closed) << "the runtime decides, never Qt";
        ASSERT_TRUE(alive);
        EXPECT_EQ(w->isLoaded(), !controlBox);
        EXPECT_EQ(w->modes, controlBox ? QList<UnloadMode>{UnloadMode::FormControlMenu} : QList<UnloadMode>{});
        EXPECT_EQ(t->ended(), controlBox);
        if (!controlBox) {
            // The session's end still unloads it.
            t->unloadAll();
            EXPECT_FALSE(w->isLoaded());
            EXPECT_TRUE(t->ended());
        }
    }
}
