#pragma once

class QWidget;

namespace tiko {

// What a window's title bar offers, as its design says.
struct TitleBarDesign {
    bool sizable = false;
    bool controlBox = true;  // close button and system menu
    bool minimizeButton = false;
    bool maximizeButton = false;
};

// The Motif window-manager hints (_MOTIF_WM_HINTS) for a design: the
// decorations as well as the functions, since window managers such as
// openbox, xfwm4 and KWin draw buttons by the decorations.
struct MotifHints {
    unsigned flags = 0;
    unsigned functions = 0;
    unsigned decorations = 0;
};
MotifHints motifHints(const TitleBarDesign& design);

// Asks the window manager for the title bar of the design. On X11 the hints
// are written before the window is mapped and written again whenever Qt
// replaces them with its own (Qt knows no title bar without buttons that
// still has decorations). Elsewhere Qt's window flags stand alone.
void setTitleBar(QWidget* window, const TitleBarDesign& design);

}  // namespace tiko
