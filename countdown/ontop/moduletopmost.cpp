#include "moduletopmost.h"

#include "form.h"
#include "program.h"
#include "windowplacement.h"

namespace tiko::ontop {

void SetTopmost(Program& program, QWidget* hwnd) {
    // Always in view: a window manager may minimise the window whatever its
    // title bar offers, and it comes back here.
    if (auto* form = qobject_cast<Form*>(hwnd->window()); form && form->isLoaded() && form->isMinimized()) form->show();
    program.services().get<WindowPlacement>().setTopmost(hwnd, true);
}

}  // namespace tiko::ontop
