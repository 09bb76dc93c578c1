#include "keystrokes.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace tiko {

std::shared_ptr<Keystrokes> Keystrokes::createDefault() { return std::make_shared<XTestKeystrokes>(); }

void XTestKeystrokes::sendEscape(bool wait) {
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy) return;
    int event = 0, error = 0, major = 0, minor = 0;
    const KeyCode code = XKeysymToKeycode(dpy, XK_Escape);
    if (code != 0 && XTestQueryExtension(dpy, &event, &error, &major, &minor)) {
        XTestFakeKeyEvent(dpy, code, True, CurrentTime);
        XTestFakeKeyEvent(dpy, code, False, CurrentTime);
        if (wait) XSync(dpy, False);
    }
    // Closing flushes what is still queued.
    XCloseDisplay(dpy);
}

}  // namespace tiko
