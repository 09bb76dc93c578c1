/*
 * Undoes each move of a visible window back to the place recorded at its first show; moves before
 * that show or while hidden pass unchecked.
 */
#include "fixedplace.h"

#include <QEvent>
#include <QWidget>

namespace tiko {

FixedPlace::FixedPlace(QWidget* window) : QObject(window), window_(window) { window->installEventFilter(this); }

bool FixedPlace::eventFilter(QObject* watched, QEvent* e) {
    if (watched != window_) return false;
    if (e->type() == QEvent::Show) {
        if (!place_) place_ = window_->pos();
    } else if (e->type() == QEvent::Move) {
        const QPoint pos = window_->pos();
        if (!place_ || !window_->isVisible() || pos == *place_) {
            refused_.reset();
        } else if (refused_ == pos) {
            place_ = pos;
            refused_.reset();
        } else {
            refused_ = pos;
            window_->move(*place_);
        }
    }
    return false;
}

}  // namespace tiko
