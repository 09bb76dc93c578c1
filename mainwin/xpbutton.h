#pragma once
#include <QPushButton>

namespace tiko {

// The styled push button of the designs. Unlike a plain push button it wraps
// a long caption over several lines, as the captions of the main window need.
class XpButton : public QPushButton {
    Q_OBJECT
public:
    explicit XpButton(QWidget* parent = nullptr) : QPushButton(parent) {}

protected:
    void paintEvent(QPaintEvent* e) override;
};

}  // namespace tiko
