#pragma once
#include <QString>

namespace tiko {

// The width a window's client area needs for the window manager to show its
// title whole beside the icon and buttons of its title bar. openbox's title
// bar is measured from its own configuration (rc.xml: the active window's
// title font and the title layout; the theme's paddings); any other window
// manager is allowed a bold title of the desktop's sans-serif font at 10 pt
// with room for an icon and four buttons.
int titleRoom(const QString& title);

}  // namespace tiko
