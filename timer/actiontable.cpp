/*
 * Holds the timer's list of actions, each pairing a menu text with the program it starts and a
 * flag for actions that need a notice first, and derives the planner's list from it. Both lists
 * are built on first call into function-local statics, so the references and row pointers handed
 * out stay valid for the life of the program. Lookups compare the full item text, trailing blank
 * included.
 */
#include "actiontable.h"

namespace tiko {

namespace {

// The notice flag is set on the CPU, AutoCountdown and Pinnatik rows; the timer form shows its
// notice when one of these is chosen.
struct Entry {
    const char* item;
    const char* program;
    bool notice;
};

// In list order; the blank at the end of each item belongs to the text.
constexpr Entry kTimerRows[] = {
    {"Herunterfahren ", "qorshutforce.exe", false},
    {"CPUHerunterfahren ", "ruvolaherunter.exe", true},
    {"Herunterfahren_AutoCountdown ", "tikoherunterfahren1.exe", true},
    {"Pinnatik_Herunterfahren ", "pinnatikherunterfahren.exe", true},
    {"Neustart ", "qorrebootforce.exe", false},
    {"CPUNeustart ", "ruvolaneustarten.exe", true},
    {"Neustart_AutoCountdown ", "tikoneustarten1.exe", true},
    {"Pinnatik_Neustarten ", "pinnatikneustarten.exe", true},
    {"Sperren ", "sperren.exe", false},
    {"CPUSperren ", "ruvolasperren.exe", true},
    {"Sperren_AutoCountdown ", "tikosperren1.exe", true},
    {"Pinnatik_Sperren ", "pinnatiksperren.exe", true},
    {"Abmelden ", "abmelden.exe", false},
    {"CPUAbmelden ", "ruvolaabmelden.exe", true},
    {"Abmelden_AutoCountdown ", "tikoabmelden1.exe", true},
    {"Pinnatik_Abmelden ", "pinnatikabmelden.exe", true},
    {"Standby ", "standby.exe", false},
    {"CPUStandby ", "ruvolastandby.exe", true},
    {"Standby_AutoCountdown ", "tikostandby1.exe", true},
    {"Pinnatik_Standby ", "pinnatikstandby.exe", true},
    {"Ruhezustand ", "ruhezustand.exe", false},
    {"CPURuhezustand ", "ruvolaruhezustand.exe", true},
    {"Ruhezustand_AutoCountdown ", "tikoruhezustand1.exe", true},
    {"Pinnatik_Ruhezustand ", "pinnatikruhezustand.exe", true},
    {"Monitor aus ", "qormonoff.exe", false},
    {"Bildschirmschoner ", "qorsaver.exe", false},
    {"Papierkorb leeren ", "qorbinempty.exe", false},
};

// The one timer item that the planner renames instead of just trimming.
const QString kTimerMonitorItem = QStringLiteral("Monitor aus ");

}  // namespace

// Built once, with a thread-safe static initialisation, in the order of kTimerRows; the notice
// flag is not carried into ActionRow.
const QList<ActionRow>& timerActionTable() {
    static const QList<ActionRow> rows = [] {
        QList<ActionRow> r;
        for (const Entry& e : kTimerRows) r.append({QString::fromUtf8(e.item), QString::fromUtf8(e.program)});
        return r;
    }();
    return rows;
}

// Einschalten comes first, so planner row i + 1 matches timer row i.
const QList<ActionRow>& plannerActionTable() {
    // The planner shows the same actions without the blank, names monitor off
    // in full and can also wake the computer.
    static const QList<ActionRow> rows = [] {
        QList<ActionRow> r;
        r.append({QStringLiteral("Einschalten"), QStringLiteral("starten.exe")});
        for (const ActionRow& row : timerActionTable()) {
            QString item = row.item;
            // For example "Sperren " becomes "Sperren" through chop(1), while "Monitor aus "
            // becomes "Monitor ausschalten".
            if (item == kTimerMonitorItem)
                item = QStringLiteral("Monitor ausschalten");
            else
                item.chop(1);
            r.append({item, row.program});
        }
        return r;
    }();
    return rows;
}

// Linear search for an exact match. The returned pointer points into the static list; nullptr is
// returned for any other text, such as the "Aktion auswählen" prompt or typed text.
const ActionRow* findTimerAction(const QString& text) {
    for (const ActionRow& row : timerActionTable())
        if (row.item == text) return &row;
    return nullptr;
}

// Reads the raw table, since ActionRow does not keep the flag; a text without the trailing blank
// never matches.
bool timerActionNeedsNotice(const QString& text) {
    for (const Entry& e : kTimerRows)
        if (e.notice && text == QString::fromUtf8(e.item)) return true;
    return false;
}

}  // namespace tiko
