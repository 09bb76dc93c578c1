#include "looks.h"

#include <QApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QProxyStyle>
#include <QTranslator>

namespace tiko {

namespace {

// Wraps the caption of push buttons, check boxes and option buttons at word
// boundaries when it is too long for one line, as the classic controls do.
// The base style lays the caption out and hands it to drawItemText; the flag
// marks the calls that come from a button's caption.
class WrappingStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        const bool caption =
            element == CE_PushButtonLabel || element == CE_CheckBoxLabel || element == CE_RadioButtonLabel;
        const bool outer = wrapping_;
        if (caption) wrapping_ = true;
        QProxyStyle::drawControl(element, option, painter, widget);
        wrapping_ = outer;
    }

    void drawItemText(QPainter* painter, const QRect& rect, int flags, const QPalette& palette, bool enabled,
                      const QString& text, QPalette::ColorRole role) const override {
        if (wrapping_) flags |= Qt::TextWordWrap;
        QProxyStyle::drawItemText(painter, rect, flags, palette, enabled, text, role);
    }

private:
    mutable bool wrapping_ = false;
};

constexpr char kApplied[] = "tikoClassicLooks";

}  // namespace

void applyClassicLooks(QApplication& app) {
    if (app.property(kApplied).toBool()) return;
    app.setProperty(kApplied, true);

    // The classic default font; Liberation Sans keeps the metrics the designs
    // were laid out in.
    QFont font(QStringLiteral("Liberation Sans"), 8);
    font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("Arial"), QStringLiteral("Sans Serif")});
    font.setStyleHint(QFont::SansSerif);
    QApplication::setFont(font);

    QApplication::setStyle(new WrappingStyle);

    // Only Qt's base catalogue: the other catalogues cost start-up time and
    // carry nothing the programs show.
    auto* qt = new QTranslator(&app);
    if (qt->load(QStringLiteral("qtbase_de"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(qt);
    else
        delete qt;
}

}  // namespace tiko
