#pragma once
#include <QString>
#include <span>

namespace tiko {

// The suite's programs that a window, a menu, an action list, a shortcut or a
// scheduled task can start.
enum class SuiteProgram {
    Quorvel,
    Qortimer,
    Qorplan,
    Qoridle,
    Qortray,
    Qordesk,
    Qordrawer,
    Qorquicks,
    Qorrunner,
    Herunterfahren,
    Qorshutforce,
    Neustarten,
    Qorrebootforce,
    Ruhezustand,
    Standby,
    Sperren,
    Abmelden,
    Qormonoff,
    Qorsaver,
    Qorbinempty,
    Starten,
    RuvolaHerunter,
    RuvolaNeustarten,
    RuvolaRuhezustand,
    RuvolaStandby,
    RuvolaSperren,
    RuvolaAbmelden,
    TikoHerunterfahren1,
    TikoNeustarten1,
    TikoRuhezustand1,
    TikoStandby1,
    TikoSperren1,
    TikoAbmelden1,
    TikoHerunterfahren,
    TikoNeustarten,
    TikoRuhezustand,
    TikoStandby,
    TikoSperren,
    TikoAbmelden,
    PinnatikHerunterfahren,
    PinnatikNeustarten,
    PinnatikRuhezustand,
    PinnatikStandby,
    PinnatikSperren,
    PinnatikAbmelden,
};

struct SuiteProgramRow {
    SuiteProgram program;
    const char* file;  // "qortimer.exe"
    // Set up before use (the countdowns and the processor-load programs):
    // picking it as an action brings up the reminder to do that first.
    bool notice;
};

// Every row, in the order of the enumeration.
std::span<const SuiteProgramRow> suitePrograms();

// "qortimer.exe"
QString programFile(SuiteProgram program);
// "\qortimer.exe", the form the program folder is joined to.
QString inProgramFolder(SuiteProgram program);
// "qortimer"
QString programStem(SuiteProgram program);

bool needsNotice(SuiteProgram program);

}  // namespace tiko
