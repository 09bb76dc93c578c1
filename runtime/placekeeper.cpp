#include "placekeeper.h"

#include <QEvent>
#include <QPoint>
#include <QWidget>
#include <optional>

namespace tiko {

namespace {

class PlaceKeeper : public QObject {
public:
    explicit PlaceKeeper(QWidget* window) : QObject(window), window_(window) { window->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (watched != window_) return false;
        if (e->type() == QEvent::Show && !place_) place_ = window_->pos();
        if (e->type() == QEvent::Move) moved();
        return false;
    }

private:
    void moved() {
        const QPoint now = window_->pos();
        if (!place_ || !window_->isVisible() || now == *place_) {
            refused_.reset();
            return;
        }
        // A window manager that puts the window back at the same other place
        // twice has the last word, so that the two never fight.
        if (refused_ == now) {
            place_ = now;
            refused_.reset();
            return;
        }
        refused_ = now;
        window_->move(*place_);
    }

    QWidget* window_;
    std::optional<QPoint> place_;
    std::optional<QPoint> refused_;
};

}  // namespace

void keepPlace(QWidget* window) { new PlaceKeeper(window); }

}  // namespace tiko
