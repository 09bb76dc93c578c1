#pragma once
#include <QPushButton>

#include "form.h"

namespace tiko {

// The monitor-off program's only window: it turns the monitor off in its
// load event and ends there, so it is never seen.
class qorblankv : public Form {
    Q_OBJECT
public:
    explicit qorblankv(Program& program);

    QPushButton* Command1;

protected:
    void Form_Load() override;
    void Command1_Click();

private:
    void monitorOff();
};

}  // namespace tiko
