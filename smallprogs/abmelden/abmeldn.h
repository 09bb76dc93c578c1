#pragma once
#include <QGroupBox>
#include <QRadioButton>

#include "controls.h"
#include "form.h"

namespace tiko {

// The log-off program's only window. It does its work in the load event and
// unloads itself there, so it is never seen.
class abmeldn : public Form {
    Q_OBJECT
public:
    explicit abmeldn(Program& program);

    QRadioButton* Option1;
    QRadioButton* Option2;
    QRadioButton* Option3;
    Label* Label1;
    QGroupBox* Frame1;

protected:
    void Form_Load() override;
};

}  // namespace tiko
