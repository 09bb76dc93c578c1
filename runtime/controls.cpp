#include "controls.h"

#include <QApplication>
#include <QPalette>

namespace tiko {

void setFontHint(QWidget* w, const QString& family, double points, bool bold) {
    QFont f = w->font();
    // Liberation Sans keeps the narrow metrics the designs were laid out in;
    // DejaVu Sans, the usual default, is wide enough to clip captions. It
    // stands in for the classic "MS Sans Serif" at the classic default's
    // ratio: 8.25 pt there is the 8 pt default here.
    if (family.compare(QStringLiteral("MS Sans Serif"), Qt::CaseInsensitive) == 0) points *= 8.0 / 8.25;
    f.setFamilies({family, QStringLiteral("Liberation Sans"), QStringLiteral("Arial"), QStringLiteral("Sans Serif")});
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(points);
    f.setBold(bold);
    w->setFont(f);
}

void setTextColor(QWidget* w, const QColor& color) {
    // The disabled colours stay the style's, so a disabled control looks it.
    QPalette p = w->palette();
    for (auto group : {QPalette::Active, QPalette::Inactive})
        for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) p.setColor(group, role, color);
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
