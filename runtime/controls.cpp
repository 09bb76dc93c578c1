#include "controls.h"

#include <QApplication>
#include <QPalette>

namespace tiko {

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
