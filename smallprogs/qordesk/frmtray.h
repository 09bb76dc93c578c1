#pragma once
#include <QGroupBox>
#include <QLabel>
#include <QList>
#include <QRadioButton>

#include "form.h"

namespace tiko {

// qordesk's only window, never shown: its load writes the Startup launcher
// to "qordesk.scf", says how that went, and ends the program.
class frmTray : public Form {
    Q_OBJECT
public:
    explicit frmTray(Program& program);

    QGroupBox* Frame1;
    QList<QRadioButton*> Option1;
    QLabel* TrayI;
    QList<QLabel*> MenuPicContainer;

protected:
    void Form_Load() override;
};

}  // namespace tiko
