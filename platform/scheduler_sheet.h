#pragma once
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimeEdit>

#include "scheduler.h"

namespace tiko {

// The settings sheet of one task: program, trigger type, day, time, wake and
// enabled. It edits the first trigger; further triggers stay as they are.
// A task of another tool is shown read-only.
class TaskSettingsSheet : public QDialog {
    Q_OBJECT
public:
    TaskSettingsSheet(const TaskData& data, const QString& wakeLimitation, QWidget* parent = nullptr);

    // The settings as the sheet now shows them.
    TaskData result() const;

    QLineEdit* program;
    QPushButton* browse;
    QComboBox* triggerType;  // "Einmal", "Täglich", "Im Leerlauf (Nach 10 Minuten)"
    QDateEdit* day;
    QTimeEdit* time;
    QCheckBox* wake;
    QCheckBox* enabled;
    QLabel* wakeNote;
    QDialogButtonBox* buttons;

private:
    void updateNote();
    TaskData data_;
    QString wakeLimitation_;
};

}  // namespace tiko
