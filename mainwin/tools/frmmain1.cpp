/*
 * The window for safely removing a USB drive. On load it sits in the bottom-right corner of the
 * primary screen's free area. It fills the drop-down with those volumes of a removable-storage
 * snapshot that have a USB device id, and keeps the whole snapshot in volumes_ so each entry's
 * item data can index it. Ejecting copies the chosen volume, locks the controls through
 * setWorking, and runs EjectUsbDrive while showProgress reports each step. It then reports the
 * outcome in a message box and rebuilds the list. The refresh button hands the form to
 * program().reload.
 */
#include "frmmain1.h"

#include <QCoreApplication>
#include <QCursor>
#include <QFontMetrics>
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
    // Not centred: Form_Load moves the window to the screen corner instead.
    setCenterOnScreen(false);
    setClientSizeTwips(5295, 1995);
    setBackColor(client(), activeTitleBarColor());

    xpFrame1 = add<QGroupBox>(QStringLiteral("xpFrame1"), nullptr, 840, 0, 2055, 1455);
    xpFrame1->setTitle(QStringLiteral("Laufwerksauswahl"));
    xpButton2 = add<XpButton>(QStringLiteral("xpButton2"), xpFrame1, 120, 360, 1815, 375);
    xpButton2->setText(QStringLiteral("Laufwerke aktualisieren"));
    cbDrive = add<QComboBox>(QStringLiteral("cbDrive"), xpFrame1, 120, 960, 1815, 315);
    // Editable so the prompt text can show. NoInsert keeps typed text from becoming an entry.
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

    lblWait = add<QLabel>(QStringLiteral("lblWait"), nullptr, 120, 1500, 5055, 435);
    lblWait->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Plain text, so volume names are shown exactly as written even if they look like markup.
    lblWait->setTextFormat(Qt::PlainText);
    lblWait->hide();

    onClick(xpButton2, [this] { this->program().reload(*this); });
    onClick(xpButton1, [this] { eject(); });
    onClick(cmdEject, [this] { eject(); });
    onClick(xpButton3, [this] { unload(); });
    // Editing the box's text rebuilds the drive list through the form's onEvent wrapper. The
    // rebuild also clears what was typed.
    connect(cbDrive->lineEdit(), &QLineEdit::textEdited, this, [this] { onEvent([this] { RefreshDriveList(); }); });
}

void frmMain1::Form_Load() {
    // Placed before the list is filled. showEvent corrects the position once the real frame is
    // known.
    placeBottomRight();
    RefreshDriveList();
}

void frmMain1::placeBottomRight() {
    QScreen* screen = QGuiApplication::primaryScreen();
    // Without a primary screen the window stays where it is.
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    placedFrame_ = frameGeometry().size();
    // QRect's right and bottom are the last pixel, hence the +1. For an area from 0 to 1919 and a
    // 400-pixel frame, x is 1920 - 400 = 1520. The frame size used is stored so showEvent can tell
    // whether it changed.
    move(area.right() + 1 - placedFrame_.width(), area.bottom() + 1 - placedFrame_.height());
}

void frmMain1::showEvent(QShowEvent* e) {
    Form::showEvent(e);
    // The window manager's frame is known only once the window is shown; the
    // corner is the frame's, so place it again when the frame has grown.
    auto replace = [this] {
        // Moves the window only while the form is loaded and only if the frame differs from the
        // one last placed, so a stable frame is not moved again.
        if (isLoaded() && frameGeometry().size() != placedFrame_) placeBottomRight();
    };
    replace();
    // A second check after 300 ms catches a frame that is added after the first check.
    QTimer::singleShot(300, this, replace);
}

void frmMain1::RefreshDriveList() {
    // Eject stays disabled until a USB entry is found, so an empty list offers nothing to eject.
    cmdEject->setEnabled(false);
    cbDrive->clear();
    cbDrive->setEditText(QString());
    const StorageSnapshot s = program().services().get<RemovableStorage>().snapshot();
    // The whole snapshot is kept, not only the USB volumes, so item data indexes volumes_
    // directly. With volumes [A without a USB id, B with one], the box gets one entry, B, with
    // item data 1.
    volumes_ = s.volumes;
    for (int i = 0; i < volumes_.size(); ++i)
        if (!GetUsbDeviceId(program(), volumes_[i].key).isEmpty()) cbDrive->addItem(volumes_[i].name(), i);
    if (cbDrive->count() > 0) {
        // The first USB volume is selected and eject is allowed.
        cbDrive->setCurrentIndex(0);
        cmdEject->setEnabled(true);
    }
}

namespace {

QString quotedList(const QStringList& names) {
    // Names in single quotes, joined by a comma and a space: {"a", "b"} gives 'a', 'b'. It is
    // called only with non-empty lists.
    return u'\'' + names.join(QStringLiteral("', '")) + u'\'';
}

// What the user reads when a step of the release was never answered: which
// step, and what had been done up to then.
QString notFinishedText(const QString& name, const ReleaseResult& r) {
    QString step;
    // r.call picks the step that got no answer, and the step's %1 is filled with r.blocker.
    switch (r.call) {
    case ReleaseResult::Unmount: step = QStringLiteral("Das Aushängen von '%1'"); break;
    case ReleaseResult::Lock: step = QStringLiteral("Das Sperren von '%1'"); break;
    case ReleaseResult::PowerOff: step = QStringLiteral("Das Ausschalten von '%1'"); break;
    case ReleaseResult::Eject: step = QStringLiteral("Das Auswerfen von '%1'"); break;
    case ReleaseResult::Mount: step = QStringLiteral("Das Einhängen von '%1'"); break;
    }
    QString text = QStringLiteral("Laufwerk '") + name + QStringLiteral("' wurde nicht fertig entfernt: ") +
                   step.arg(r.blocker) + QStringLiteral(" blieb ohne Antwort.");
    // Partial work is listed so the user knows what state the drive was left in. When nothing was
    // unmounted or locked, the text says that nothing was changed before.
    if (!r.unmounted.isEmpty()) text += QStringLiteral(" Ausgehängt wurde: ") + quotedList(r.unmounted) + u'.';
    if (!r.locked.isEmpty()) text += QStringLiteral(" Gesperrt wurde: ") + quotedList(r.locked) + u'.';
    if (r.unmounted.isEmpty() && r.locked.isEmpty()) text += QStringLiteral(" Davor wurde nichts geändert.");
    // Every variant ends by telling the user not to unplug the drive yet.
    return text + QStringLiteral(" Ziehen Sie das Laufwerk noch nicht ab.");
}

}  // namespace

void frmMain1::setWorking(bool on) {
    // working_ is the flag eject checks to refuse a second release while one is running.
    working_ = on;
    for (QWidget* w : {static_cast<QWidget*>(xpFrame1), static_cast<QWidget*>(xpButton1),
                       static_cast<QWidget*>(xpButton3), static_cast<QWidget*>(cmdEject)})
        w->setEnabled(!on);
    // On finishing, eject is re-enabled only when the box has entries, the same rule
    // RefreshDriveList keeps.
    if (!on) cmdEject->setEnabled(cbDrive->count() > 0);
    lblWait->setVisible(on);
    if (!on) lblWait->clear();
    // The override cursor is touched only when a GUI application exists. Each call with true must
    // be matched by one with false, since restoreOverrideCursor undoes one set.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        if (on) QGuiApplication::setOverrideCursor(QCursor(Qt::BusyCursor));
        else QGuiApplication::restoreOverrideCursor();
    }
}

void frmMain1::showProgress(const ReleaseProgress& p) {
    QString doing;
    switch (p.call) {
    case ReleaseResult::Unmount: doing = QStringLiteral("wird ausgehängt"); break;
    case ReleaseResult::Lock: doing = QStringLiteral("wird gesperrt"); break;
    case ReleaseResult::PowerOff: doing = QStringLiteral("wird ausgeschaltet"); break;
    case ReleaseResult::Eject: doing = QStringLiteral("wird ausgeworfen"); break;
    case ReleaseResult::Mount: doing = QStringLiteral("wird wieder eingehängt"); break;
    }
    // Whole seconds waited. Under 1000 ms nothing is shown, 5000 ms gives " (5 s)", and 75000 ms
    // gives " (1:15 min)" with the seconds padded to two digits.
    const qint64 s = p.waitedMs / 1000;
    QString waited;
    if (s >= 60) waited = QStringLiteral(" (%1:%2 min)").arg(s / 60).arg(s % 60, 2, 10, QLatin1Char('0'));
    else if (s > 0) waited = QStringLiteral(" (%1 s)").arg(s);
    const QString rest = QStringLiteral("' ") + doing + QStringLiteral(" …") + waited;
    // Long mount paths lose their middle, so that the line fits.
    const QFontMetrics fm(lblWait->font());
    // The room for the name is the label width minus the opening quote and the rest of the line,
    // less 2 pixels. A negative room is clamped to 0 before elision.
    const int room = lblWait->width() - fm.horizontalAdvance(u'\'' + rest) - 2;
    lblWait->setText(QStringLiteral("Bitte warten, das Laufwerk wird sicher entfernt.\n'") +
                     fm.elidedText(p.name, Qt::ElideMiddle, std::max(room, 0)) + rest);
}

void frmMain1::selectVolume(const StorageVolume& volume) {
    // Index of the first entry on the same drive. It is used only when no entry has the same
    // volume key.
    int sameDrive = -1;
    for (int i = 0; i < cbDrive->count(); ++i) {
        const int v = cbDrive->itemData(i).toInt();
        // Entries whose item data is out of range for volumes_ are skipped.
        if (v < 0 || v >= volumes_.size()) continue;
        if (volumes_[v].key == volume.key) {
            cbDrive->setCurrentIndex(i);
            return;
        }
        if (sameDrive < 0 && volumes_[v].driveId == volume.driveId) sameDrive = i;
    }
    // With no match of either kind, the selection stays where RefreshDriveList left it, on the
    // first entry.
    if (sameDrive >= 0) cbDrive->setCurrentIndex(sameDrive);
}

void frmMain1::eject() {
    // Refused with an empty list or while a release is already running.
    if (cbDrive->count() == 0 || working_) return;
    // With no current index, the first entry is used.
    const int index = cbDrive->currentIndex() < 0 ? 0 : cbDrive->currentIndex();
    const int i = cbDrive->itemData(index).toInt();
    if (i < 0 || i >= volumes_.size()) return;
    // Copied, because RefreshDriveList at the end replaces volumes_ while the volume's name is
    // still needed for the messages.
    const StorageVolume volume = volumes_[i];
    ReleaseResult outcome;
    setWorking(true);
    // The callback rewrites lblWait for each progress report. The outcome tells why a release
    // failed or how far it got.
    const bool released =
        EjectUsbDrive(program(), volume.key, true, &outcome, [this](const ReleaseProgress& p) { showProgress(p); });
    setWorking(false);
    if (!isLoaded()) return;  // the session ended meanwhile
    // The cases are checked in this order: a step without an answer, any other refusal (naming
    // volumes that could not be remounted), success with nothing to do, then plain success.
    if (!released && outcome.kind == ReleaseResult::NotFinished) {
        program().msgBox(notFinishedText(volume.name(), outcome), MsgButtons::OK, MsgIcon::Exclamation);
    } else if (!released) {
        QString text = QStringLiteral("Laufwerk '") + volume.name() + QStringLiteral("' konnte nicht ") +
                       QStringLiteral("enfernt werden.");
        // One volume takes the singular verb, several take the plural.
        if (!outcome.notMountedAgain.isEmpty())
            text += u' ' + quotedList(outcome.notMountedAgain) +
                    (outcome.notMountedAgain.size() == 1 ? QStringLiteral(" konnte nicht wieder eingehängt werden.")
                                                         : QStringLiteral(" konnten nicht wieder eingehängt werden."));
        program().msgBox(text, MsgButtons::OK, MsgIcon::Exclamation);
    } else if (outcome.step == ReleaseResult::Nothing) {
        // Released, but outcome.step is Nothing: the message says the volume is not mounted,
        // cannot be powered off and may simply be unplugged.
        program().msgBox(QStringLiteral("Laufwerk '") + volume.name() +
                             QStringLiteral("' ist nicht eingehängt und lässt sich nicht ausschalten; es wurde "
                                            "nichts getan. Es kann abgezogen werden."),
                         MsgButtons::OK, MsgIcon::Information);
    } else {
        program().msgBox(QStringLiteral("Laufwerk '") + volume.name() + QStringLiteral("' wurde ") +
                             QStringLiteral("erfolgreich enfernt."),
                         MsgButtons::OK, MsgIcon::Information);
    }
    // A refusal too may have changed what is mounted where; the drive that
    // stays keeps the selection.
    RefreshDriveList();
    if (!released) selectVolume(volume);
}

}  // namespace tiko
