#pragma once
#include <QComboBox>
#include <QLineEdit>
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

protected:
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) emit clicked();
        QLabel::mouseReleaseEvent(e);
    }
};

// A label of one line of plain text that keeps its whole text in view: where
// the text is wider than the label, it is drawn in a smaller size of the
// label's font.
class FittingLabel : public Label {
    Q_OBJECT
public:
    explicit FittingLabel(QWidget* parent = nullptr);
    // The font the text is drawn in.
    QFont fittedFont() const;

protected:
    void paintEvent(QPaintEvent* e) override;
};

// Makes a combo box show its entries whole: its list opens as wide as its
// longest entry, and the box and each entry carry their whole text as tool
// tip, for a text longer than the box.
void showWholeEntries(QComboBox* combo);

// Keeps the whole text of a one-line field in view: where the text is wider
// than the field, it is drawn in a smaller size of the font the field has
// now (for an editable combo box: its edit field's).
void keepTextWhole(QLineEdit* field);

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
