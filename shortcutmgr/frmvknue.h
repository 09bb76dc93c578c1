#pragma once
#include <QCheckBox>
#include <QGroupBox>
#include <QList>
#include <QPlainTextEdit>
#include <QString>

#include "base/programs.h"
#include "controls.h"
#include "form.h"
#include "sstab.h"

namespace tiko {

// The gradient panel of the designs.
class XpPanel : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent* e) override;
};

// The shortcut manager: the user ticks the desktop and Quick Launch shortcuts
// to create, starts the tray programs and the Windows 8 desktop tool, reads
// the Windows 8 help, goes back to the main window or ends the program.
// No Q_OBJECT: the meta-object compiler reads only ASCII names, and the
// window needs no signals of its own.
class frmvknüe : public Form {
public:
    explicit frmvknüe(Program& program);

    // One of the 26 check boxes: its column, place and the confirmation
    // window that it loads.
    struct Box {
        QCheckBox* frmvknüe::*member;
        const char* name;
        bool desktop;  // false: the Quick Launch column
        int top;
        const char* caption;
        const char* window;
    };
    static const QList<Box>& boxes();
    // The boxes in the order the create button goes through them.
    static QStringList creationOrder();

    // One of the 13 taskbar batch buttons.
    struct BatchButton {
        XpButton* frmvknüe::*member;
        const char* name;
        const char* caption;
        int left;
        int top;
        SuiteProgram program;
        const char* arguments;  // "1 1", "1" for standby
    };
    static const QList<BatchButton>& batchButtons();

    // The line the batch file holds for a program of the program folder.
    QString batchLine(const QString& programFile, const QString& arguments) const;
    // The batch file: the program folder's "Del.bat".
    QString batchFile() const;

    // Starts a command line with a window style (0 hidden, 1 normal,
    // 2 minimised) and waits for the process to end. An empty command line
    // raises run-time error 5, a start that fails error 53.
    void AppStartAndWait(const QString& commandLine, int windowStyle);

    XpPanel* xpPanel1;
    Label* Label3;

    QGroupBox* Frame1;
    Label* Label4;
    Label* Label1;

    SSTab* SSTab1;
    Label* Label5;
    Label* Label2;
    QPlainTextEdit* Text1[2] = {};  // a control array with the one member Text1(1)
    XpButton* xpButton6;
    QGroupBox* Frame3;
    XpButton* xpButton20;
    XpButton* xpButton21;

    XpButton* xpButton2;
    QGroupBox* Frame2;
    XpButton* xpButton3;
    XpButton* xpButton4;
    XpButton* xpButton1;
    XpButton* xpButton5;

    // Desktop column
    QCheckBox* Check19;
    QCheckBox* Check20;
    QCheckBox* Check1;
    QCheckBox* Check2;
    QCheckBox* Check5;
    QCheckBox* Check3;
    QCheckBox* Check17;
    QCheckBox* Check4;
    QCheckBox* Check23;
    QCheckBox* Check7;
    QCheckBox* Check25;
    QCheckBox* Check6;
    QCheckBox* Check15;
    // Quick Launch column
    QCheckBox* Check22;
    QCheckBox* Check21;
    QCheckBox* Check8;
    QCheckBox* Check9;
    QCheckBox* Check12;
    QCheckBox* Check10;
    QCheckBox* Check18;
    QCheckBox* Check11;
    QCheckBox* Check24;
    QCheckBox* Check14;
    QCheckBox* Check26;
    QCheckBox* Check13;
    QCheckBox* Check16;

    // Taskbar batch buttons, below the visible height of tab 1
    XpButton* xpButton7;
    XpButton* xpButton8;
    XpButton* xpButton9;
    XpButton* xpButton10;
    XpButton* xpButton11;
    XpButton* xpButton12;
    XpButton* xpButton13;
    XpButton* xpButton14;
    XpButton* xpButton15;
    XpButton* xpButton16;
    XpButton* xpButton17;
    XpButton* xpButton18;
    XpButton* xpButton19;

private:
    void designHead();
    void designDesktopFrame();
    void designTabs();
    void designFoot();

    void UpdateCreateButton();
    void CreateSelectedShortcuts();
    void RunHelperBatch(const QString& programFile, const QString& arguments);
    void startAndTell(const QString& fileName, const QString& message);
};

}  // namespace tiko
