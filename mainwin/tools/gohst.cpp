/*
 * The countdown notice "Aktion ausführen", with a gradient panel and a title picture. Form_Load
 * takes the start value from the command line and enables the one-second timer. Each tick in a new
 * clock second lowers the shown number by one, and the notice unloads when the number reaches
 * zero. Clicking the number pauses or resumes the countdown, and Enter unloads the notice at once.
 * signedNumberText formats every number in the classic Str style.
 */
#include "gohst.h"

#include <QKeyEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>
#include <cmath>

#include "classicval.h"

namespace tiko {

namespace {

// The gradient panel at the top of the notice.
class GradientPanel : public QWidget {
public:
    GradientPanel(QWidget* parent, QColor from, QColor to) : QWidget(parent), from_(from), to_(to) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // A vertical gradient: from_ at the top edge, to_ at the bottom.
        QLinearGradient g(0, 0, 0, height());
        g.setColorAt(0, from_);
        g.setColorAt(1, to_);
        p.fillRect(rect(), g);
    }

private:
    QColor from_, to_;
};

// Colour values of the designer are 0xBBGGRR.
QColor fromDesignColor(quint32 value) { return QColor(value & 0xff, (value >> 8) & 0xff, (value >> 16) & 0xff); }

// A fixed 492 by 18 horizontal gradient from dark to light blue. imgTitel scales it to its own
// size.
QPixmap titlePicture() {
    QPixmap pm(492, 18);
    QPainter p(&pm);
    QLinearGradient g(0, 0, pm.width(), 0);
    g.setColorAt(0, QColor(10, 36, 106));
    g.setColorAt(1, QColor(166, 202, 240));
    p.fillRect(pm.rect(), g);
    return pm;
}

}  // namespace

QString signedNumberText(double value) {
    // Up to 15 significant digits of the magnitude, with the sign added separately. For example, 3
    // gives " 3", -0.5 gives "-.5" and 0.25 gives " .25".
    QString s = QString::number(std::abs(value), 'g', 15);
    if (s.startsWith(QStringLiteral("0."))) s.remove(0, 1);  // ".5", as the classic Str writes it
    return (value < 0 ? QStringLiteral("-") : QStringLiteral(" ")) + s;
}

Gohst::Gohst(Program& program) : Form(program, QStringLiteral("Gohst")) {
    setCaption(QStringLiteral("Aktion ausführen"));
    setBorder(Border::FixedDialog);
    setShowInTaskbar(false);
    setCenterOnScreen(true);
    setClientSizeTwips(6180, 2235);

    xpPanel1 = new GradientPanel(client(), fromDesignColor(10907457), QColor(214, 226, 242));
    xpPanel1->setGeometry(twipsRect(0, 0, 6180, 3615));
    // Registered by name so the panel joins the form's controls like those made through add.
    registerControl(xpPanel1, QStringLiteral("xpPanel1"));

    Label1 = add<Label>(QStringLiteral("Label1"), xpPanel1, 390, 600, 5400, 720);
    Label1->setText(QStringLiteral(
        "Aktion wird ausgeführt ! Automatisches schliessen erfolgt nach Ende des Countdown !"));
    Label1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Label1->setWordWrap(true);
    setFontHint(Label1, QStringLiteral("MS Sans Serif"), 9.75, true);
    setTextColor(Label1, QColor(0, 0, 128));

    Lblcountdown = add<Label>(QStringLiteral("Lblcountdown"), xpPanel1, 2903, 1560, 375, 375);
    // Default start value, kept when the command line yields 0.
    Lblcountdown->setText(QStringLiteral("3"));
    Lblcountdown->setAlignment(Qt::AlignCenter);
    setFontHint(Lblcountdown, QStringLiteral("MS Sans Serif"), 18);
    setTextColor(Lblcountdown, Qt::white);
    onClick(Lblcountdown, [this] { Lblcountdown_Click(); });

    // Starts 600 twips left of the window. Form_Load later sets its width to the window's.
    imgTitel = add<QLabel>(QStringLiteral("imgTitel"), nullptr, -600, 0, 7380, 270);
    imgTitel->setScaledContents(true);
    imgTitel->setPixmap(titlePicture());

    // Created disabled. Form_Load enables it as its last step.
    CountDown = addTimer(QStringLiteral("CountDown"), 1000, false, [this] { CountDown_Timer(); });

    lblcountdown_Shadow = add<Label>(QStringLiteral("lblcountdown_Shadow"), nullptr, 2880, 5520, 1695, 255);
    lblcountdown_Shadow->setFrameShape(QFrame::Box);
    lblcountdown_Shadow->setAlignment(Qt::AlignCenter);

    // Below the visible area; nothing uses them.
    Label2 = add<Label>(QStringLiteral("Label2"), nullptr, 240, 3960, 2415, 255);
    Label3 = add<Label>(QStringLiteral("Label3"), nullptr, 240, 4320, 5655, 255);
    Label3->setText(QStringLiteral("Quorvel Wartung"));
}

void Gohst::Form_Load() {
    // Only the width follows the window; the picture keeps its place.
    ignoringErrors([this] { imgTitel->resize(width(), imgTitel->height()); });
    // Each step runs in its own ignoringErrors, so a failure in one does not stop the later steps.
    ignoringErrors([this] {
        // Only the first two characters count. A command line starting "10" gives " 10", and a
        // value of 0 leaves the default "3".
        const double start = classicVal(program().commandLine().left(2));
        if (start != 0) Lblcountdown->setText(signedNumberText(start));
    });
    ignoringErrors([this] { CountDown->setEnabled(true); });
}

void Gohst::CountDown_Timer() {
    // The timer fires about once a second, but the number drops only when the clock second differs
    // from the last tick's. Two ticks in one second therefore count once, and since lastSeconds_
    // starts at 0, a first tick at second 0 does not count.
    const int seconds = program().clock().time().second();
    if (seconds != lastSeconds_) {
        // The value is read back from the label text, so " 3" becomes 2 and " 2" written to both
        // labels. At exactly 0 the notice unloads.
        const double value = classicVal(Lblcountdown->text()) - 1;
        const QString text = signedNumberText(value);
        Lblcountdown->setText(text);
        lblcountdown_Shadow->setText(text);
        if (value == 0) Herunterfahren();
    }
    // Stored from a fresh clock read after the work, not from seconds.
    lastSeconds_ = program().clock().time().second();
}

// Toggles the timer, which pauses or resumes the countdown.
void Gohst::Lblcountdown_Click() { CountDown->setEnabled(!CountDown->enabled()); }

void Gohst::Herunterfahren() { unload(); }

void Gohst::Form_Resize() {
    // The notice has only its normal size.
    if (windowState() & (Qt::WindowMinimized | Qt::WindowMaximized)) setWindowState(Qt::WindowNoState);
}

void Gohst::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        // Enter ends the notice at once through the form's onEvent wrapper. Other keys go to the
        // base form.
        onEvent([this] { Herunterfahren(); });
        return;
    }
    Form::keyPressEvent(e);
}

}  // namespace tiko
