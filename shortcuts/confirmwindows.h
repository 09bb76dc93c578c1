#pragma once
#include <QString>
#include <QStringList>
#include <optional>

#include <QGroupBox>
#include <QList>
#include <QPushButton>
#include <QRadioButton>

#include "form.h"

namespace tiko::shortcuts {

// The deliverable families that carry confirmation windows.
enum class Family { MainProgram, Adjustable, OnTop, CpuLoad };

enum class ConfirmKind { Desktop, QuickLaunch };

// One confirmation window as a program carries it.
struct ConfirmRow {
    QString window;      // "DeskTi"
    ConfirmKind kind;
    QString caption;     // "Timer"
    QString linkName;    // "Timer"
    QString targetFile;  // "\qortimer.exe", joined to the program folder
};

// Loads the confirmation window `windowName` of the running program hidden;
// its load event writes the shortcut. A window of that name that is still
// loaded is returned as it is and writes nothing. The caller unloads it with
// unload(). The rows follow the program's file name (program.fileName());
// a program outside the families uses the main program's rows. A name the
// program does not carry raises run-time error 5.
tiko::Form& loadConfirmWindow(Program& program, const QString& windowName);

// Every window name a family carries (the adjustable family: the manual
// programs' names and the autostarting programs' names with suffix 1).
QStringList confirmWindowNames(Family family);

// The deliverables of a family ("tikosperren.exe", ...; the main program
// "quorvel.exe").
QStringList familyPrograms(Family family);

// The family of a program file name, if it belongs to one.
std::optional<Family> familyOf(const QString& programFile);

// The windows a program carries, with their rows.
QList<ConfirmRow> confirmRows(const QString& programFile);

// The row of one window as a program carries it.
std::optional<ConfirmRow> confirmRow(const QString& programFile, const QString& windowName);

// A confirmation window: desktop or Quick Launch design, parameterised by its
// row. Never shown; its load event writes the shortcut.
class ConfirmWindow : public tiko::Form {
    Q_OBJECT
public:
    ConfirmWindow(Program& program, const ConfirmRow& row);

    const ConfirmRow& row() const { return row_; }

    QGroupBox* Frame1 = nullptr;
    QGroupBox* Frame2 = nullptr;  // desktop windows only
    Label* Label1 = nullptr;
    QList<QRadioButton*> Option1;
    QPushButton* Command1 = nullptr;  // desktop: "&Verknüpfen" or the "Ok!" button
    QPushButton* Command2 = nullptr;  // "&OK" / "&Ok"; absent where Command1 is "Ok!"

protected:
    void Form_Load() override;

private:
    void designDesktop();
    void designQuickLaunch();

    ConfirmRow row_;
};

}  // namespace tiko::shortcuts
