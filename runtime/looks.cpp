#include "looks.h"

#include <QApplication>
#include <QFont>
#include <QIconEngine>
#include <QLibraryInfo>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleOption>
#include <QTranslator>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

#include "controls.h"
#include "suitelocale.h"

namespace tiko {

namespace {

// A style's standard icon, made on first use. Widgets ask for standard icons
// they seldom show (a menu bar its overflow button), and Qt reads each icon's
// files through QImageReader, which loads every image-format plugin to ask
// whether it reads PNG: tens of milliseconds at start-up for nothing shown.
class LazyIconEngine : public QIconEngine {
public:
    explicit LazyIconEngine(std::function<QIcon()> make) : make_(std::move(make)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return icon().pixmap(size, 1.0, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
        // Qt hands the size in device pixels; the icon wants it in logical ones.
        return icon().pixmap(size / scale, scale, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return icon().availableSizes(mode, state);
    }
    void addPixmap(const QPixmap& pixmap, QIcon::Mode mode, QIcon::State state) override {
        icon();
        icon_.addPixmap(pixmap, mode, state);
    }
    void addFile(const QString& fileName, const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        icon();
        icon_.addFile(fileName, size, mode, state);
    }
    QString iconName() override { return icon().name(); }
    bool isNull() override { return icon().isNull(); }
    QString key() const override { return QStringLiteral("tikoLazyIconEngine"); }
    QIconEngine* clone() const override {
        // Copies share the maker, so each makes the icon at most once itself.
        auto* copy = new LazyIconEngine(make_);
        copy->icon_ = icon_;
        copy->made_ = made_;
        return copy;
    }

private:
    const QIcon& icon() {
        if (!made_) {
            icon_ = make_();
            made_ = true;
        }
        return icon_;
    }

    std::function<QIcon()> make_;
    QIcon icon_;
    bool made_ = false;
};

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
        if (element == CE_PushButton && option->state.testFlag(State_HasFocus) && qobject_cast<const XpButton*>(widget))
            drawFocusMark(option, painter);
    }

    void drawItemText(QPainter* painter, const QRect& rect, int flags, const QPalette& palette, bool enabled,
                      const QString& text, QPalette::ColorRole role) const override {
        if (wrapping_) flags |= Qt::TextWordWrap;
        QProxyStyle::drawItemText(painter, rect, flags, palette, enabled, text, role);
    }

    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const override {
        // The option may be gone by the time the icon is made; the base style
        // reads only its layout direction, which the copy keeps.
        std::optional<QStyleOption> kept;
        if (option) kept = *option;
        QPointer<const QWidget> guard(widget);
        QPointer<const WrappingStyle> self(this);
        return QIcon(new LazyIconEngine([self, icon, kept, guard]() {
            if (!self) return QIcon();
            return self->QProxyStyle::standardIcon(icon, kept ? &*kept : nullptr, guard.data());
        }));
    }

private:
    // The base style marks a focused button by a tint of its outline, which
    // vanishes on a background of the highlight colour (the blue windows). A
    // styled button shows a frame inside its edge instead, in the colour that
    // stands out most from its face.
    static void drawFocusMark(const QStyleOption* option, QPainter* painter) {
        const QColor face = option->palette.color(QPalette::Button);
        QColor mark = option->palette.color(QPalette::ButtonText);
        for (const QColor& c : {QColor(Qt::black), QColor(Qt::white)})
            if (contrastRatio(c, face) > contrastRatio(mark, face) && contrastRatio(mark, face) < 4.5) mark = c;
        const int width = 2;
        const QRect r = option->rect.adjusted(3, 3, -3, -3);
        if (r.width() <= 2 * width || r.height() <= 2 * width) return;
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, false);
        painter->setPen(QPen(mark, width, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(r.adjusted(width / 2, width / 2, -width / 2 - 1, -width / 2 - 1));
        painter->restore();
    }

    mutable bool wrapping_ = false;
};

constexpr char kApplied[] = "tikoClassicLooks";

}  // namespace

double contrastRatio(const QColor& a, const QColor& b) {
    auto luminance = [](const QColor& c) {
        auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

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

    // Dates, times and numbers follow the user's locale, or speak German with
    // the rest of the suite where the locale names no language.
    useSuiteLocale();
}

}  // namespace tiko
