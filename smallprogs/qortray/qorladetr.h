#pragma once
#include <QComboBox>
#include <QLabel>

#include "controls.h"
#include "form.h"

namespace tiko {

// The tray program's CD/DVD door window, at the screen's bottom-right corner.
class qorladetr : public Form {
    Q_OBJECT
public:
    explicit qorladetr(Program& program);

    XpButton* xpButton1;
    QComboBox* Combo1;
    XpButton* xpButton2;
    QLabel* Label1;
    XpButton* xpButton3;
    XpButton* xpButton4;

protected:
    void Form_Load() override;
    void showEvent(QShowEvent* e) override;

private:
    void placeInCorner();
    bool cornered_ = false;
};

}  // namespace tiko
