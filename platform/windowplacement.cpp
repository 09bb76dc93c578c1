#include "windowplacement.h"

#include <QApplication>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace tiko {

namespace {

constexpr long kNetWmStateRemove = 0;
constexpr long kNetWmStateAdd = 1;

bool onX11() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

}  // namespace

// A connection of our own to the display Qt shows the windows on; window ids
// are valid across connections.
struct DesktopWindowPlacement::X11 {
    Display* dpy = nullptr;
    Atom state = 0, above = 0, attention = 0;

    explicit X11(Display* d) : dpy(d) {
        state = XInternAtom(dpy, "_NET_WM_STATE", False);
        above = XInternAtom(dpy, "_NET_WM_STATE_ABOVE", False);
        attention = XInternAtom(dpy, "_NET_WM_STATE_DEMANDS_ATTENTION", False);
    }
    ~X11() { XCloseDisplay(dpy); }

    // The EWMH request to the window manager; for a window not yet mapped the
    // property itself, which the window manager reads when it maps it.
    void setState(Window w, Atom which, bool on, bool mapped) {
        if (!mapped) {
            if (on) XChangeProperty(dpy, w, state, XA_ATOM, 32, PropModeAppend, reinterpret_cast<unsigned char*>(&which), 1);
            XFlush(dpy);
            return;
        }
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = w;
        e.xclient.message_type = state;
        e.xclient.format = 32;
        e.xclient.data.l[0] = on ? kNetWmStateAdd : kNetWmStateRemove;
        e.xclient.data.l[1] = static_cast<long>(which);
        e.xclient.data.l[3] = 1;  // from a normal application
        XSendEvent(dpy, DefaultRootWindow(dpy), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
        XFlush(dpy);
    }
};

std::shared_ptr<WindowPlacement> WindowPlacement::createDefault() { return std::make_shared<DesktopWindowPlacement>(); }

DesktopWindowPlacement::DesktopWindowPlacement() {
    if (!onX11()) return;
    if (Display* d = XOpenDisplay(nullptr)) x11_ = std::make_unique<X11>(d);
}

DesktopWindowPlacement::~DesktopWindowPlacement() = default;

void DesktopWindowPlacement::setTopmost(QWidget* window, bool topmost) {
    if (!window) return;
    QWidget* top = window->window();
    // The hint makes Qt ask for the state whenever it maps the window anew.
    if (top->testAttribute(Qt::WA_WState_Created) && top->windowHandle()) {
        top->windowHandle()->setFlag(Qt::WindowStaysOnTopHint, topmost);
    } else {
        top->setWindowFlag(Qt::WindowStaysOnTopHint, topmost);
    }
    if (x11_ && top->testAttribute(Qt::WA_WState_Created))
        x11_->setState(static_cast<Window>(top->winId()), x11_->above, topmost, top->isVisible());
    if (topmost && top->isVisible()) top->raise();
}

void DesktopWindowPlacement::flash(QWidget* window, bool invert) {
    if (!window) return;
    QWidget* top = window->window();
    if (!top->isVisible()) return;
    const char* const kFlashed = "_tiko_flashed";
    const bool on = invert && !top->property(kFlashed).toBool();
    top->setProperty(kFlashed, on);
    if (x11_) {
        x11_->setState(static_cast<Window>(top->winId()), x11_->attention, on, true);
    } else if (on) {
        QApplication::alert(top);
    }
}

}  // namespace tiko
