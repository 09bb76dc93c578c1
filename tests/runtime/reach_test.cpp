// Controls outside a window's visible area stay out of the keyboard's reach.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QWindow>

#include "e2e.h"
#include "form.h"
#include "reach.h"
#include "testprogram.h"

using namespace tiko;
using tiko::test::TestProgram;

namespace {

// 200 x 100 pixels of client area. The first control of the design lies
// outside it; a frame reaches below it; two check boxes have access keys.
class Panel : public Form {
public:
    explicit Panel(Program& p) : Form(p, QStringLiteral("Panel")) {
        setClientSizeTwips(3000, 1500);
        right = button(QStringLiteral("right"), nullptr, 3150, 150);
        first = button(QStringLiteral("first"), nullptr, 150, 150);
        partly = button(QStringLiteral("partly"), nullptr, 150, 1350);
        below = button(QStringLiteral("below"), nullptr, 150, 1650);
        frame = add<QGroupBox>(QStringLiteral("frame"), nullptr, 1500, 150, 1200, 3000);
        inFrame = button(QStringLiteral("inFrame"), frame, 150, 300, 900);
        belowWindow = button(QStringLiteral("belowWindow"), frame, 150, 1650, 900);
        beyondFrame = button(QStringLiteral("beyondFrame"), frame, 1350, 300, 900);
        secret = add<QCheckBox>(QStringLiteral("secret"), nullptr, 150, 2100, 1200, 255);
        secret->setText(QStringLiteral("&Geheim"));
        shown = add<QCheckBox>(QStringLiteral("shown"), frame, 150, 900, 900, 255);
        shown->setText(QStringLiteral("&Sichtbar"));
    }

    QPushButton* button(const QString& name, QWidget* parent, int left, int top, int width = 1200) {
        auto* b = add<QPushButton>(name, parent, left, top, width, 375);
        b->setText(name);
        return b;
    }

    QPushButton *right, *first, *partly, *below, *inFrame, *belowWindow, *beyondFrame;
    QGroupBox* frame;
    QCheckBox *secret, *shown;
};

struct Shown {
    Shown() : w(t->form<Panel>()) {
        w.show();
        QApplication::setActiveWindow(&w);
        active = QTest::qWaitForWindowActive(&w);
    }
    ~Shown() { w.hide(); }

    // The controls the focus visits on `presses` presses of Tab (or Shift+Tab),
    // sent as real key events through the window.
    QStringList visits(int presses, bool back = false) {
        QStringList names;
        for (int i = 0; i < presses; ++i) {
            QTest::keyClick(w.windowHandle(), Qt::Key_Tab, back ? Qt::ShiftModifier : Qt::NoModifier);
            QWidget* f = QApplication::focusWidget();
            names << (f ? f->objectName() : QStringLiteral("(none)"));
        }
        return names;
    }

    TestProgram t;
    Panel& w;
    bool active = false;
};

}  // namespace

TEST(Reach, WhatShowsOfAControl) {
    Shown s;
    Panel& w = s.w;
    for (QWidget* c : std::initializer_list<QWidget*>{w.first, w.partly, w.frame, w.inFrame, w.shown})
        EXPECT_TRUE(withinReach(c, w.client())) << c->objectName().toStdString();
    for (QWidget* c : std::initializer_list<QWidget*>{w.right, w.below, w.belowWindow, w.beyondFrame, w.secret})
        EXPECT_FALSE(withinReach(c, w.client())) << c->objectName().toStdString();
}

TEST(Reach, TabAndShiftTabVisitOnlyWhatTheWindowShows) {
    Shown s;
    ASSERT_TRUE(s.active);
    EXPECT_EQ(QApplication::focusWidget(), s.w.first) << "the first control in sight takes the focus";
    const QStringList round{"partly", "inFrame", "shown", "first"};
    EXPECT_EQ(s.visits(8), round + round);
    EXPECT_EQ(s.visits(4, true), (QStringList{"shown", "inFrame", "partly", "first"}));
}

TEST(Reach, AccessKeysOfControlsOutOfReachDoNothing) {
    Shown s;
    ASSERT_TRUE(s.active);
    // An access key clicks a moment later, as a click that shows.
    QTest::keyClick(s.w.windowHandle(), Qt::Key_G, Qt::AltModifier);
    QTest::keyClick(s.w.windowHandle(), Qt::Key_S, Qt::AltModifier);
    EXPECT_TRUE(tiko::test::waitFor([&] { return s.w.shown->isChecked(); }, 5000)) << "the key path reaches a control in sight";
    EXPECT_FALSE(s.w.secret->isChecked());
}

TEST(Reach, AControlMovedIntoSightComesIntoReachAndOneMovedOutLeavesIt) {
    Shown s;
    ASSERT_TRUE(s.active);
    s.w.below->move(px(150), px(600));
    s.w.inFrame->move(px(150), px(3000));
    EXPECT_EQ(s.visits(4), (QStringList{"partly", "below", "shown", "first"}));
}

TEST(Reach, ADesignFocusPolicyComesBackInSight) {
    Shown s;
    ASSERT_TRUE(s.active);
    EXPECT_EQ(s.w.below->focusPolicy(), Qt::NoFocus);
    s.w.below->move(px(150), px(600));
    keepOutOfReach(s.w.client());
    EXPECT_EQ(s.w.below->focusPolicy(), Qt::StrongFocus);
}

namespace {

// Two pages at one place, the second above the first and hidden at start;
// beside them a button with another lying above it at the same place, also
// hidden at start (a page switch), and one a label half covers.
class Pages : public Form {
public:
    explicit Pages(Program& p) : Form(p, QStringLiteral("Pages")) {
        setClientSizeTwips(6000, 3000);
        page1 = add<QGroupBox>(QStringLiteral("page1"), nullptr, 150, 150, 3000, 2700);
        page1->setAutoFillBackground(true);
        action = button(QStringLiteral("action"), page1, 150, 300);
        action->setText(QStringLiteral("&Aktion"));
        QObject::connect(action, &QPushButton::clicked, [this] { ++actionClicks; });
        page2 = add<QGroupBox>(QStringLiteral("page2"), nullptr, 150, 150, 3000, 2700);
        page2->setAutoFillBackground(true);
        tool = button(QStringLiteral("tool"), page2, 150, 300);
        page2->hide();
        toTools = button(QStringLiteral("toTools"), nullptr, 3450, 150);
        back = button(QStringLiteral("back"), nullptr, 3450, 150);
        back->hide();
        halfHidden = button(QStringLiteral("halfHidden"), nullptr, 3450, 900);
        auto* label = add<QLabel>(QStringLiteral("label"), nullptr, 3450, 900, 600, 375);
        label->setText(QStringLiteral("x"));
    }

    QPushButton* button(const QString& name, QWidget* parent, int left, int top) {
        auto* b = add<QPushButton>(name, parent, left, top, 1500, 375);
        b->setText(name);
        return b;
    }

    void showTools(bool on) {
        page2->setVisible(on);
        back->setVisible(on);
    }

    QGroupBox *page1, *page2;
    QPushButton *action, *tool, *toTools, *back, *halfHidden;
    int actionClicks = 0;
};

struct ShownPages {
    ShownPages() : w(t->form<Pages>()) {
        w.show();
        QApplication::setActiveWindow(&w);
        active = QTest::qWaitForWindowActive(&w);
    }
    ~ShownPages() { w.hide(); }

    QSet<QString> round(bool back) {
        QSet<QString> names;
        for (int i = 0; i < 12; ++i) {
            QTest::keyClick(w.windowHandle(), Qt::Key_Tab, back ? Qt::ShiftModifier : Qt::NoModifier);
            QWidget* f = QApplication::focusWidget();
            names << (f ? f->objectName() : QStringLiteral("(none)"));
        }
        return names;
    }

    TestProgram t;
    Pages& w;
    bool active = false;
};

}  // namespace

// A page shown over another takes the keyboard from it, and gives it back
// when it goes; so does a button lying over another.
TEST(Reach, WhatACoverHidesIsOutOfReachUntilTheCoverGoes) {
    ShownPages s;
    ASSERT_TRUE(s.active);
    const QSet<QString> actions{"action", "toTools", "halfHidden"};
    const QSet<QString> tools{"tool", "back", "halfHidden"};
    for (const bool back : {false, true}) {
        SCOPED_TRACE(back ? "Shift+Tab" : "Tab");
        s.w.showTools(false);
        QCoreApplication::processEvents();
        EXPECT_EQ(s.round(back), actions);
        s.w.showTools(true);
        QCoreApplication::processEvents();
        EXPECT_FALSE(withinReach(s.w.action, s.w.client()));
        EXPECT_FALSE(withinReach(s.w.toTools, s.w.client()));
        EXPECT_TRUE(withinReach(s.w.halfHidden, s.w.client())) << "a part still shows";
        EXPECT_EQ(s.round(back), tools);
    }
    s.w.showTools(false);
    QCoreApplication::processEvents();
    EXPECT_EQ(s.w.action->focusPolicy(), Qt::StrongFocus);
    EXPECT_EQ(s.round(false), actions);
}

// The focus that sat on a control when a cover came moves on; neither Space,
// Enter nor its access key reaches the covered control.
TEST(Reach, ACoveredControlAnswersNoKey) {
    ShownPages s;
    ASSERT_TRUE(s.active);
    s.w.action->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), s.w.action);
    s.w.showTools(true);
    // At once, before the rule has caught up with the cover.
    for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter})
        QTest::keyClick(s.w.action, key);
    QTest::keyClick(s.w.windowHandle(), Qt::Key_A, Qt::AltModifier);
    EXPECT_TRUE(tiko::test::waitFor([&] { return QApplication::focusWidget() != s.w.action; }, 5000));
    QWidget* f = QApplication::focusWidget();
    EXPECT_TRUE(f && withinReach(f, s.w.client())) << (f ? f->objectName().toStdString() : "no focus");
    QTest::keyClick(s.w.windowHandle(), Qt::Key_A, Qt::AltModifier);
    QTest::qWait(50);
    EXPECT_EQ(s.w.actionClicks, 0);

    // Uncovered, the access key works again.
    s.w.showTools(false);
    QCoreApplication::processEvents();
    QTest::keyClick(s.w.windowHandle(), Qt::Key_A, Qt::AltModifier);
    EXPECT_TRUE(tiko::test::waitFor([&] { return s.w.actionClicks == 1; }, 5000));
}
