#include "controls.h"

#include <QApplication>
#include <QPalette>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace tiko {

void XpButton::paintEvent(QPaintEvent*) {
    QStylePainter p(this);
    QStyleOptionButton opt;
    initStyleOption(&opt);
    const QString caption = opt.text;
    opt.text.clear();
    p.drawControl(QStyle::CE_PushButton, opt);
    const QRect area = style()->subElementRect(QStyle::SE_PushButtonContents, &opt, this).adjusted(2, 0, -2, 0);
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    p.drawText(area, Qt::AlignCenter | Qt::TextWordWrap, caption);
}

void setFontHint(QWidget* w, const QString& family, double points, bool bold) {
    QFont f = w->font();
    // Liberation Sans keeps the narrow metrics the designs were laid out in;
    // DejaVu Sans, the usual default, is wide enough to clip captions.
    f.setFamilies({family, QStringLiteral("Liberation Sans"), QStringLiteral("Arial"), QStringLiteral("Sans Serif")});
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(points);
    f.setBold(bold);
    w->setFont(f);
}

void setTextColor(QWidget* w, const QColor& color) {
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, color);
    p.setColor(QPalette::Text, color);
    p.setColor(QPalette::ButtonText, color);
    w->setPalette(p);
}

void setBackColor(QWidget* w, const QColor& color) {
    QPalette p = w->palette();
    p.setColor(QPalette::Window, color);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

QColor activeTitleBarColor() { return QApplication::palette().color(QPalette::Active, QPalette::Highlight); }

QColor highlightTextColor() { return QApplication::palette().color(QPalette::Active, QPalette::HighlightedText); }

}  // namespace tiko
