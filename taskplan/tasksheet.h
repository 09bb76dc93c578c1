#pragma once
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSpinBox>
#include <QTimeEdit>

#include "scheduler.h"

namespace tiko {

// The settings sheet of one task: program, trigger type (once, daily, weekly
// on chosen days, monthly on a day of the month, idle), day (the begin day of
// a repeating trigger), time, a repetition every few hours within the day,
// wake and enabled. It edits the first trigger; further triggers stay as they
// are. A task of another tool is shown read-only, with its own schedule.
class TaskSettingsSheet : public QDialog {
    Q_OBJECT
public:
    TaskSettingsSheet(const TaskData& data, const QString& wakeLimitation, QWidget* parent = nullptr);

    // The settings as the sheet now shows them.
    TaskData result() const;

    QLineEdit* program;
    QPushButton* browse;
    QComboBox* triggerType;  // "Einmal", "Täglich", "Wöchentlich", "Monatlich", "Im Leerlauf (Nach 10 Minuten)"
    QDateEdit* day;
    QList<QCheckBox*> weekDays;  // Monday to Sunday
    QSpinBox* monthDay;
    QTimeEdit* time;
    QCheckBox* repeat;
    QSpinBox* repeatHours;
    QCheckBox* wake;
    QCheckBox* enabled;
    QLabel* wakeNote;
    // What the clock change does to the time chosen (empty when nothing).
    QLabel* clockNote;
    // Another tool's schedule as its timer holds it.
    QLabel* schedule;
    QDialogButtonBox* buttons;

private:
    void updateNote();
    void updateRows();
    int checkedDays() const;
    int chosenType() const;
    void updateClockNote();
    QFormLayout* form_;
    QHBoxLayout* daysRow_;
    QHBoxLayout* repeatRow_;
    QPushButton* okButton_;
    TaskData data_;
    QString wakeLimitation_;
};

// The planner's sheet runner: the modal settings sheet above.
bool runTaskSettingsSheet(TaskData& data, const QString& wakeLimitation, QWidget* owner);

}  // namespace tiko
