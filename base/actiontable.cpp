/*
 * Builds the timer's and the planner's action lists from one constant table that pairs item text
 * with a suite program. The timer rows keep each item's trailing blank. The planner rows are
 * derived from the timer rows: "Einschalten" comes first, then each blank is chopped off and
 * monitor off is renamed. Both lists are built on first call and kept in function statics, so the
 * returned references, and pointers from findTimerAction, stay valid for the rest of the process.
 * The notice checks go back to kTimerRows and needsNotice rather than to the built lists.
 */
#include "actiontable.h"

#include "programs.h"

namespace tiko {

namespace {

using P = SuiteProgram;

struct Entry {
    const char* item;
    SuiteProgram program;
};

// In list order; the blank at the end of each item belongs to the text.
constexpr Entry kTimerRows[] = {
    {"Herunterfahren ", P::Qorshutforce},
    {"CPUHerunterfahren ", P::RuvolaHerunter},
    {"Herunterfahren_AutoCountdown ", P::TikoHerunterfahren1},
    {"Pinnatik_Herunterfahren ", P::PinnatikHerunterfahren},
    {"Neustart ", P::Qorrebootforce},
    {"CPUNeustart ", P::RuvolaNeustarten},
    {"Neustart_AutoCountdown ", P::TikoNeustarten1},
    {"Pinnatik_Neustarten ", P::PinnatikNeustarten},
    {"Sperren ", P::Sperren},
    {"CPUSperren ", P::RuvolaSperren},
    {"Sperren_AutoCountdown ", P::TikoSperren1},
    {"Pinnatik_Sperren ", P::PinnatikSperren},
    {"Abmelden ", P::Abmelden},
    {"CPUAbmelden ", P::RuvolaAbmelden},
    {"Abmelden_AutoCountdown ", P::TikoAbmelden1},
    {"Pinnatik_Abmelden ", P::PinnatikAbmelden},
    {"Standby ", P::Standby},
    {"CPUStandby ", P::RuvolaStandby},
    {"Standby_AutoCountdown ", P::TikoStandby1},
    {"Pinnatik_Standby ", P::PinnatikStandby},
    {"Ruhezustand ", P::Ruhezustand},
    {"CPURuhezustand ", P::RuvolaRuhezustand},
    {"Ruhezustand_AutoCountdown ", P::TikoRuhezustand1},
    {"Pinnatik_Ruhezustand ", P::PinnatikRuhezustand},
    {"Monitor aus ", P::Qormonoff},
    {"Bildschirmschoner ", P::Qorsaver},
    {"Papierkorb leeren ", P::Qorbinempty},
};

// Compared as the exact text, trailing blank included, so the rename only ever hits this one row.
const QString kTimerMonitorItem = QStringLiteral("Monitor aus ");

// The planner shows the same actions without the blank and names monitor off
// in full.
QString plannerItemOf(const QString& timerItem) {
    // chopped(1) drops the last character, so "Neustart " becomes "Neustart"; this relies on every
    // item ending in its blank.
    return timerItem == kTimerMonitorItem ? QStringLiteral("Monitor ausschalten") : timerItem.chopped(1);
}

}  // namespace

const QList<ActionRow>& timerActionTable() {
    static const QList<ActionRow> rows = [] {
        QList<ActionRow> r;
        for (const Entry& e : kTimerRows) r.append({QString::fromUtf8(e.item), programFile(e.program)});
        return r;
    }();
    return rows;
}

const QList<ActionRow>& plannerActionTable() {
    // The planner can also wake the computer.
    static const QList<ActionRow> rows = [] {
        QList<ActionRow> r;
        r.append({QStringLiteral("Einschalten"), programFile(P::Starten)});
        // The timer's order is kept after "Einschalten", so a planner row's index is the timer
        // row's index plus one.
        for (const ActionRow& row : timerActionTable()) r.append({plannerItemOf(row.item), row.program});
        return r;
    }();
    return rows;
}

const ActionRow* findTimerAction(const QString& text) {
    for (const ActionRow& row : timerActionTable())
        if (row.item == text) return &row;
    return nullptr;
}

// Returns on the first matching item; text that matches no item, including one without its
// trailing blank, gives false.
bool timerActionNeedsNotice(const QString& text) {
    for (const Entry& e : kTimerRows)
        if (text == QString::fromUtf8(e.item)) return needsNotice(e.program);
    return false;
}

// "Einschalten" has no row in kTimerRows, so it never needs a notice; "Monitor ausschalten"
// matches through the renamed form.
bool plannerActionNeedsNotice(const QString& text) {
    for (const Entry& e : kTimerRows)
        if (text == plannerItemOf(QString::fromUtf8(e.item))) return needsNotice(e.program);
    return false;
}

}  // namespace tiko
