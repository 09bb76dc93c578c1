#include "frmmain1.h"

#include <QGuiApplication>
#include <QIcon>
#include <QLineEdit>
#include <QScreen>
#include <QStyle>
#include <QTimer>

#include "modeject.h"

namespace tiko {

frmMain1::frmMain1(Program& program) : Form(program, QStringLiteral("frmMain1")) {
    setCaption(QStringLiteral("USB-Laufwerk / Stick sicher entfernen"));
    setBorder(Border::FixedSingle);
    setCenterOnScreen(false);
    setClientSizeTwips(5295, 1995);
    setBackColor(client(), activeTitleBarColor());

    xpFrame1 = add<QGroupBox>(QStringLiteral("xpFrame1"), nullptr, 840, 0, 2055, 1455);
    xpFrame1->setTitle(QStringLiteral("Laufwerksauswahl"));
    xpButton2 = add<XpButton>(QStringLiteral("xpButton2"), xpFrame1, 120, 360, 1815, 375);
    xpButton2->setText(QStringLiteral("Laufwerke aktualisieren"));
    cbDrive = add<QComboBox>(QStringLiteral("cbDrive"), xpFrame1, 120, 960, 1815, 315);
    cbDrive->setEditable(true);
    cbDrive->setInsertPolicy(QComboBox::NoInsert);
    cbDrive->setEditText(QStringLiteral("Laufwerksauswahl"));
    // Mount paths are often longer than the box.
    showWholeEntries(cbDrive);

    xpButton1 = add<XpButton>(QStringLiteral("xpButton1"), nullptr, 3000, 120, 2175, 615);
    xpButton1->setText(QStringLiteral("Sicheres entfernen des USB-Laufwerkes / Stick"));
    xpButton3 = add<XpButton>(QStringLiteral("xpButton3"), nullptr, 3000, 840, 2175, 615);
    xpButton3->setText(QStringLiteral("Beenden / Schliessen ohne Aktion"));

    Picture2 = add<QLabel>(QStringLiteral("Picture2"), nullptr, 120, 480, 615, 615);
    const QIcon drive = QIcon::fromTheme(QStringLiteral("drive-removable-media-usb"),
                                         style()->standardIcon(QStyle::SP_DriveHDIcon));
    Picture2->setPixmap(drive.pixmap(Picture2->size()).scaled(Picture2->size(), Qt::KeepAspectRatio,
                                                               Qt::SmoothTransformation));
    Picture1 = add<QLabel>(QStringLiteral("Picture1"), nullptr, 0, 0, 615, 615);

    // Below the client area: no click reaches it.
    cmdEject = add<QPushButton>(QStringLiteral("cmdEject"), nullptr, 2040, 4680, 3465, 345);
    cmdEject->setText(QStringLiteral("Sicheres entfernen des USB-Laufwerkes"));

    onClick(xpButton2, [this] { this->program().reload(*this); });
    onClick(xpButton1, [this] { eject(); });
    onClick(cmdEject, [this] { eject(); });
    onClick(xpButton3, [this] { unload(); });
    connect(cbDrive->lineEdit(), &QLineEdit::textEdited, this, [this] { onEvent([this] { RefreshDriveList(); }); });
}

void frmMain1::Form_Load() {
    placeBottomRight();
    RefreshDriveList();
}

void frmMain1::placeBottomRight() {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    placedFrame_ = frameGeometry().size();
    move(area.right() + 1 - placedFrame_.width(), area.bottom() + 1 - placedFrame_.height());
}

void frmMain1::showEvent(QShowEvent* e) {
    Form::showEvent(e);
    // The window manager's frame is known only once the window is shown; the
    // corner is the frame's, so place it again when the frame has grown.
    auto replace = [this] {
        if (isLoaded() && frameGeometry().size() != placedFrame_) placeBottomRight();
    };
    replace();
    QTimer::singleShot(300, this, replace);
}

void frmMain1::RefreshDriveList() {
    cmdEject->setEnabled(false);
    cbDrive->clear();
    cbDrive->setEditText(QString());
    const StorageSnapshot s = program().services().get<RemovableStorage>().snapshot();
    volumes_ = s.volumes;
    for (int i = 0; i < volumes_.size(); ++i)
        if (!GetUsbDeviceId(program(), volumes_[i].key).isEmpty()) cbDrive->addItem(volumes_[i].name(), i);
    if (cbDrive->count() > 0) {
        cbDrive->setCurrentIndex(0);
        cmdEject->setEnabled(true);
    }
}

void frmMain1::eject() {
    if (cbDrive->count() == 0) return;
    const int index = cbDrive->currentIndex() < 0 ? 0 : cbDrive->currentIndex();
    const int i = cbDrive->itemData(index).toInt();
    if (i < 0 || i >= volumes_.size()) return;
    const StorageVolume volume = volumes_[i];
    ReleaseResult outcome;
    if (!EjectUsbDrive(program(), volume.key, true, &outcome)) {
        program().msgBox(QStringLiteral("Laufwerk '") + volume.name() + QStringLiteral("' konnte nicht ") +
                             QStringLiteral("enfernt werden."),
                         MsgButtons::OK, MsgIcon::Exclamation);
    } else if (outcome.step == ReleaseResult::Nothing) {
        program().msgBox(QStringLiteral("Laufwerk '") + volume.name() +
                             QStringLiteral("' ist nicht eingehängt und lässt sich nicht ausschalten; es wurde "
                                            "nichts getan. Es kann abgezogen werden."),
                         MsgButtons::OK, MsgIcon::Information);
    } else {
        program().msgBox(QStringLiteral("Laufwerk '") + volume.name() + QStringLiteral("' wurde ") +
                             QStringLiteral("erfolgreich enfernt."),
                         MsgButtons::OK, MsgIcon::Information);
    }
    // A refusal too may have changed what is mounted where.
    RefreshDriveList();
}

}  // namespace tiko
