#include "moduletopmost.h"

#include "program.h"
#include "windowplacement.h"

namespace tiko::ontop {

void SetTopmost(Program& program, QWidget* hwnd) { program.services().get<WindowPlacement>().setTopmost(hwnd, true); }

}  // namespace tiko::ontop
