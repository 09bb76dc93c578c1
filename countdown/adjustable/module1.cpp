/*
 * Sets a window's see-through level by changing its extended style through the program's
 * WindowEffects service.
 */
#include "module1.h"

#include "form.h"
#include "windoweffects.h"

namespace tiko::adjustable {

void SetTransparency(WindowEffects& effects, QWidget* hWnd, quint8 bAlpha) {
    const qint32 style = effects.getWindowLong(hWnd, GWL_EXSTYLE);
    if (bAlpha == 255) {
        effects.setWindowLong(hWnd, GWL_EXSTYLE, style ^ WS_EX_LAYERED);
        return;
    }
    // The layered style is set before the alpha is given, because the alpha acts only on a layered
    // window.
    effects.setWindowLong(hWnd, GWL_EXSTYLE, style | WS_EX_LAYERED);
    effects.setLayeredWindowAttributes(hWnd, 0, bAlpha, LWA_ALPHA);
}

void SetTransparency(Form* hWnd, quint8 bAlpha) {
    SetTransparency(hWnd->program().services().get<WindowEffects>(), hWnd, bAlpha);
}

}  // namespace tiko::adjustable
