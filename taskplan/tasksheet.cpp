/*
 * Builds the settings dialog of one task and turns its widgets back into TaskData. The constructor
 * first fills every field from the first trigger and the flags. Only then does it connect changes
 * to updateRows, updateNote and updateClockNote, which show or hide rows, notes and the OK button
 * by trigger type. updateClockNote builds its note from result(), so the note matches what OK
 * would save. result() copies the data kept at construction and rewrites the first trigger only
 * where a field differs. runTaskSettingsSheet writes that back only on accept.
 */
#include "tasksheet.h"

#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace tiko {

namespace {
// Combo index i stands for kTypes[i], so this array and the item list added in the constructor
// must keep the same order.
const int kTypes[] = {TriggerOnce, TriggerDaily, TriggerWeekly, TriggerMonthly, TriggerIdle};
constexpr int kTypeCount = int(std::size(kTypes));
}  // namespace

TaskSettingsSheet::TaskSettingsSheet(const TaskData& data, const QString& wakeLimitation, QWidget* parent)
    : QDialog(parent), data_(data), wakeLimitation_(wakeLimitation) {
    setWindowTitle(QStringLiteral("Task-Einstellungen: %1").arg(data.name));
    // The layout is kept in form_ because updateRows later shows and hides its rows.
    auto* form = form_ = new QFormLayout;
    program = new QLineEdit(data.program);
    browse = new QPushButton(QStringLiteral("Durchsuchen..."));
    auto* row = new QHBoxLayout;
    row->addWidget(program, 1);
    row->addWidget(browse);
    form->addRow(QStringLiteral("Programm:"), row);

    triggerType = new QComboBox;
    triggerType->addItems({QStringLiteral("Einmal"), QStringLiteral("Täglich"), QStringLiteral("Wöchentlich"),
                           QStringLiteral("Monatlich"), QStringLiteral("Im Leerlauf (Nach 10 Minuten)")});
    form->addRow(QStringLiteral("Ausführen:"), triggerType);
    schedule = new QLabel;
    schedule->setWordWrap(true);
    schedule->setTextInteractionFlags(Qt::TextSelectableByMouse);
    form->addRow(QStringLiteral("Zeitplan:"), schedule);
    day = new QDateEdit;
    day->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    day->setCalendarPopup(true);
    // Only the days the scheduler plans.
    day->setDateRange(firstTriggerDay(), lastTriggerDay());
    form->addRow(QStringLiteral("Tag:"), day);
    auto* days = daysRow_ = new QHBoxLayout;
    // weekDays[i] stands for weekday::bit(i + 1): Monday is bit(1) and Sunday is bit(7).
    for (const char* name : {"Mo", "Di", "Mi", "Do", "Fr", "Sa", "So"}) {
        weekDays << new QCheckBox(QString::fromUtf8(name));
        days->addWidget(weekDays.last());
    }
    days->addStretch(1);
    form->addRow(QStringLiteral("Wochentage:"), days);
    monthDay = new QSpinBox;
    monthDay->setRange(1, 31);
    monthDay->setSuffix(QStringLiteral("."));
    monthDay->setToolTip(QStringLiteral("In Monaten ohne diesen Tag läuft der Task nicht."));
    form->addRow(QStringLiteral("Tag des Monats:"), monthDay);
    time = new QTimeEdit;
    time->setDisplayFormat(QStringLiteral("HH:mm"));
    form->addRow(QStringLiteral("Uhrzeit:"), time);
    repeat = new QCheckBox(QStringLiteral("Wiederholen alle"));
    repeatHours = new QSpinBox;
    repeatHours->setRange(1, 23);
    auto* repeatRow = repeatRow_ = new QHBoxLayout;
    repeatRow->addWidget(repeat);
    repeatRow->addWidget(repeatHours);
    repeatRow->addWidget(new QLabel(QStringLiteral("Stunden, bis der Tag zu Ende ist")));
    repeatRow->addStretch(1);
    form->addRow(QString(), repeatRow);
    wake = new QCheckBox(QStringLiteral("Computer zum Ausführen des Tasks reaktivieren"));
    form->addRow(QString(), wake);
    enabled = new QCheckBox(QStringLiteral("Aktiviert (geplanter Task wird zur angegebenen Zeit ausgeführt)"));
    form->addRow(QString(), enabled);
    wakeNote = new QLabel;
    wakeNote->setWordWrap(true);
    clockNote = new QLabel;
    clockNote->setWordWrap(true);

    // value(0) gives a default trigger for a task without triggers. Its invalid day and time then
    // show as today and 00:00.
    const TaskTrigger first = data.triggers.value(0);
    // A trigger with calendar expressions opens on index 0. A type missing from kTypes gives
    // kTypeCount, which the next line maps to 0. Example: TriggerWeekly gives index 2.
    const int typeIndex = first.calendar.isEmpty() ? int(std::find(std::begin(kTypes), std::end(kTypes),
                                                                   first.effectiveType()) - std::begin(kTypes))
                                                   : 0;
    triggerType->setCurrentIndex(typeIndex < kTypeCount ? typeIndex : 0);
    day->setDate(first.beginDay.isValid() ? first.beginDay : QDate::currentDate());
    for (int i = 0; i < weekDays.size(); ++i) weekDays[i]->setChecked(first.effectiveWeekDays() & weekday::bit(i + 1));
    monthDay->setValue(first.effectiveMonthDay());
    time->setTime(first.startTime.isValid() ? first.startTime : QTime(0, 0));
    repeat->setChecked(first.repeatHours > 0);
    // The spin box range starts at 1, so a trigger without repetition shows 1 with the box
    // unchecked.
    repeatHours->setValue(first.repeatHours > 0 ? first.repeatHours : 1);
    wake->setChecked(data.flags & taskflag::SystemRequired);
    enabled->setChecked(!(data.flags & taskflag::Disabled));

    buttons = new QDialogButtonBox;
    okButton_ = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Abbrechen"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(browse, &QPushButton::clicked, this, [this] {
        const QString f = QFileDialog::getOpenFileName(this, QStringLiteral("Programm auswählen"), program->text());
        if (!f.isEmpty()) program->setText(f);
    });
    // The connections come after the fields are filled, so filling them runs no slot. That is why
    // updateRows and updateNote are called by hand at the end.
    connect(wake, &QCheckBox::toggled, this, &TaskSettingsSheet::updateNote);
    connect(triggerType, &QComboBox::currentIndexChanged, this, &TaskSettingsSheet::updateRows);
    connect(repeat, &QCheckBox::toggled, this, &TaskSettingsSheet::updateRows);
    for (QCheckBox* box : weekDays) connect(box, &QCheckBox::toggled, this, &TaskSettingsSheet::updateRows);
    connect(day, &QDateEdit::dateChanged, this, &TaskSettingsSheet::updateClockNote);
    connect(time, &QTimeEdit::timeChanged, this, &TaskSettingsSheet::updateClockNote);
    connect(repeatHours, &QSpinBox::valueChanged, this, &TaskSettingsSheet::updateClockNote);
    connect(monthDay, &QSpinBox::valueChanged, this, &TaskSettingsSheet::updateClockNote);

    auto* top = new QVBoxLayout(this);
    // Every input is disabled, and result() returns a foreign task unchanged, so nothing shown
    // here can be saved.
    if (data.foreign) {
        auto* info = new QLabel(QStringLiteral("Dieser Zeitgeber wurde nicht mit dem Taskplaner angelegt. Seine "
                                               "Einstellungen werden hier nur angezeigt."));
        info->setWordWrap(true);
        top->addWidget(info);
        for (QWidget* w : std::initializer_list<QWidget*>{program, browse, triggerType, day, monthDay, time, repeat,
                                                          repeatHours, wake, enabled})
            w->setEnabled(false);
        for (QCheckBox* box : weekDays) box->setEnabled(false);
        // Its own schedule, as its timer holds it; nothing made up in its place.
        QStringList lines;
        // Each trigger gives one line: its calendar expression if it has one, otherwise
        // triggerText.
        for (const TaskTrigger& t : data.triggers) lines << (t.calendar.isEmpty() ? triggerText(t) : t.calendar);
        schedule->setText(lines.isEmpty() ? QStringLiteral("Der Zeitplan dieses Zeitgebers kann hier nicht "
                                                           "angezeigt werden.")
                                          : lines.join(u'\n'));
        // Whether the manager has it enabled is not read here.
        enabled->hide();
    }
    top->addLayout(form);
    top->addWidget(clockNote);
    top->addWidget(wakeNote);
    top->addWidget(buttons);
    // updateRows also calls updateNote and updateClockNote, so all rows and notes match the filled
    // fields before the sheet is shown.
    updateRows();
    updateNote();
}

// Example: Monday and Wednesday checked gives bit(1) | bit(3).
int TaskSettingsSheet::checkedDays() const {
    int days = 0;
    for (int i = 0; i < weekDays.size(); ++i)
        if (weekDays[i]->isChecked()) days |= weekday::bit(i + 1);
    return days;
}

// qBound keeps an index of -1 (no current item) inside the array, so that case reads as
// TriggerOnce.
int TaskSettingsSheet::chosenType() const { return kTypes[qBound(0, triggerType->currentIndex(), kTypeCount - 1)]; }

void TaskSettingsSheet::updateRows() {
    const int type = chosenType();
    const bool foreign = data_.foreign;
    // Another tool's schedule is shown as its own expressions only.
    form_->setRowVisible(schedule, foreign);
    form_->setRowVisible(triggerType, !foreign);
    form_->setRowVisible(day, type != TriggerIdle && !foreign);
    // The day row reads "Tag:" for a single run and "Ab dem:" as the begin day of a repeating
    // type.
    if (auto* label = qobject_cast<QLabel*>(form_->labelForField(day)))
        label->setText(type == TriggerOnce ? QStringLiteral("Tag:") : QStringLiteral("Ab dem:"));
    form_->setRowVisible(daysRow_, type == TriggerWeekly && !foreign);
    form_->setRowVisible(repeatRow_, type != TriggerIdle && !foreign);
    form_->setRowVisible(monthDay, type == TriggerMonthly && !foreign);
    form_->setRowVisible(time, type != TriggerIdle && !foreign);
    // An idle task has no time to wake the computer for.
    form_->setRowVisible(wake, type != TriggerIdle || foreign);
    repeatHours->setEnabled(repeat->isChecked() && !foreign);
    if (foreign) day->setEnabled(false);
    // A weekly task needs a day to run on.
    okButton_->setEnabled(type != TriggerWeekly || checkedDays() != 0 || foreign);
    updateNote();
    updateClockNote();
}

void TaskSettingsSheet::updateClockNote() {
    QString note;
    if (!data_.foreign) {
        // The note is worked out from the first trigger that result() builds. A foreign task gets
        // no note, and the label hides.
        const TaskData shown = result();
        note = clockChangeNote(shown.triggers.value(0), QDate::currentDate());
    }
    clockNote->setText(note.isEmpty() ? QString() : QStringLiteral("Hinweis: ") + note);
    clockNote->setVisible(!note.isEmpty());
    adjustSize();
}

void TaskSettingsSheet::updateNote() {
    // The wake note shows only when wake is checked, a limitation text was given, and the type is
    // not idle. A foreign task shows it for any type.
    const bool show = wake->isChecked() && !wakeLimitation_.isEmpty() && (chosenType() != TriggerIdle || data_.foreign);
    wakeNote->setText(show ? QStringLiteral("Hinweis: ") + wakeLimitation_ : QString());
    wakeNote->setVisible(show);
    // The sheet grows and shrinks with what it shows, so nothing is squeezed.
    adjustSize();
}

TaskData TaskSettingsSheet::result() const {
    // Starting from a copy of data_ keeps the name, the other triggers and the other flags as they
    // were.
    TaskData d = data_;
    if (d.foreign) return d;
    d.program = program->text().trimmed();
    // A task without triggers gets a default one here, so the first trigger always exists to edit.
    if (d.triggers.isEmpty()) d.triggers << TaskTrigger{};
    TaskTrigger& t = d.triggers.first();
    const int type = chosenType();
    // An idle trigger never repeats, and an unchecked box gives 0 as well.
    const int repeatEvery = repeat->isChecked() && type != TriggerIdle ? repeatHours->value() : 0;
    // An unchanged trigger keeps what it had, its unset type included.
    bool same = t.calendar.isEmpty() && t.effectiveType() == type && t.startTime == time->time() &&
                t.repeatHours == repeatEvery;
    // An idle trigger's day row is hidden, so its day is not compared. An invalid begin day
    // compares as today, because the constructor showed today for it.
    if (type != TriggerIdle)
        same = same && (t.beginDay.isValid() ? t.beginDay : QDate::currentDate()) == day->date();
    if (type == TriggerWeekly) same = same && t.effectiveWeekDays() == checkedDays();
    if (type == TriggerMonthly) same = same && t.effectiveMonthDay() == monthDay->value();
    // On any difference all fields are rewritten. Week days and month day are zeroed for the types
    // that don't use them, the calendar is cleared, and a further of 0 becomes 1.
    if (!same) {
        t.type = type;
        // The day field is taken even for an idle trigger, where its row is hidden.
        t.beginDay = day->date();
        t.startTime = time->time();
        t.weekDays = type == TriggerWeekly ? checkedDays() : 0;
        t.monthDay = type == TriggerMonthly ? monthDay->value() : 0;
        t.repeatHours = repeatEvery;
        t.calendar.clear();
        if (t.further == 0) t.further = 1;
    }
    // An idle task never keeps SystemRequired, even if the box stayed checked from an earlier
    // type.
    const bool wakes = wake->isChecked() && type != TriggerIdle;
    d.flags = wakes ? (d.flags | taskflag::SystemRequired) : (d.flags & ~taskflag::SystemRequired);
    d.flags = enabled->isChecked() ? (d.flags & ~taskflag::Disabled) : (d.flags | taskflag::Disabled);
    return d;
}

bool runTaskSettingsSheet(TaskData& data, const QString& wakeLimitation, QWidget* owner) {
    TaskSettingsSheet sheet(data, wakeLimitation, owner);
    // On cancel, data stays untouched and false is returned.
    if (sheet.exec() != QDialog::Accepted) return false;
    data = sheet.result();
    return true;
}

}  // namespace tiko
