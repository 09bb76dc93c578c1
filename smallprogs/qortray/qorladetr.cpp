/*
 * Builds the small CD/DVD door window and keeps it at the bottom-right corner of the primary
 * screen. The constructor lays out the controls in twips and wires the four buttons. The first two
 * pass the combo's text to OpenCdDoor and CloseCdDoor, the third shows the About form and the
 * fourth unloads this window. Form_Load fills the combo with drive letters and moves the window.
 * showEvent moves it once more shortly after the first show, when the frame size is final.
 */
#include "qorladetr.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

#include "cddoor.h"
#include "frmabout.h"

namespace tiko {

namespace {
// Used by the constructor for the window's background and text; the combo gets its own grey base
// further down.
const QColor kBack(0xC1, 0xD2, 0xEE);
const QColor kText(0x00, 0x00, 0x80);
}  // namespace

qorladetr::qorladetr(Program& program) : Form(program, QStringLiteral("qorladetr")) {
    setCaption(QStringLiteral(" CD / DVD"));
    setBorder(Border::FixedSingle);
    setShowInTaskbar(false);
    setCenterOnScreen(false);
    setClientSizeTwips(3225, 1920);
    setAutoFillBackground(true);
    setBackColor(this, kBack);
    setTextColor(this, kText);

    xpButton1 = add<XpButton>(QStringLiteral("xpButton1"), nullptr, 120, 120, 855, 375);
    xpButton1->setText(QStringLiteral("Öffnen"));
    Combo1 = add<QComboBox>(QStringLiteral("Combo1"), nullptr, 1065, 120, 1095, 315);
    Combo1->setEditable(true);
    Combo1->setInsertPolicy(QComboBox::NoInsert);
    setFontHint(Combo1, QStringLiteral("MS Sans Serif"), 8.25, true);
    {
        QPalette p = Combo1->palette();
        p.setColor(QPalette::Base, QColor(0xC0, 0xC0, 0xC0));
        Combo1->setPalette(p);
    }
    Combo1->setEditText(QStringLiteral("Auswahl"));
    xpButton2 = add<XpButton>(QStringLiteral("xpButton2"), nullptr, 2280, 120, 855, 375);
    xpButton2->setText(QStringLiteral("Schließen"));
    Label1 = add<QLabel>(QStringLiteral("Label1"), nullptr, 165, 480, 2895, 375);
    Label1->setWordWrap(true);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label1->setText(QStringLiteral("Laufwerksbuchtabe des CD / DVD wählen und Öffnen/Schließen  klicken."));
    xpButton3 = add<XpButton>(QStringLiteral("xpButton3"), nullptr, 240, 960, 1215, 375);
    xpButton3->setText(QStringLiteral("Über ?"));
    xpButton4 = add<XpButton>(QStringLiteral("xpButton4"), nullptr, 1680, 960, 1215, 375);
    xpButton4->setText(QStringLiteral(" Beenden"));

    // The text goes to the door routines as it stands, chosen or typed.
    onClick(xpButton1, [this] { OpenCdDoor(this->program(), Combo1->currentText()); });
    onClick(xpButton2, [this] { CloseCdDoor(this->program(), Combo1->currentText()); });
    onClick(xpButton3, [this] { this->program().form<frmAbout>().show(); });
    onClick(xpButton4, [this] { unload(); });
}

void qorladetr::Form_Load() {
    placeInCorner();
    // Twenty-three items, the letters D through Z inclusive.
    for (char16_t c = u'D'; c <= u'Z'; ++c) Combo1->addItem(QString(QChar(c)));
    // An editable combo clears its edit text when no index is current, so the prompt is set again
    // afterwards; until the user picks or types, that prompt is what the door buttons pass on.
    Combo1->setCurrentIndex(-1);
    Combo1->setEditText(QStringLiteral("Auswahl"));
}

void qorladetr::placeInCorner() {
    QScreen* s = QGuiApplication::primaryScreen();
    if (!s) return;
    // The whole screen, so the window may cover a panel.
    const QRect screen = s->geometry();
    const QRect frame = frameGeometry();
    // The frame's right and bottom edges meet the screen's: on a 1920×1080 screen at 0,0, a
    // 230×160 frame goes to 1690,920.
    move(screen.x() + screen.width() - frame.width(), screen.y() + screen.height() - frame.height());
}

void qorladetr::showEvent(QShowEvent* e) {
    Form::showEvent(e);
    // Only the first show schedules the delayed move; Form_Load still corners the window on each
    // load.
    if (cornered_) return;
    cornered_ = true;
    // The frame is known only once the window manager has framed the window.
    QTimer::singleShot(100, this, [this] { placeInCorner(); });
}

}  // namespace tiko
