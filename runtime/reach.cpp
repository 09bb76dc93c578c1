#include "reach.h"

#include <QEvent>
#include <QRect>
#include <QVariant>
#include <QWidget>

namespace tiko {

namespace {

// The focus policy a control had before it was found out of reach.
constexpr char kDesignFocus[] = "tikoFocusInReach";
constexpr char kGuardName[] = "tikoAccessKeyGuard";

// Swallows the access keys ("&Neu Starten") of the controls out of reach.
class AccessKeyGuard : public QObject {
public:
    explicit AccessKeyGuard(QObject* parent) : QObject(parent) { setObjectName(QLatin1String(kGuardName)); }

protected:
    bool eventFilter(QObject*, QEvent* e) override { return e->type() == QEvent::Shortcut; }
};

}  // namespace

bool withinReach(const QWidget* control, const QWidget* area) {
    QRect r = control->rect();
    for (const QWidget* w = control; w != area; w = w->parentWidget()) {
        const QWidget* parent = w->parentWidget();
        if (!parent || w->isWindow()) return true;
        r.translate(w->pos());
        r &= parent->rect();
        if (r.isEmpty()) return false;
    }
    return true;
}

void keepOutOfReach(QWidget* area) {
    QObject* guard = area->findChild<QObject*>(QLatin1String(kGuardName), Qt::FindDirectChildrenOnly);
    if (!guard) guard = new AccessKeyGuard(area);
    const auto controls = area->findChildren<QWidget*>();
    for (QWidget* w : controls) {
        // A control that hands its focus on to another (an editable combo box
        // and its line) follows that one.
        if (w->focusProxy()) continue;
        const bool out = !withinReach(w, area);
        const QVariant design = w->property(kDesignFocus);
        if (out && !design.isValid()) {
            w->setProperty(kDesignFocus, int(w->focusPolicy()));
            w->setFocusPolicy(Qt::NoFocus);
            w->installEventFilter(guard);
        } else if (!out && design.isValid()) {
            w->setFocusPolicy(Qt::FocusPolicy(design.toInt()));
            w->setProperty(kDesignFocus, QVariant());
            w->removeEventFilter(guard);
        }
    }
}

}  // namespace tiko
