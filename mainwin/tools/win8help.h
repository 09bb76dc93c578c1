#pragma once
#include <QPlainTextEdit>

#include "controls.h"
#include "form.h"

namespace tiko {

// How to undo the start-desktop shortcut of qordesk.
class win8help : public Form {
    Q_OBJECT
public:
    explicit win8help(Program& program);

    QPlainTextEdit* Text1;
    XpButton* xpButton1;
};

}  // namespace tiko
