/*
 * Builds the table of always-on-top countdown builds from the rows in builds.def, keeps it for the
 * program's lifetime, and finds a row by deliverable or program file name. The caption of each
 * build is the shared design text with the build's action word filled in.
 */
#include "builds.h"

#include "program.h"

namespace tiko::ontop {

namespace {

QList<Build> makeBuilds() {
    QList<Build> rows;
// Each ONTOP_BUILD row in builds.def expands to one appended Build, in file order; the texts are
// read as UTF-8, so umlauts in the table come through intact.
#define ONTOP_BUILD(name, word, file, section, action, desk, stays)                                       \
    rows.append(Build{QStringLiteral(#name), QString::fromUtf8(word), QString::fromUtf8(file),           \
                      QString::fromUtf8(section), QString::fromUtf8(action), QString::fromUtf8(desk), stays});
#include "builds.def"
#undef ONTOP_BUILD
    return rows;
}

}  // namespace

QString Build::caption() const {
    return QStringLiteral("Pinnatik %1   ( Dieses Fenster ist immer zu sehen auch bei aktiviertem "
                          "Bildschirmschoner. Mit Monitor Aufweckfunktion !)")
        .arg(actionWord);
}

const QList<Build>& builds() {
    // Built on the first call only; later calls return the same list, so pointers handed out by
    // buildNamed stay valid.
    static const QList<Build> rows = makeBuilds();
    return rows;
}

const Build* buildNamed(const QString& name) {
    // The name loses its ".exe" first and is then compared ignoring case, so "PinnatikSperren.EXE"
    // and "pinnatiksperren" find the same row.
    const QString stem = withoutExe(name);
    for (const Build& b : builds())
        if (b.deliverable.compare(stem, Qt::CaseInsensitive) == 0) return &b;
    return nullptr;
}

}  // namespace tiko::ontop
