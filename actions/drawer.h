#pragma once
#include <QAction>
#include <QList>
#include <QMenu>
#include <QSystemTrayIcon>

#include "form.h"

namespace tiko::actions {

// The drawer icon's hidden holder window: a notification-area icon whose menu
// opens and closes the door of each optical drive (D the first, E the second,
// ...). "Beenden" unloads the window and with it ends the program.
class qordrawer : public Form {
    Q_OBJECT
public:
    explicit qordrawer(Program& program);

    QSystemTrayIcon* trayIcon = nullptr;
    QMenu* trayMenu = nullptr;
    // Per drive: the open and the close entry, in drive order.
    QList<QAction*> openItems;
    QList<QAction*> closeItems;
    QAction* mnEnde = nullptr;

    // Sends the two media-control commands for one drive letter.
    void moveDoor(QChar letter, bool open);

protected:
    void Form_Load() override;
    void Form_Unload(bool& cancel) override;
};

// The program's whole run: says so and ends with a non-zero code where the
// desktop has no notification area.
int runDrawer(Program& program);

}  // namespace tiko::actions
