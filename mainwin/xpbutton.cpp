/*
 * Paints the button in two passes. The style draws the frame with the caption removed, then the
 * caption is drawn word-wrapped and centred inside the contents rectangle, inset two pixels on
 * each side.
 */
#include "xpbutton.h"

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

}  // namespace tiko
