#pragma once
#include <QString>
#include <QStringList>
#include <memory>

class QWidget;

namespace tiko {

// The open-file dialog of the planner's any-file button: an existing file,
// no filter, no read-only box. Empty when the user cancels.
class OpenFileDialog {
public:
    virtual ~OpenFileDialog() = default;
    virtual QString openFile(QWidget* owner, const QString& title) = 0;
    static std::shared_ptr<OpenFileDialog> createDefault();
};

class QtOpenFileDialog : public OpenFileDialog {
public:
    QString openFile(QWidget* owner, const QString& title) override;
};

// Answers from a script (first in, first out; cancel when it runs out) and
// records the titles asked.
class FakeOpenFileDialog : public OpenFileDialog {
public:
    QString openFile(QWidget*, const QString& title) override {
        titles << title;
        return answers.isEmpty() ? QString() : answers.takeFirst();
    }
    QStringList answers;
    QStringList titles;
};

}  // namespace tiko
