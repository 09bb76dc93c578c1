#include "keyboard.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QCoreApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace tiko {

namespace {

constexpr char kInstalled[] = "tikoKeyboardRules";

bool takesText(const QObject* o) {
    return qobject_cast<const QLineEdit*>(o) || qobject_cast<const QPlainTextEdit*>(o) ||
           qobject_cast<const QTextEdit*>(o) || qobject_cast<const QAbstractSpinBox*>(o) ||
           qobject_cast<const QComboBox*>(o) || qobject_cast<const QAbstractItemView*>(o);
}

// An Alt key that reaches a control as a key press matched no access key.
bool strayAltKey(const QKeyEvent* k) {
    if (!k->modifiers().testFlag(Qt::AltModifier)) return false;
    const QString t = k->text();
    return !t.isEmpty() && t.at(0).isPrint();
}

template <class Edit>
void showCaretWhenReadOnly(Edit* e) {
    if (e->isReadOnly() && !e->textInteractionFlags().testFlag(Qt::TextSelectableByKeyboard))
        e->setTextInteractionFlags(e->textInteractionFlags() | Qt::TextSelectableByKeyboard);
}

class KeyboardRules : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::KeyPress) {
            if (strayAltKey(static_cast<QKeyEvent*>(e)) && takesText(o)) return true;
        } else if (e->type() == QEvent::FocusIn) {
            // The caret is the mark of a text box's focus; a read-only one
            // shows it once it may be moved by the keyboard (which edits
            // nothing).
            if (auto* p = qobject_cast<QPlainTextEdit*>(o))
                showCaretWhenReadOnly(p);
            else if (auto* t = qobject_cast<QTextEdit*>(o))
                showCaretWhenReadOnly(t);
        }
        return false;
    }
};

}  // namespace

void useKeyboardRules() {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || app->property(kInstalled).toBool()) return;
    app->setProperty(kInstalled, true);
    app->installEventFilter(new KeyboardRules(app));
}

}  // namespace tiko
