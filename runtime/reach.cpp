#include "reach.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QRegion>
#include <QTimer>
#include <QVariant>
#include <QWidget>

namespace tiko {

namespace {

// The focus policy a control had before it was found out of reach.
constexpr char kDesignFocus[] = "tikoFocusInReach";
constexpr char kGuardName[] = "tikoReachGuard";

bool pressesButton(const QKeyEvent* k) {
    switch (k->key()) {
        case Qt::Key_Space:
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Select: return true;
        default: return false;
    }
}

// Watches the controls of one area: swallows the access keys, Space and
// Enter of a control out of reach (asked at the moment of the key, so that
// a cover shown a moment ago counts at once), and brings the rule up to date
// after a control was shown, hidden, moved or raised.
class ReachGuard : public QObject {
public:
    explicit ReachGuard(QWidget* area) : QObject(area), area_(area) { setObjectName(QLatin1String(kGuardName)); }

    void watch(QWidget* w) { w->installEventFilter(this); }

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        switch (e->type()) {
            case QEvent::Shortcut:
                return o != area_ && !withinReach(static_cast<QWidget*>(o), area_);
            case QEvent::KeyPress:
            case QEvent::KeyRelease:
                return o != area_ && pressesButton(static_cast<QKeyEvent*>(e)) &&
                       !withinReach(static_cast<QWidget*>(o), area_);
            case QEvent::ShowToParent:
            case QEvent::HideToParent:
            case QEvent::Move:
            case QEvent::Resize:
            case QEvent::ZOrderChange:
            case QEvent::ChildAdded:
            case QEvent::ChildRemoved:
                update();
                return false;
            default: return false;
        }
    }

private:
    // Once for a whole handler's changes, after it.
    void update() {
        if (pending_) return;
        pending_ = true;
        QTimer::singleShot(0, this, [this] {
            pending_ = false;
            keepOutOfReach(area_);
            moveFocusIntoReach(area_);
        });
    }

    QWidget* area_;
    bool pending_ = false;
};

}  // namespace

bool withinReach(const QWidget* control, const QWidget* area) {
    QRegion shown(control->rect());
    for (const QWidget* w = control; w != area; w = w->parentWidget()) {
        const QWidget* parent = w->parentWidget();
        if (!parent || w->isWindow()) return true;
        shown.translate(w->pos());
        shown &= parent->rect();
        // Siblings come in stacking order: those after it lie above it.
        const QObjectList& siblings = parent->children();
        for (qsizetype i = siblings.indexOf(const_cast<QWidget*>(w)) + 1; i > 0 && i < siblings.size(); ++i) {
            if (!siblings[i]->isWidgetType()) continue;
            const auto* s = static_cast<const QWidget*>(siblings[i]);
            if (s->isWindow() || s->isHidden() || s->testAttribute(Qt::WA_TransparentForMouseEvents)) continue;
            shown -= s->geometry();
        }
        if (shown.isEmpty()) return false;
    }
    return true;
}

void keepOutOfReach(QWidget* area) {
    auto* guard = area->findChild<ReachGuard*>(QLatin1String(kGuardName), Qt::FindDirectChildrenOnly);
    if (!guard) {
        guard = new ReachGuard(area);
        guard->watch(area);
    }
    const auto controls = area->findChildren<QWidget*>();
    for (QWidget* w : controls) {
        guard->watch(w);
        // A control that hands its focus on to another (an editable combo box
        // and its line) follows that one.
        if (w->focusProxy()) continue;
        const bool out = !withinReach(w, area);
        const QVariant design = w->property(kDesignFocus);
        if (out && !design.isValid()) {
            w->setProperty(kDesignFocus, int(w->focusPolicy()));
            w->setFocusPolicy(Qt::NoFocus);
        } else if (!out && design.isValid()) {
            w->setFocusPolicy(Qt::FocusPolicy(design.toInt()));
            w->setProperty(kDesignFocus, QVariant());
        }
    }
}

void moveFocusIntoReach(QWidget* area) {
    QWidget* f = area->window()->focusWidget();
    if (!f || !area->isAncestorOf(f) || withinReach(f, area)) return;
    // The next control in the focus chain that Tab would reach.
    for (QWidget* w = f->nextInFocusChain(); w && w != f; w = w->nextInFocusChain()) {
        if (w->window() != area->window() || !area->isAncestorOf(w)) continue;
        if ((w->focusPolicy() & Qt::TabFocus) != Qt::TabFocus || !w->isVisible() || !w->isEnabled() || w->focusProxy())
            continue;
        if (!withinReach(w, area)) continue;
        w->setFocus(Qt::TabFocusReason);
        return;
    }
    f->clearFocus();
}

}  // namespace tiko
