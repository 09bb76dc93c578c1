#pragma once
#include <QLineEdit>
#include <QLabel>
#include <memory>

#include "controls.h"
#include "form.h"
#include "module1upd.h"
#include "platform/internet.h"
#include "timer.h"

namespace tiko {

// "Quorvel Update": compares the version on the web site with the running
// program's and offers to download and start the newer installer.
class updater8 : public Form {
    Q_OBJECT
public:
    explicit updater8(Program& program);
    ~updater8() override;

    XpButton* xpButton2;
    Label* Label3;
    Label* lblstat;
    QLineEdit* txtUpdate;
    XpButton* xpButton1;
    Label* Label1;
    XpButton* xpButton3;
    Timer* Timer1;
    std::unique_ptr<InternetSession> Inet;   // the download
    std::unique_ptr<InternetSession> Inet1;  // the version check
    QLabel* Image1;
    Label* Label2;
    QLineEdit* Text1;

    // The whole content of a file as text; nothing calls it.
    QString OpenFile(const QString& fileName) const;

protected:
    void Form_Load() override;
    void Form_Unload(bool& cancel) override;

private:
    void xpButton2_Click();
    void xpButton1_Click();
    void Timer1_Timer();

    UpdateSource source_;
    QString versionAddress_;
    QString installerAddress_;
    QString folder_;
    bool transferring_ = false;  // the window takes clicks meanwhile, and ignores these two
};

// Whether a version text from the web site names a newer version than the
// current one: compared as text, character by character.
bool UpdateIsNewer(const QString& candidate, const QString& current);

// The part of the version file the window shows and compares.
QString VersionCandidate(const QByteArray& versionFile);

}  // namespace tiko
