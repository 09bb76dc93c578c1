/*
 * Builds qordesk's window, which stays hidden. On loading, it writes a shortcut named "qordesk" to
 * the qordesk.scf launcher in the program folder, reports the outcome in a message box and
 * unloads. The checked states of the first two buttons of the Option1 control array choose the
 * shortcut folder.
 */
#include "frmtray.h"

#include "modul_lnk.h"
#include "fixedplace.h"

namespace tiko {

frmTray::frmTray(Program& program) : Form(program, QStringLiteral("frmTray")) {
    setCaption(QStringLiteral("Qordesk"));
    setBorder(Border::Sizable);
    setShowInTaskbar(false);
    setCenterOnScreen(true);
    new FixedPlace(this);
    setClientSizeTwips(6105, 4620);

    Frame1 = add<QGroupBox>(QStringLiteral("Frame1"), nullptr, 240, 2760, 2775, 1455);
    Frame1->setTitle(QStringLiteral("Verknüpfung mit .."));
    const QString options[] = {QStringLiteral("Option2"), QStringLiteral("&Autostart-Ordner"),
                               QStringLiteral("&Desktop")};
    // Each button is registered as "Option1" with its index i, stacked 360 twips apart inside
    // Frame1.
    for (int i = 0; i < 3; ++i) {
        auto* o = add<QRadioButton>(QStringLiteral("Option1"), Frame1, 120, 300 + i * 360, 2535, 255, i);
        o->setText(options[i]);
        Option1 << o;
    }
    // With the middle button checked, Form_Load passes (false, true) to FolderFromOptions, and the
    // shortcut goes to the Startup folder.
    Option1[1]->setChecked(true);

    TrayI = add<QLabel>(QStringLiteral("TrayI"), nullptr, 240, 240, 480, 480);
    for (int i = 0; i < 4; ++i)
        MenuPicContainer << add<QLabel>(QStringLiteral("MenuPicContainer"), nullptr, 960 + i * 600, 240, 480, 480, i);
}

void frmTray::Form_Load() {
    hide();
    const QString folder = FolderFromOptions(Option1[0]->isChecked(), Option1[1]->isChecked());

    // On Linux, CreateShellShortcut maps this folder-plus-backslash form to the program folder's
    // file qordesk.scf.
    const QString target = program().programFolder() + QStringLiteral("\\qordesk.scf");
    if (CreateShellShortcut(program(), folder, target, QStringLiteral("qordesk"), -1))
        program().msgBox(QStringLiteral("Verknüpfung wurde erstellt. Beim nächsten Start wird Windows 8 zur "
                                        "Desktop-Oberfläche weitergeleitet"),
                         MsgButtons::OK, MsgIcon::Information, caption());
    else
        program().msgBox(QStringLiteral("Verknüpfung konnte nicht erstellt werden."), MsgButtons::OK,
                         MsgIcon::Critical, QStringLiteral("Fehler"));
    unload();
}

}  // namespace tiko
