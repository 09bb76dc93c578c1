#pragma once
#include <QFont>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QString>
#include <QWidget>

namespace tiko {

// A label that reports clicks and wraps its text at word boundaries, as the
// classic label control does.
class Label : public QLabel {
    Q_OBJECT
public:
    explicit Label(QWidget* parent = nullptr) : QLabel(parent) { setWordWrap(true); }
signals:
    void clicked();
    void doubleClicked();

protected:
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) emit clicked();
        QLabel::mouseReleaseEvent(e);
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override {
        emit doubleClicked();
        QLabel::mouseDoubleClickEvent(e);
    }
};

// The styled push button of the designs. Its caption wraps like every
// button's (applyClassicLooks).
class XpButton : public QPushButton {
    Q_OBJECT
public:
    using QPushButton::QPushButton;
};

// Font hints of the designer ("MS Sans Serif" 9.75 pt bold, ...). The family
// is a wish: the desktop's sans-serif font stands in where it is missing.
void setFontHint(QWidget* w, const QString& family, double points, bool bold = false);

// Text and background colours by name ("navy", "white", ...) or as QColor.
void setTextColor(QWidget* w, const QColor& color);
void setBackColor(QWidget* w, const QColor& color);

// System colours the designs refer to.
QColor activeTitleBarColor();
QColor highlightTextColor();

}  // namespace tiko
