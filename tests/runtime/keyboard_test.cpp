// The keyboard rules every window shares: an Alt key that is no access key
// types nothing, and a read-only text box shows where the focus is.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QWindow>

#include "e2e.h"
#include "form.h"
#include "testprogram.h"

using namespace tiko;
using tiko::test::TestProgram;

namespace {

// A form with one control of each kind the Alt test probes, each starting with a text or item "1".
// A stray Alt+1, Alt+A or Alt+S reaching one of them would therefore show as a changed state. The
// button's access key is S.
class Fields : public Form {
public:
    explicit Fields(Program& p) : Form(p, QStringLiteral("Fields")) {
        setClientSizeTwips(6000, 4500);
        line = add<QLineEdit>(QStringLiteral("line"), nullptr, 150, 150, 1500, 315);
        line->setText(QStringLiteral("1"));
        combo = add<QComboBox>(QStringLiteral("combo"), nullptr, 150, 600, 1500, 315);
        combo->setEditable(true);
        for (int i = 1; i <= 100; ++i) combo->addItem(QString::number(i));
        combo->setCurrentIndex(0);
        list = add<QComboBox>(QStringLiteral("list"), nullptr, 150, 1050, 1500, 315);
        // The items begin with A, S and 1, the same keys pressed, so a keyboard search that got
        // through would change the current text.
        list->addItems({QStringLiteral("Abmelden"), QStringLiteral("Sperren"), QStringLiteral("1")});
        listBox = add<QListWidget>(QStringLiteral("listBox"), nullptr, 150, 1500, 1500, 900);
        listBox->addItems({QStringLiteral("Abmelden"), QStringLiteral("Sperren"), QStringLiteral("1")});
        listBox->setCurrentRow(0);
        text = add<QPlainTextEdit>(QStringLiteral("text"), nullptr, 1800, 150, 2000, 900);
        text->setPlainText(QStringLiteral("1"));
        spin = add<QSpinBox>(QStringLiteral("spin"), nullptr, 1800, 1200, 1500, 315);
        spin->setValue(1);
        readOnly = add<QPlainTextEdit>(QStringLiteral("readOnly"), nullptr, 1800, 1650, 2000, 900);
        readOnly->setPlainText(QStringLiteral("nur lesen"));
        readOnly->setReadOnly(true);
        button = add<QPushButton>(QStringLiteral("button"), nullptr, 4000, 150, 1500, 375);
        button->setText(QStringLiteral("&Speichern"));
        // clicks counts button presses so the tests can tell whether the access key fired.
        QObject::connect(button, &QPushButton::clicked, [this] { ++clicks; });
    }
    QLineEdit* line;
    QComboBox *combo, *list;
    QListWidget* listBox;
    QPlainTextEdit *text, *readOnly;
    QSpinBox* spin;
    QPushButton* button;
    int clicks = 0;
};

struct ShownFields {
    ShownFields() : w(t->form<Fields>()) {
        w.show();
        QApplication::setActiveWindow(&w);
        // Each test asserts active before sending any keys to the window.
        active = QTest::qWaitForWindowActive(&w);
    }
    ~ShownFields() { w.hide(); }
    // A key as the keyboard sends it: to the window, which hands it to the
    // control with the focus after the access keys had their turn.
    void press(QWidget* target, Qt::Key key, Qt::KeyboardModifiers mods) {
        target->setFocus(Qt::TabFocusReason);
        QTest::keyClick(w.windowHandle(), key, mods);
        // Lets the events the key caused settle before the caller reads any state.
        QCoreApplication::processEvents();
    }
    // t is declared before w, so it is built first; w's initializer uses t.
    TestProgram t;
    Fields& w;
    bool active = false;
};

}  // namespace

TEST(Keyboard, AnAltKeyThatIsNoAccessKeyTypesNothing) {
    ShownFields s;
    ASSERT_TRUE(s.active);
    Fields& w = s.w;
    struct Case {
        const char* control;
        std::function<QString()> state;
    };
    // Each case reads the control's visible state as text, so it can be compared before and after
    // the keys.
    const std::vector<Case> cases{
        {"line", [&] { return w.line->text(); }},
        {"combo", [&] { return w.combo->currentText(); }},
        {"list", [&] { return w.list->currentText(); }},
        {"listBox", [&] { return w.listBox->currentItem()->text(); }},
        {"text", [&] { return w.text->toPlainText(); }},
        {"spin", [&] { return w.spin->text(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        QWidget* target = w.findChild<QWidget*>(QString::fromLatin1(c.control));
        ASSERT_NE(target, nullptr);
        const QString before = c.state();
        // Alt+1 and Alt+A must change nothing. The plain S that follows is typed and ends the
        // inner loop, which leaves the line edit at "1s".
        for (const Qt::Key key : {Qt::Key_1, Qt::Key_A, Qt::Key_S}) {
            s.press(target, key, key == Qt::Key_S ? Qt::NoModifier : Qt::AltModifier);
            if (key == Qt::Key_S) break;  // typed without Alt: the control takes it
            EXPECT_EQ(c.state(), before) << "Alt+" << QTest::toString(key);
        }
    }
    EXPECT_EQ(w.line->text(), QStringLiteral("1s")) << "a key without Alt types as before";
    // Only a plain S has been pressed so far, and it did not trigger the button's access key.
    EXPECT_EQ(w.clicks, 0);
    // The access key of a button still answers from a text box.
    s.press(w.line, Qt::Key_S, Qt::AltModifier);
    // The click is polled for, with a 5000 ms bound, rather than checked at once.
    EXPECT_TRUE(tiko::test::waitFor([&] { return w.clicks == 1; }, 5000));
    // Alt+S clicked the button but typed no "s" into the line edit.
    EXPECT_EQ(w.line->text(), QStringLiteral("1s"));
}

TEST(Keyboard, AReadOnlyTextBoxWithTheFocusShowsItsCaret) {
    ShownFields s;
    ASSERT_TRUE(s.active);
    QPlainTextEdit* box = s.w.readOnly;
    box->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), box);
    // A read-only box that is still selectable by keyboard is what shows the caret.
    EXPECT_TRUE(box->textInteractionFlags().testFlag(Qt::TextSelectableByKeyboard)) << "the caret shows";
    EXPECT_TRUE(box->isReadOnly());
    // X and Delete reach the focused box through the window, and neither may change its text.
    QTest::keyClick(s.w.windowHandle(), Qt::Key_X);
    QTest::keyClick(s.w.windowHandle(), Qt::Key_Delete);
    EXPECT_EQ(box->toPlainText(), QStringLiteral("nur lesen")) << "still nothing can be typed";
    // The caret moves, as the focus mark of a text box does.
    QTest::keyClick(s.w.windowHandle(), Qt::Key_End);
    // End moves the caret to the end of the text: position 9, the length of "nur lesen".
    EXPECT_EQ(box->textCursor().position(), box->toPlainText().size());
}
