#pragma once
#include <QtGlobal>

class QWidget;

namespace tiko {
class Form;
class WindowEffects;
}

namespace tiko::adjustable {

// Makes a window see-through with the given alpha (0 transparent to 255
// opaque); 255 flips the layered state instead. Through the window effects of
// the window's program.
void SetTransparency(Form* hWnd, quint8 bAlpha);
void SetTransparency(WindowEffects& effects, QWidget* hWnd, quint8 bAlpha);

}  // namespace tiko::adjustable
