/*
 * Keeps one constant row per suite program, holding its file name and whether it needs a setup
 * notice. A row is looked up by its enumeration value used as an index. Two compile-time checks
 * make the table match the enumeration in order and count, so adding, removing or reordering an
 * enumerator without changing the table fails the build. The remaining functions derive the file
 * name, the folder-relative form, the stem and the notice flag from that one row.
 */
#include "programs.h"

namespace tiko {

namespace {

using P = SuiteProgram;

constexpr SuiteProgramRow kRows[] = {
    {P::Quorvel, "quorvel.exe", false},
    {P::Qortimer, "qortimer.exe", false},
    {P::Qorplan, "qorplan.exe", false},
    {P::Qoridle, "qoridle.exe", false},
    {P::Qortray, "qortray.exe", false},
    {P::Qordesk, "qordesk.exe", false},
    {P::Qordrawer, "qordrawer.exe", false},
    {P::Qorquicks, "qorquicks.exe", false},
    {P::Qorrunner, "qorrunner.exe", false},
    {P::Herunterfahren, "herunterfahren.exe", false},
    {P::Qorshutforce, "qorshutforce.exe", false},
    {P::Neustarten, "neustarten.exe", false},
    {P::Qorrebootforce, "qorrebootforce.exe", false},
    {P::Ruhezustand, "ruhezustand.exe", false},
    {P::Standby, "standby.exe", false},
    {P::Sperren, "sperren.exe", false},
    {P::Abmelden, "abmelden.exe", false},
    {P::Qormonoff, "qormonoff.exe", false},
    {P::Qorsaver, "qorsaver.exe", false},
    {P::Qorbinempty, "qorbinempty.exe", false},
    {P::Starten, "starten.exe", false},
    {P::RuvolaHerunter, "ruvolaherunter.exe", true},
    {P::RuvolaNeustarten, "ruvolaneustarten.exe", true},
    {P::RuvolaRuhezustand, "ruvolaruhezustand.exe", true},
    {P::RuvolaStandby, "ruvolastandby.exe", true},
    {P::RuvolaSperren, "ruvolasperren.exe", true},
    {P::RuvolaAbmelden, "ruvolaabmelden.exe", true},
    {P::TikoHerunterfahren1, "tikoherunterfahren1.exe", true},
    {P::TikoNeustarten1, "tikoneustarten1.exe", true},
    {P::TikoRuhezustand1, "tikoruhezustand1.exe", true},
    {P::TikoStandby1, "tikostandby1.exe", true},
    {P::TikoSperren1, "tikosperren1.exe", true},
    {P::TikoAbmelden1, "tikoabmelden1.exe", true},
    {P::TikoHerunterfahren, "tikoherunterfahren.exe", true},
    {P::TikoNeustarten, "tikoneustarten.exe", true},
    {P::TikoRuhezustand, "tikoruhezustand.exe", true},
    {P::TikoStandby, "tikostandby.exe", true},
    {P::TikoSperren, "tikosperren.exe", true},
    {P::TikoAbmelden, "tikoabmelden.exe", true},
    {P::PinnatikHerunterfahren, "pinnatikherunterfahren.exe", true},
    {P::PinnatikNeustarten, "pinnatikneustarten.exe", true},
    {P::PinnatikRuhezustand, "pinnatikruhezustand.exe", true},
    {P::PinnatikStandby, "pinnatikstandby.exe", true},
    {P::PinnatikSperren, "pinnatiksperren.exe", true},
    {P::PinnatikAbmelden, "pinnatikabmelden.exe", true},
};

// A row is found by its place: the table must follow the enumeration.
constexpr bool inEnumerationOrder() {
    // Row i must hold the enumerator whose value is i; a swapped pair of rows breaks this at the
    // first wrong place.
    for (size_t i = 0; i < std::size(kRows); ++i)
        if (static_cast<size_t>(kRows[i].program) != i) return false;
    return true;
}
static_assert(inEnumerationOrder());
// Together with the order check, this requires exactly 45 rows, one for each value from Quorvel
// (0) to PinnatikAbmelden (44).
static_assert(std::size(kRows) == static_cast<size_t>(P::PinnatikAbmelden) + 1);

// There is no bounds check; the index is trusted because of the two compile-time checks above.
const SuiteProgramRow& rowOf(SuiteProgram program) { return kRows[static_cast<size_t>(program)]; }

}  // namespace

std::span<const SuiteProgramRow> suitePrograms() { return kRows; }

QString programFile(SuiteProgram program) { return QString::fromUtf8(rowOf(program).file); }

// A backslash goes in front of the file name, so Qortimer gives "\qortimer.exe".
QString inProgramFolder(SuiteProgram program) { return u'\\' + programFile(program); }

// chopped(4) removes ".exe", which every file name in the table ends with: "qortimer.exe" gives
// "qortimer".
QString programStem(SuiteProgram program) { return programFile(program).chopped(4); }

// This is true for the 24 Ruvola, Tiko and Pinnatik rows and false for the other 21.
bool needsNotice(SuiteProgram program) { return rowOf(program).notice; }

}  // namespace tiko
