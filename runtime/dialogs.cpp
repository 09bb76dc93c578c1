#include "dialogs.h"

#include <QApplication>
#include <QGridLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSpacerItem>
#include <QWindow>

#include "titleroom.h"

namespace tiko {

std::shared_ptr<Dialogs> Dialogs::createDefault() { return std::make_shared<QtDialogs>(); }

namespace {

QList<MsgResult> buttonsOf(MsgButtons b) {
    switch (b) {
        case MsgButtons::OK: return {MsgResult::OK};
        case MsgButtons::OKCancel: return {MsgResult::OK, MsgResult::Cancel};
        case MsgButtons::AbortRetryIgnore: return {MsgResult::Abort, MsgResult::Retry, MsgResult::Ignore};
        case MsgButtons::YesNoCancel: return {MsgResult::Yes, MsgResult::No, MsgResult::Cancel};
        case MsgButtons::YesNo: return {MsgResult::Yes, MsgResult::No};
        case MsgButtons::RetryCancel: return {MsgResult::Retry, MsgResult::Cancel};
    }
    return {MsgResult::OK};
}

QString germanText(MsgResult r) {
    switch (r) {
        case MsgResult::OK: return QStringLiteral("OK");
        case MsgResult::Cancel: return QStringLiteral("Abbrechen");
        case MsgResult::Abort: return QStringLiteral("Abbrechen");
        case MsgResult::Retry: return QStringLiteral("Wiederholen");
        case MsgResult::Ignore: return QStringLiteral("Ignorieren");
        case MsgResult::Yes: return QStringLiteral("Ja");
        case MsgResult::No: return QStringLiteral("Nein");
    }
    return {};
}

QMessageBox::ButtonRole roleOf(MsgResult r) {
    switch (r) {
        case MsgResult::OK:
        case MsgResult::Yes: return QMessageBox::AcceptRole;
        case MsgResult::No: return QMessageBox::NoRole;
        case MsgResult::Cancel:
        case MsgResult::Abort: return QMessageBox::RejectRole;
        default: return QMessageBox::ActionRole;
    }
}

// A box of a window in the topmost band joins the band, so that it never
// opens below its window, whatever the window manager makes of the owner.
void stackAbove(QWidget* box, QWidget* owner) {
    if (!owner) return;
    const QWidget* top = owner->window();
    const bool onTop = top->windowFlags().testFlag(Qt::WindowStaysOnTopHint) ||
                       (top->windowHandle() && top->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
    if (onTop) box->setWindowFlag(Qt::WindowStaysOnTopHint, true);
}

// A box as wide as its title needs in the window manager's title bar.
void fitTitle(QMessageBox* box, const QString& title) {
    // Qt sizes the box by its layout's minimum width.
    if (auto* grid = qobject_cast<QGridLayout*>(box->layout()))
        grid->addItem(new QSpacerItem(titleRoom(title), 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(),
                      0, 1, grid->columnCount());
}

}  // namespace

MsgResult defaultAnswer(const MsgBoxCall& call) {
    const auto list = buttonsOf(call.buttons);
    const int i = qBound(1, call.defaultButton, static_cast<int>(list.size())) - 1;
    return list.at(i);
}

MsgResult QtDialogs::msgBox(const MsgBoxCall& call, QWidget* owner) {
    // On the heap as the owner's child: the owner may unload while the box is
    // open (a timer reaching zero, the session ending); its unload closes the
    // box, and a box on the stack would be freed twice with the owner.
    QPointer<QMessageBox> box = new QMessageBox(owner);
    stackAbove(box, owner);
    box->setWindowTitle(call.title);
    // Nothing from a file, a name or a server is read as markup.
    box->setTextFormat(Qt::PlainText);
    // Texts keep their classic CR LF line breaks; Qt shows a bare CR as a glyph.
    box->setText(QString(call.text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n'));
    switch (call.icon) {
        case MsgIcon::Critical: box->setIcon(QMessageBox::Critical); break;
        case MsgIcon::Question: box->setIcon(QMessageBox::Question); break;
        case MsgIcon::Exclamation: box->setIcon(QMessageBox::Warning); break;
        case MsgIcon::Information: box->setIcon(QMessageBox::Information); break;
        case MsgIcon::None: break;
    }
    const auto results = buttonsOf(call.buttons);
    QList<QPushButton*> buttons;
    for (MsgResult r : results) buttons << box->addButton(germanText(r), roleOf(r));
    const int def = qBound(1, call.defaultButton, static_cast<int>(buttons.size())) - 1;
    box->setDefaultButton(buttons.at(def));
    // The close box answers like the cancelling button, or OK for a lone OK.
    if (results.contains(MsgResult::Cancel))
        box->setEscapeButton(buttons.at(results.indexOf(MsgResult::Cancel)));
    else if (results.size() == 1)
        box->setEscapeButton(buttons.first());
    fitTitle(box, call.title);
    box->exec();
    // Closed without a click: the answer that does nothing.
    const MsgResult closed = results.contains(MsgResult::Cancel) ? MsgResult::Cancel
                             : results.contains(MsgResult::No)   ? MsgResult::No
                                                                 : results.first();
    if (!box) return closed;
    const int clicked = buttons.indexOf(static_cast<QPushButton*>(box->clickedButton()));
    delete box.data();
    return clicked < 0 ? closed : results.at(clicked);
}

QString QtDialogs::inputBox(const InputBoxCall& call, QWidget* owner) {
    QPointer<QInputDialog> dlg = new QInputDialog(owner);  // as the message box: may go with its owner
    stackAbove(dlg, owner);
    dlg->setWindowTitle(call.title);
    dlg->setLabelText(QString(call.prompt).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    for (QLabel* label : dlg->findChildren<QLabel*>()) label->setTextFormat(Qt::PlainText);
    dlg->setTextValue(call.defaultText);
    dlg->setOkButtonText(QStringLiteral("OK"));
    dlg->setCancelButtonText(QStringLiteral("Abbrechen"));
    // As wide as its title needs, as a message box (see fitTitle).
    if (QLayout* layout = dlg->layout())
        layout->addItem(new QSpacerItem(titleRoom(call.title), 0, QSizePolicy::Minimum, QSizePolicy::Fixed));
    const bool accepted = dlg->exec() == QDialog::Accepted;
    if (!dlg) return {};
    const QString text = accepted ? dlg->textValue() : QString();
    delete dlg.data();
    return text;
}

MsgResult FakeDialogs::msgBox(const MsgBoxCall& call, QWidget* owner) {
    boxes << call;
    owners << owner;
    if (!answers.isEmpty()) return answers.takeFirst();
    return defaultAnswer(call);
}

QString FakeDialogs::inputBox(const InputBoxCall& call, QWidget* owner) {
    inputs << call;
    owners << owner;
    if (!typed.isEmpty()) return typed.takeFirst();
    return call.defaultText;
}

QStringList FakeDialogs::texts() const {
    QStringList out;
    for (const auto& b : boxes) out << b.text;
    return out;
}

}  // namespace tiko
