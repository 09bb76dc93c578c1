#pragma once
#include <QComboBox>
#include <QGroupBox>
#include <QList>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QString>
#include <optional>

#include "form.h"

namespace tiko::cpuload {

// One row of the build table (builds.def): the six programs share the window
// design and differ only here.
struct Build {
    QString program;        // deliverable, "ruvolasperren"
    QString window;         // window name and INI section, "ruvolasperre"
    QString iniFile;        // "cpusperren.ini"
    QString action;         // action program, "sperren.exe"
    QString confirmWindow;  // desktop confirmation window, "DeskLOe"
    QString actionWord;     // "Sperren"
};

const QList<Build>& builds();
// The row of a program file name ("ruvolasperren.exe" or "ruvolasperren").
const Build* buildOf(const QString& programFile);
// The row of the log-off build, whose window is the design's reference.
const Build& referenceBuild();

// The processor load in percent, averaged over the packages with the
// remainder dropped; -1 when it cannot be read. Never shows an error.
int GetCpuLoad(Program& program);

// The number in a threshold or load text: blanks around it allowed, a comma
// or a point as decimal sign. Nothing for an empty text or any other text.
std::optional<double> numberOf(const QString& text);

// Whether a load meets the threshold text under the chosen option. A
// threshold that is no number is met by no load, so a broken or half-typed
// threshold never starts the action.
bool conditionHolds(bool higherOption, bool lowerOption, const QString& loadText, const QString& thresholdText);

constexpr int kCountdownSeconds = 20;

// The processor-load window. Its name, caption, INI file and action program
// come from the build row of the running program.
class ruvolaabmelde : public Form {
    Q_OBJECT
public:
    explicit ruvolaabmelde(Program& program);

    const Build& build() const { return build_; }
    int counter() const { return counter_; }

    Label* Label2;
    Label* Label1;
    Label* Label3;
    QGroupBox* Frame1;
    Label* Label8;
    QComboBox* Combo1;
    QRadioButton* Option2;
    QRadioButton* Option1;
    Label* Label4;
    Label* Label5;
    Label* Label6;
    Label* Label7;
    QPushButton* xpButton1;
    QPushButton* xpButton4;
    QPushButton* xpButton3;
    QPushButton* xpButton2;
    QListWidget* List1;
    Timer* Timer1;
    Timer* Timer2;
    Timer* Timer3;

protected:
    void Form_Load() override;
    void Form_Unload(bool& cancel) override;

private:
    void Timer1_Timer();
    void Timer2_Timer();
    void Timer3_Timer();
    void Combo1_Change();
    void syncThresholdPosition();
    void xpButton1_Click();
    void xpButton2_Click();
    void xpButton3_Click();
    void xpButton4_Click();

    const Build& build_;
    int counter_ = kCountdownSeconds;
};

}  // namespace tiko::cpuload
