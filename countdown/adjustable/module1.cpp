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
    effects.setWindowLong(hWnd, GWL_EXSTYLE, style | WS_EX_LAYERED);
    effects.setLayeredWindowAttributes(hWnd, 0, bAlpha, LWA_ALPHA);
}

void SetTransparency(QWidget* hWnd, quint8 bAlpha) {
    if (!hWnd) return;
    Program* program = nullptr;
    if (auto* form = dynamic_cast<Form*>(hWnd->window())) program = &form->program();
    if (!program) program = Program::current();
    if (program)
        SetTransparency(program->services().get<WindowEffects>(), hWnd, bAlpha);
    else
        SetTransparency(*WindowEffects::createDefault(), hWnd, bAlpha);
}

}  // namespace tiko::adjustable
