#pragma once
#include <QList>
#include <QString>
#include <QStringList>

namespace tiko::adjustable {

enum class Generation { Autostart, Manual };  // "A" (file stems ending in 1) and "B"

// One build of the adjustable countdown: everything that differs between the
// twelve deliverables.
struct Build {
    QString deliverable;   // "tikosperren1"
    Generation generation;
    QString window;        // "tikofesperren1"
    QString title;         // the program's title
    QString fileName;      // duration file and flag file, "TextBox15.txt"
    QString action;        // the program started at zero, "sperren"
    QString deskWindow;    // desktop confirmation window, "DeskLOe1"
    QString quickWindow;   // Quick Launch confirmation window, "QLXP8e1"
    QString actionWord;    // "Sperren"
    QString frame2Caption; // "Sperren in..."
    bool staysOpenAtZero;
    bool hasFrame5;
    int windowHeight;      // twips
    QStringList text2Breaks;
    bool text2TrailingBlank;
    QString command5Caption;
    QString command6Caption;
    QString command6ToolTip;

    bool autostart() const { return generation == Generation::Autostart; }
    QString programFile() const { return deliverable + QStringLiteral(".exe"); }

    QString caption() const;      // the window's design caption
    QString label8() const;
    QStringList text2Lines() const;  // each line without its CR LF
    QString text2() const;           // every line followed by CR LF
};

const QList<Build>& builds();
// The build of a deliverable ("tikosperren1") or program file ("tikosperren1.exe",
// any case); nullptr when there is none.
const Build* buildNamed(const QString& name);

}  // namespace tiko::adjustable
