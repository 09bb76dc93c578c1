#pragma once
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QFrame>
#include <QGroupBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimeEdit>
#include <functional>
#include <optional>

#include "controls.h"
#include "form.h"
#include "scheduler.h"
#include "timer.h"

namespace tiko {

// A text box whose text keeps its CR LF line ends, as the classic control
// holds them; it shows them as line breaks.
class TextBox : public QPlainTextEdit {
    Q_OBJECT
public:
    using QPlainTextEdit::QPlainTextEdit;
    QString text() const { return text_; }
    void setText(const QString& t);

private:
    QString text_;
};

// The task planner's window: a new task from the action list or for any
// file, the list of every scheduled task with its details, and the ways out.
class frmTasks : public Form {
    Q_OBJECT
public:
    explicit frmTasks(Program& program);

    // Header.
    QFrame* xpPanel1;
    Label* Label2;
    Label* Label1;
    Label* Label4;
    Label* Label10;
    QPushButton* xpButton7;
    QPushButton* xpButton2;
    Label* Label6;

    // Area 1.
    QGroupBox* Frame2;
    Label* Label5;
    QTimeEdit* dtpFreqTime;
    Label* Label11;
    QPushButton* xpButton4;
    QComboBox* Combo1;
    TextBox* Text2;
    QRadioButton* Option3;
    QRadioButton* Option1;
    QRadioButton* Option2;
    QCheckBox* Check8;
    QPushButton* cmdNew;

    // Area 2.
    QListWidget* lstTasks;
    QPushButton* cmdProps;
    QPushButton* xpButton5;
    QPushButton* cmdDelete;
    Label* Label13;

    // Area 3.
    QGroupBox* Frame1;
    QList<Label*> lbLabels;  // 0..8
    QList<Label*> lblinfo;   // 0..5
    TextBox* txtSchedule;
    TextBox* txtFlags;
    TextBox* txtComments;
    TextBox* Text1;
    Label* Label14;

    // Bottom.
    QPushButton* xpButton3;
    QPushButton* xpButton1;
    Label* Label12;
    TextBox* Text3;
    QPushButton* xpButton8;
    QPushButton* xpButton6;
    QList<QFrame*> Lines;  // Line1..Line8

    // Below the visible area.
    QCheckBox* Check2;
    QCheckBox* Check1;
    QPushButton* cmdRefresh;
    QPushButton* cmdRun;
    QGroupBox* xpFrame1;
    QList<Label*> xpFrame1Pictures;
    QList<Label*> xpFrame1Texts;
    // The common dialog's file name: the any-file dialog's choice and the
    // program of the task being made.
    QString cmdlgOpenfile;

    Timer* Timer1;
    Timer* Timer2;

    // Menus.
    QMenu* ProzessorlastabhaengigeAktionen;
    QMenu* mneinst;
    QMenu* AutoCountdowns;
    QMenu* pinnatikerobenhalten;
    QMenu* mnstartauto;
    QAction* mnanleitword;
    QAction* mnanleitpdf;
    QList<QAction*> menuItems;  // every entry that starts a program, in menu order

    // The flag phrases of a task; shows Text1 for a disabled task.
    QString TaskFlagsText(quint32 flags);

    // The numbering rule of the naming step: "Herunterfahren" gives
    // "Herunterfahren1", "Task007" gives "Task8"; nothing when the trailing
    // number cannot grow within a signed 32-bit number.
    static std::optional<QString> numberedName(const QString& name);
    // "HH:MM:SS DD-MMM-YYYY", or the given text for a time that is not set.
    static QString runTimeText(const QDateTime& t, const QString& none);

    // The texts of the window, as they stand.
    static QString guideText();
    static QString hintText();
    static QString exitQuestion();
    static QString noticeText();

    void cmdRefresh_Click();
    void lstTasks_Click();
    void cmdNew_Click();
    void xpButton4_Click();
    void cmdRun_Click();
    void cmdProps_Click();
    void cmdDelete_Click();
    void Combo1_Click();
    void dtpFreqTime_Change();
    void Check8_Click();
    void Check2_Click();
    void exitQuestion_Click();

protected:
    void Form_Load() override;

private:
    TaskScheduler& scheduler();
    QString selectedTask() const;
    void resetWindow();
    // Runs a task operation; a failure is shown in a box and the planner
    // stays. False when it failed.
    bool schedulerStep(const std::function<void()>& step);
    // Says once that the task scheduler stopped answering.
    void tellSilence();
    // Says what a change of the clock does to a task just saved.
    void tellClockChange(const TaskData& data);
    void homePage();
    QString userName() const;
    // The scheduler that was lent the planner's sheet and idle time.
    TaskScheduler* hosted_ = nullptr;
};

}  // namespace tiko
