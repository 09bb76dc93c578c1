/*
 * Builds the table of build rows once from builds.def and derives each build's window texts from
 * its fields. Each row of the definition file becomes one Build, and rows that leave the Command5
 * or Command6 texts empty get shared defaults. buildNamed finds a row by comparing its
 * deliverable, ignoring case, with the name passed through withoutExe.
 */
#include "builds.h"

#include "program.h"

namespace tiko::adjustable {

namespace {

// Short names for the generation column, visible to the rows included from builds.def below.
constexpr Generation A = Generation::Autostart;
constexpr Generation B = Generation::Manual;

// An empty list gives no breaks: splitting an empty text would give one empty entry, which indexOf
// finds at 0 and which would add an empty first line; "a|b" gives {"a", "b"}.
QStringList breaks(const char* list) {
    const QString s = QString::fromUtf8(list);
    return s.isEmpty() ? QStringList{} : s.split(u'|');
}

QList<Build> makeBuilds() {
    QList<Build> rows;
// The arguments fill Build in field order by aggregate initialisation, so the macro's parameters
// must stay in the order of the struct's fields.
#define ADJUSTABLE_BUILD(name, gen, window, title, file, action, desk, ql, word, frame2, stays, frame5, height,        \
                         text2breaks, trailing, cmd5, cmd6, cmd6tip)                                                   \
    rows.append(Build{QStringLiteral(#name), gen, QString::fromUtf8(window), QString::fromUtf8(title),                 \
                      QString::fromUtf8(file), QString::fromUtf8(action), QString::fromUtf8(desk),                    \
                      QString::fromUtf8(ql), QString::fromUtf8(word), QString::fromUtf8(frame2), stays, frame5,        \
                      height, breaks(text2breaks), trailing, QString::fromUtf8(cmd5), QString::fromUtf8(cmd6),         \
                      QString::fromUtf8(cmd6tip)});
#include "builds.def"
#undef ADJUSTABLE_BUILD
    // An empty caption or tooltip in a row means the shared text; the two Command5 defaults differ
    // only in where the blanks stand.
    for (Build& b : rows) {
        if (b.command5Caption.isEmpty())
            b.command5Caption = b.autostart() ? QStringLiteral("Desktopverknüpfung  (Win7 und Vista !)")
                                              : QStringLiteral("  Desktopverknüpfung (Win7 und Vista !)");
        if (b.command6Caption.isEmpty()) b.command6Caption = QStringLiteral("Taskleiste (Win7+Vista !)");
        if (b.command6ToolTip.isEmpty())
            b.command6ToolTip = QStringLiteral("Windows 7 nur bei aktivierter Schnellstartleiste.");
    }
    return rows;
}

}  // namespace

// For actionWord "Sperren" this gives "Tiko-Sperren (Einstellbarer Countdown für Sperren)", with
// "Autostart " in front for the autostart generation.
QString Build::caption() const {
    const QString base = QStringLiteral("Tiko-%1 (Einstellbarer Countdown für %1)").arg(actionWord);
    return autostart() ? QStringLiteral("Autostart ") + base : base;
}

QString Build::label8() const {
    const QString base = QStringLiteral("Countdown für %1 (Einstellen und Speichern)").arg(actionWord);
    return autostart() ? QStringLiteral("Autostart ") + base : base;
}

QStringList Build::text2Lines() const {
    QStringList lines = {
        QStringLiteral("Windows 7 nur bei aktivierter Schnellstartleiste.Die Taskleisten-Verknüpfungen "),
        QStringLiteral("lassen sich nur unter dem "),
        QStringLiteral("Betriebssystem Windows Vista erstellen "),
        QStringLiteral("! Unter Windows 7 "),
        QStringLiteral("erstellen sie einfach eine Desktop-"),
        QStringLiteral("Verknüpfung und klicken mit der "),
        QStringLiteral("rechten Maustaste darauf. Wählen sie "),
        QStringLiteral("dann \"Senden an Taskleiste\" aus !"),
    };
    // Some builds break the first line further after the given words.
    QStringList head;
    // Each break text is searched only in what is left after the previous one, so a row must list
    // its breaks in reading order; a break that is not found is skipped. With the break
    // "Schnellstartleiste." the head gets "Windows 7 nur bei aktivierter Schnellstartleiste." and
    // "Die Taskleisten-Verknüpfungen " is left.
    QString rest = lines.takeFirst();
    for (const QString& after : text2Breaks) {
        const int at = rest.indexOf(after);
        if (at < 0) continue;
        head << rest.left(at + after.size());
        rest = rest.mid(at + after.size());
    }
    head << rest;
    lines = head + lines;
    // The blank goes on the last line only, after the lines have been joined again.
    if (text2TrailingBlank) lines.last() += u' ';
    return lines;
}

QString Build::text2() const {
    QString out;
    for (const QString& l : text2Lines()) out += l + QStringLiteral("\r\n");
    return out;
}

const QList<Build>& builds() {
    // A function-local static, so the table is built on the first call and the same rows are
    // returned afterwards.
    static const QList<Build> rows = makeBuilds();
    return rows;
}

const Build* buildNamed(const QString& name) {
    const QString stem = withoutExe(name);
    // The returned pointer points into the static table and stays valid for the whole run.
    for (const Build& b : builds())
        if (b.deliverable.compare(stem, Qt::CaseInsensitive) == 0) return &b;
    return nullptr;
}

}  // namespace tiko::adjustable
