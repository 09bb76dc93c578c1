/*
 * Emulates the extended window style and layered alpha by keeping both as dynamic properties of
 * the top-level window. Each setter reads that state with stateOf, changes it, stores it back and
 * hands LayeredState::opacity to applyOpacity, the only step that touches the window.
 * FakeWindowEffects logs each call around the base logic, and its applyOpacity records every
 * opacity and may leave the window alone.
 */
#include "windoweffects.h"

#include <QVariant>
#include <QWidget>

namespace tiko {

namespace {
const char* const kStyleProperty = "_tiko_exstyle";
const char* const kAlphaProperty = "_tiko_alpha";

QWidget* topLevel(QWidget* w) { return w ? w->window() : nullptr; }
}  // namespace

std::shared_ptr<WindowEffects> WindowEffects::createDefault() { return std::make_shared<OpacityWindowEffects>(); }

LayeredState OpacityWindowEffects::stateOf(const QWidget* window) {
    LayeredState s;
    if (!window) return s;
    const QWidget* top = window->window();
    // A window never written to has no property, so its style reads 0 and it counts as not
    // layered.
    s.exStyle = top->property(kStyleProperty).toInt();
    const QVariant a = top->property(kAlphaProperty);
    s.hasAlpha = a.isValid();
    if (s.hasAlpha) s.alpha = static_cast<quint8>(a.toUInt());
    return s;
}

void OpacityWindowEffects::store(QWidget* window, const LayeredState& state) {
    window->setProperty(kStyleProperty, state.exStyle);
    // An invalid variant stands for no alpha, so stateOf reads hasAlpha false again.
    window->setProperty(kAlphaProperty, state.hasAlpha ? QVariant(uint(state.alpha)) : QVariant());
}

qint32 OpacityWindowEffects::getWindowLong(QWidget* window, int index) {
    // A null window, or any index other than GWL_EXSTYLE, reads 0 and stores nothing.
    if (index != GWL_EXSTYLE || !topLevel(window)) return 0;
    return stateOf(window).exStyle;
}

qint32 OpacityWindowEffects::setWindowLong(QWidget* window, int index, qint32 value) {
    QWidget* top = topLevel(window);
    if (index != GWL_EXSTYLE || !top) return 0;
    LayeredState s = stateOf(top);
    const qint32 previous = s.exStyle;
    s.exStyle = value;
    // Leaving the layered state drops the alpha; a window layered anew needs
    // a new one.
    if (!s.layered()) s.hasAlpha = false;
    // Example: a layered window with alpha 128 shows at 128/255, about 0.50. Setting style 0 drops
    // the alpha and gives 1.0, and setting WS_EX_LAYERED again stays at 1.0 until a new alpha
    // arrives.
    store(top, s);
    applyOpacity(top, s.opacity());
    return previous;
}

bool OpacityWindowEffects::setLayeredWindowAttributes(QWidget* window, quint32, quint8 alpha, quint32 flags) {
    QWidget* top = topLevel(window);
    if (!top) return false;
    LayeredState s = stateOf(top);
    if (!s.layered()) return false;
    // Without LWA_ALPHA the earlier alpha stays, yet the state is still stored and the opacity
    // applied again.
    if (flags & LWA_ALPHA) {
        s.hasAlpha = true;
        s.alpha = alpha;
    }
    // A colour key has no counterpart here; it is accepted and has no effect.
    store(top, s);
    applyOpacity(top, s.opacity());
    return true;
}

void OpacityWindowEffects::applyOpacity(QWidget* window, double opacity) { window->setWindowOpacity(opacity); }

qint32 FakeWindowEffects::getWindowLong(QWidget* window, int index) {
    const qint32 v = OpacityWindowEffects::getWindowLong(window, index);
    calls.append({QStringLiteral("GetWindowLong"), window ? window->window()->objectName() : QString(), v, 0});
    return v;
}

qint32 FakeWindowEffects::setWindowLong(QWidget* window, int index, qint32 value) {
    // Logged before the base call with the new value, while getWindowLong logs the value it read.
    calls.append({QStringLiteral("SetWindowLong"), window ? window->window()->objectName() : QString(), value, 0});
    return OpacityWindowEffects::setWindowLong(window, index, value);
}

bool FakeWindowEffects::setLayeredWindowAttributes(QWidget* window, quint32 colorKey, quint8 alpha, quint32 flags) {
    calls.append({QStringLiteral("SetLayeredWindowAttributes"), window ? window->window()->objectName() : QString(),
                  alpha, flags});
    return OpacityWindowEffects::setLayeredWindowAttributes(window, colorKey, alpha, flags);
}

void FakeWindowEffects::applyOpacity(QWidget* window, double opacity) {
    applied.append(opacity);
    if (touchWindows) OpacityWindowEffects::applyOpacity(window, opacity);
}

}  // namespace tiko
