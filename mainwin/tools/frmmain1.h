#pragma once
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include "controls.h"
#include "form.h"
#include "platform/removable.h"

namespace tiko {

// "USB-Laufwerk / Stick sicher entfernen": lists the volumes of USB storage
// devices and releases the device behind the chosen one.
class frmMain1 : public Form {
    Q_OBJECT
public:
    explicit frmMain1(Program& program);

    QGroupBox* xpFrame1;
    XpButton* xpButton2;
    QComboBox* cbDrive;
    XpButton* xpButton1;
    XpButton* xpButton3;
    QLabel* Picture2;
    QLabel* Picture1;
    QPushButton* cmdEject;
    // Shows that a release is under way while the system works on it.
    QLabel* lblWait;

    // Rebuilds cbDrive; an entry's item data is the volume's index in the
    // system's volume list as it stood then.
    void RefreshDriveList();

protected:
    void Form_Load() override;
    void showEvent(QShowEvent* e) override;

private:
    void eject();
    void placeBottomRight();
    void showProgress(const ReleaseProgress& p);
    void setWorking(bool on);
    void selectVolume(const StorageVolume& volume);

    QList<StorageVolume> volumes_;
    QSize placedFrame_;
    bool working_ = false;
};

}  // namespace tiko
