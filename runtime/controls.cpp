#include "controls.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QPainter>
#include <QPalette>
#include <QStyle>
#include <QStyleOptionFrame>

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

FittingLabel::FittingLabel(QWidget* parent) : Label(parent) { setWordWrap(false); }

QFont FittingLabel::fittedFont() const {
    QFont f = font();
    const int room = contentsRect().width() - 2 * margin();
    for (int i = 0; i < 200 && room > 0 && QFontMetrics(f).horizontalAdvance(text()) > room; ++i) {
        if (f.pointSizeF() > 0) {
            if (f.pointSizeF() * 0.95 < 1) break;
            f.setPointSizeF(f.pointSizeF() * 0.95);
        } else {
            if (f.pixelSize() <= 1) break;
            f.setPixelSize(f.pixelSize() - 1);
        }
    }
    return f;
}

void FittingLabel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    drawFrame(&p);
    p.setFont(fittedFont());
    const QRect area = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    style()->drawItemText(&p, area, int(alignment()), palette(), isEnabled(), text(), foregroundRole());
}

void showWholeEntries(QComboBox* combo) {
    auto fit = [combo] {
        QAbstractItemView* list = combo->view();
        for (int i = 0; i < combo->count(); ++i)
            if (combo->itemData(i, Qt::ToolTipRole).toString() != combo->itemText(i))
                combo->setItemData(i, combo->itemText(i), Qt::ToolTipRole);
        // Room for the scroll bar too, where the list gets one.
        const int scrollBar = combo->count() > combo->maxVisibleItems()
                                  ? list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list)
                                  : 0;
        const int frame = 2 * list->frameWidth();
        list->setMinimumWidth(combo->count() ? list->sizeHintForColumn(0) + scrollBar + frame : 0);
    };
    QAbstractItemModel* model = combo->model();
    QObject::connect(model, &QAbstractItemModel::rowsInserted, combo, fit);
    QObject::connect(model, &QAbstractItemModel::rowsRemoved, combo, fit);
    QObject::connect(model, &QAbstractItemModel::modelReset, combo, fit);
    QObject::connect(model, &QAbstractItemModel::dataChanged, combo, fit);
    QObject::connect(combo, &QComboBox::currentTextChanged, combo, [combo](const QString& text) { combo->setToolTip(text); });
    fit();
}

void keepTextWhole(QLineEdit* field) {
    const QFont design = field->font();
    auto fit = [field, design] {
        // Where the field draws its text: as QLineEdit lays it out, less its
        // inner margin of 2 pixels a side and the caret's pixel.
        QStyleOptionFrame opt;
        opt.initFrom(field);
        opt.rect = field->rect();
        opt.lineWidth = field->hasFrame() ? field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, field) : 0;
        opt.midLineWidth = 0;
        opt.state |= QStyle::State_Sunken;
        const QMargins margins = field->textMargins();
        const int room = field->style()->subElementRect(QStyle::SE_LineEditContents, &opt, field).width() -
                         margins.left() - margins.right() - 2 * 2 - 1;
        QFont f = design;
        for (int i = 0; i < 200 && room > 0 && QFontMetrics(f).horizontalAdvance(field->text()) > room; ++i) {
            if (f.pointSizeF() > 0) {
                if (f.pointSizeF() * 0.95 < 1) break;
                f.setPointSizeF(f.pointSizeF() * 0.95);
            } else {
                if (f.pixelSize() <= 1) break;
                f.setPixelSize(f.pixelSize() - 1);
            }
        }
        if (f != field->font()) field->setFont(f);
    };
    QObject::connect(field, &QLineEdit::textChanged, field, fit);
    fit();
}

QColor activeTitleBarColor() { return QApplication::palette().color(QPalette::Active, QPalette::Highlight); }

QColor highlightTextColor() { return QApplication::palette().color(QPalette::Active, QPalette::HighlightedText); }

}  // namespace tiko
