// "qordesk.scf": started at log-on by the launcher qordesk writes, it asks
// the window manager to show the desktop, as the extended window manager
// hints describe it. Without an X display or a window manager that offers
// this, it does nothing.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

// Whether the window manager names _NET_SHOWING_DESKTOP among what it supports.
bool supportsShowingDesktop(Display* dpy, Window root, Atom showing) {
    const Atom supported = XInternAtom(dpy, "_NET_SUPPORTED", True);
    if (supported == None) return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(dpy, root, supported, 0, 4096, False, XA_ATOM, &type, &format, &count, &after, &data) !=
            Success ||
        !data)
        return false;
    bool found = false;
    if (type == XA_ATOM && format == 32) {
        const auto* atoms = reinterpret_cast<const Atom*>(data);
        for (unsigned long i = 0; i < count && !found; ++i) found = atoms[i] == showing;
    }
    XFree(data);
    return found;
}

}  // namespace

int main() {
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy) return 0;
    const Window root = DefaultRootWindow(dpy);
    const Atom showing = XInternAtom(dpy, "_NET_SHOWING_DESKTOP", False);
    if (supportsShowingDesktop(dpy, root, showing)) {
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = root;
        e.xclient.message_type = showing;
        e.xclient.format = 32;
        e.xclient.data.l[0] = 1;
        XSendEvent(dpy, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
        XSync(dpy, False);
    }
    XCloseDisplay(dpy);
    return 0;
}
