#pragma once

class QWidget;

namespace tiko {
class Program;
}

namespace tiko::ontop {

// Places the window into the band above all other windows, position and
// size unchanged, and brings it back when it was minimised; reports
// nothing. Through the program's window placement.
void SetTopmost(Program& program, QWidget* hwnd);

}  // namespace tiko::ontop
