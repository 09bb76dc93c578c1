/*
 * Shows and edits one task's settings in a modal dialog: program, trigger kind, day, time, wake
 * and enabled. The constructor copies the task into data_, fills the widgets from its first
 * trigger and flags, and wires the buttons, the browse button and the enabling of day and time.
 * For a task of another tool it disables every input, so the sheet only displays it. result()
 * builds a new TaskData from a copy of data_ and the widgets' current values. runTaskSettingsSheet
 * runs the dialog and writes that result back only when the user accepts.
 */
#include "scheduler_sheet.h"

#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace tiko {

namespace {
// Combo index to trigger type: 0 is TriggerOnce, 1 TriggerDaily, 2 TriggerIdle, in the same order
// as the items added to triggerType; the constructor and result() both rely on that order.
const int kTypes[] = {TriggerOnce, TriggerDaily, TriggerIdle};
}

TaskSettingsSheet::TaskSettingsSheet(const TaskData& data, const QString& wakeLimitation, QWidget* parent)
    : QDialog(parent), data_(data), wakeLimitation_(wakeLimitation) {
    setWindowTitle(QStringLiteral("Task-Einstellungen: %1").arg(data.name));
    auto* form = new QFormLayout;
    program = new QLineEdit(data.program);
    browse = new QPushButton(QStringLiteral("Durchsuchen..."));
    auto* row = new QHBoxLayout;
    row->addWidget(program, 1);
    row->addWidget(browse);
    form->addRow(QStringLiteral("Programm:"), row);

    triggerType = new QComboBox;
    triggerType->addItems({QStringLiteral("Einmal"), QStringLiteral("Täglich"),
                           QStringLiteral("Im Leerlauf (Nach 10 Minuten)")});
    form->addRow(QStringLiteral("Ausführen:"), triggerType);
    day = new QDateEdit;
    day->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    day->setCalendarPopup(true);
    form->addRow(QStringLiteral("Tag:"), day);
    time = new QTimeEdit;
    time->setDisplayFormat(QStringLiteral("HH:mm"));
    form->addRow(QStringLiteral("Uhrzeit:"), time);
    wake = new QCheckBox(QStringLiteral("Computer zum Ausführen des Tasks reaktivieren"));
    form->addRow(QString(), wake);
    enabled = new QCheckBox(QStringLiteral("Aktiviert (geplanter Task wird zur angegebenen Zeit ausgeführt)"));
    form->addRow(QString(), enabled);
    wakeNote = new QLabel;
    wakeNote->setWordWrap(true);

    // value(0) yields a default trigger when the list is empty, so a task without triggers shows
    // "Einmal", today and 00:00.
    const TaskTrigger first = data.triggers.value(0);
    // A calendar trigger gets index 0, whose text is replaced further down; otherwise the index is
    // the type's position in kTypes, and a type not in kTypes gives 3, which the next line turns
    // into 0.
    const int typeIndex = first.calendar.isEmpty() ? int(std::find(std::begin(kTypes), std::end(kTypes),
                                                                   first.effectiveType()) - std::begin(kTypes))
                                                   : 0;
    triggerType->setCurrentIndex(typeIndex < 3 ? typeIndex : 0);
    day->setDate(first.beginDay.isValid() ? first.beginDay : QDate::currentDate());
    time->setTime(first.startTime.isValid() ? first.startTime : QTime(0, 0));
    wake->setChecked(data.flags & taskflag::SystemRequired);
    enabled->setChecked(!(data.flags & taskflag::Disabled));

    buttons = new QDialogButtonBox;
    buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Abbrechen"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // The file dialog opens at the program currently entered; a cancelled dialog returns an empty
    // string and leaves the field as it is.
    connect(browse, &QPushButton::clicked, this, [this] {
        const QString f = QFileDialog::getOpenFileName(this, QStringLiteral("Programm auswählen"), program->text());
        if (!f.isEmpty()) program->setText(f);
    });
    connect(wake, &QCheckBox::toggled, this, &TaskSettingsSheet::updateNote);
    // The day counts only for "Einmal" and the time for everything but idle; a foreign task keeps
    // both disabled whatever the index.
    connect(triggerType, &QComboBox::currentIndexChanged, this, [this] {
        day->setEnabled(triggerType->currentIndex() == 0 && !data_.foreign);
        time->setEnabled(triggerType->currentIndex() != 2 && !data_.foreign);
    });

    auto* top = new QVBoxLayout(this);
    if (data.foreign) {
        auto* info = new QLabel(QStringLiteral("Dieser Zeitgeber wurde nicht mit dem Taskplaner angelegt. Seine "
                                               "Einstellungen werden hier nur angezeigt."));
        info->setWordWrap(true);
        top->addWidget(info);
        // The buttons stay enabled so the read-only sheet can still be closed.
        for (QWidget* w : std::initializer_list<QWidget*>{program, browse, triggerType, day, time, wake, enabled})
            w->setEnabled(false);
        if (!first.calendar.isEmpty()) triggerType->setItemText(0, first.calendar);
    }
    top->addLayout(form);
    top->addWidget(wakeNote);
    top->addWidget(buttons);
    // The index was set before this connection existed, so the signal is emitted once by hand to
    // give day and time their initial enabled state.
    emit triggerType->currentIndexChanged(triggerType->currentIndex());
    updateNote();
}

void TaskSettingsSheet::updateNote() {
    // An empty limitation means the wake can be granted, so the note appears only when wake is
    // ticked and a limitation exists.
    const bool show = wake->isChecked() && !wakeLimitation_.isEmpty();
    wakeNote->setText(show ? QStringLiteral("Hinweis: ") + wakeLimitation_ : QString());
    wakeNote->setVisible(show);
}

TaskData TaskSettingsSheet::result() const {
    // Working on a copy keeps everything the sheet does not show, such as parameters and further
    // triggers.
    TaskData d = data_;
    // A foreign task comes back exactly as it went in; its inputs were read-only.
    if (d.foreign) return d;
    d.program = program->text().trimmed();
    // A task without triggers gets a default one, so there is always a first trigger to edit.
    if (d.triggers.isEmpty()) d.triggers << TaskTrigger{};
    TaskTrigger& t = d.triggers.first();
    // qBound keeps a stray index such as -1 inside kTypes.
    const int type = kTypes[qBound(0, triggerType->currentIndex(), 2)];
    // An unchanged trigger keeps what it had, its unset type included.
    if (!(t.effectiveType() == type && t.beginDay == day->date() && t.startTime == time->time())) {
        // Any change rewrites type, day and time together and drops the calendar expression; for
        // example, Daily 08:00 changed to 09:00 stores type Daily, time 09:00 and no calendar.
        t.type = type;
        t.beginDay = day->date();
        t.startTime = time->time();
        t.calendar.clear();
        if (t.further == 0) t.further = 1;
    }
    // Each flag is set or cleared on its own; all other bits of flags pass through unchanged.
    d.flags = wake->isChecked() ? (d.flags | taskflag::SystemRequired) : (d.flags & ~taskflag::SystemRequired);
    d.flags = enabled->isChecked() ? (d.flags & ~taskflag::Disabled) : (d.flags | taskflag::Disabled);
    return d;
}

// On cancel data is left untouched and false is returned; it is replaced only after OK.
bool runTaskSettingsSheet(TaskData& data, const QString& wakeLimitation, QWidget* owner) {
    TaskSettingsSheet sheet(data, wakeLimitation, owner);
    if (sheet.exec() != QDialog::Accepted) return false;
    data = sheet.result();
    return true;
}

}  // namespace tiko
