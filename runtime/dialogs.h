#pragma once
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <memory>

namespace tiko {

enum class MsgButtons { OK = 0, OKCancel = 1, AbortRetryIgnore = 2, YesNoCancel = 3, YesNo = 4, RetryCancel = 5 };
enum class MsgIcon { None = 0, Critical = 16, Question = 32, Exclamation = 48, Information = 64 };
enum class MsgResult { OK = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };

struct MsgBoxCall {
    QString text;
    MsgButtons buttons = MsgButtons::OK;
    MsgIcon icon = MsgIcon::None;
    int defaultButton = 1;  // 1 = first button, 2 = second, 3 = third
    QString title;
};

struct InputBoxCall {
    QString prompt;
    QString title;
    QString defaultText;
};

// Modal message boxes and the one-line text-input dialog. A box stacks above
// its owner (none: a window of its own).
class Dialogs {
public:
    virtual ~Dialogs() = default;
    virtual MsgResult msgBox(const MsgBoxCall& call, QWidget* owner) = 0;
    // The typed text, or an empty text when the user cancels.
    virtual QString inputBox(const InputBoxCall& call, QWidget* owner) = 0;

    static std::shared_ptr<Dialogs> createDefault();
};

// Qt dialogs with German button texts.
class QtDialogs : public Dialogs {
public:
    MsgResult msgBox(const MsgBoxCall& call, QWidget* owner) override;
    QString inputBox(const InputBoxCall& call, QWidget* owner) override;
};

// Records every call and answers from scripts (first in, first out); without
// a script a message box answers with its default button and an input box
// with its default text.
class FakeDialogs : public Dialogs {
public:
    MsgResult msgBox(const MsgBoxCall& call, QWidget* owner) override;
    QString inputBox(const InputBoxCall& call, QWidget* owner) override;

    QList<MsgBoxCall> boxes;
    QList<InputBoxCall> inputs;
    QList<QPointer<QWidget>> owners;  // of boxes and input boxes, in call order
    QList<MsgResult> answers;
    QStringList typed;

    QStringList texts() const;
    void clear() { boxes.clear(); inputs.clear(); }
};

// The answer a box gives for its default button.
MsgResult defaultAnswer(const MsgBoxCall& call);

}  // namespace tiko
