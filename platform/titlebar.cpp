/*
 * Keeps the _MOTIF_WM_HINTS property of a widget's X11 window set to the title bar parts that a
 * TitleBarDesign asks for. setTitleBar computes the hints with motifHints, stores them packed in a
 * widget property and writes them at once. A native event filter, installed on the first call that
 * finds an X11 connection, watches changes of that property and writes the stored hints back
 * whenever the window holds other ones. Without an X11 connection, only the widget property is
 * set.
 */
#include "titlebar.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QGuiApplication>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>

#include <cstdlib>
#include <xcb/xcb.h>

namespace tiko {

namespace {

// The Motif bits (Motif 2.0, as window managers read them).
constexpr unsigned kHintsFunctions = 1u << 0;
constexpr unsigned kHintsDecorations = 1u << 1;
constexpr unsigned kFuncResize = 1u << 1;
constexpr unsigned kFuncMove = 1u << 2;
constexpr unsigned kFuncMinimize = 1u << 3;
constexpr unsigned kFuncMaximize = 1u << 4;
constexpr unsigned kFuncClose = 1u << 5;
constexpr unsigned kDecorBorder = 1u << 1;
constexpr unsigned kDecorResizeHandles = 1u << 2;
constexpr unsigned kDecorTitle = 1u << 3;
constexpr unsigned kDecorMenu = 1u << 4;
constexpr unsigned kDecorMinimize = 1u << 5;
constexpr unsigned kDecorMaximize = 1u << 6;

// The window's wanted hints, packed into one number (each part fits a byte).
const char* const kWanted = "_tiko_motif_hints";

// flags sit in bits 16 and up, functions in bits 8 to 15 and decorations in bits 0 to 7. With
// every bit set, 3, 0x3e and 0x7e pack to 0x033e7e.
unsigned pack(const MotifHints& h) { return h.flags << 16 | h.functions << 8 | h.decorations; }
MotifHints unpack(unsigned v) { return {v >> 16 & 0xff, v >> 8 & 0xff, v & 0xff}; }

xcb_connection_t* connection() {
    // A platform that is not X11 has no QX11Application interface, and every caller then skips the
    // X calls.
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t atomNamed(xcb_connection_t* c, const QByteArray& name) {
    const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(c, 0, static_cast<uint16_t>(name.size()), name.constData());
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(c, cookie, nullptr);
    if (!reply) return XCB_ATOM_NONE;
    const xcb_atom_t atom = reply->atom;
    std::free(reply);
    return atom;
}

// The one display connection of the process is Qt's.
xcb_atom_t motifAtom(xcb_connection_t* c) {
    // The atom is asked for only once per process, on the first call.
    static const xcb_atom_t atom = atomNamed(c, QByteArrayLiteral("_MOTIF_WM_HINTS"));
    return atom;
}

bool readHints(xcb_connection_t* c, xcb_window_t w, MotifHints& out) {
    const xcb_atom_t atom = motifAtom(c);
    // Asks for up to five 32-bit words; a reply counts only if it holds at least the first three
    // (12 bytes).
    const xcb_get_property_cookie_t cookie = xcb_get_property(c, 0, w, atom, atom, 0, 5);
    xcb_get_property_reply_t* reply = xcb_get_property_reply(c, cookie, nullptr);
    if (!reply) return false;
    const bool ok = reply->format == 32 && xcb_get_property_value_length(reply) >= 12;
    if (ok) {
        const auto* v = static_cast<const uint32_t*>(xcb_get_property_value(reply));
        out = {v[0], v[1], v[2]};
    }
    std::free(reply);
    return ok;
}

void writeHints(xcb_connection_t* c, xcb_window_t w, const MotifHints& h) {
    const xcb_atom_t atom = motifAtom(c);
    // The two words after the decorations are written as zero. The flush sends the change at once
    // rather than with Qt's next request.
    const uint32_t data[5] = {h.flags, h.functions, h.decorations, 0, 0};
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, atom, atom, 32, 5, data);
    xcb_flush(c);
}

bool same(const MotifHints& a, const MotifHints& b) {
    return a.flags == b.flags && a.functions == b.functions && a.decorations == b.decorations;
}

// Qt writes its own hints whenever a window's flags change (the topmost
// band, for one); ours follow at once.
class KeepHints : public QAbstractNativeEventFilter {
public:
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") return false;
        const auto* e = static_cast<const xcb_generic_event_t*>(message);
        // The mask clears the bit that marks an event sent by another client.
        if ((e->response_type & 0x7f) != XCB_PROPERTY_NOTIFY) return false;
        const auto* p = static_cast<const xcb_property_notify_event_t*>(message);
        xcb_connection_t* c = connection();
        if (!c || p->state != XCB_PROPERTY_NEW_VALUE || p->atom != motifAtom(c)) return false;
        QWidget* w = QWidget::find(p->window);
        if (!w) return false;
        const QVariant wanted = w->property(kWanted);
        // Windows never given a design carry no stored hints and are left as they are.
        if (!wanted.isValid()) return false;
        const MotifHints h = unpack(wanted.toUInt());
        MotifHints now;
        // Writing only on a difference stops a loop: the notify caused by our own write reads back
        // equal and ends there.
        if (!readHints(c, p->window, now) || !same(now, h)) writeHints(c, p->window, h);
        // Returning false lets Qt handle every event as usual.
        return false;
    }
};

}  // namespace

// Move, border and title are always on. Sizable with a control box and only the minimize button
// gives functions 46 and decorations 62.
MotifHints motifHints(const TitleBarDesign& d) {
    MotifHints h;
    h.flags = kHintsFunctions | kHintsDecorations;
    h.functions = kFuncMove;
    h.decorations = kDecorBorder | kDecorTitle;
    if (d.sizable) {
        h.functions |= kFuncResize;
        h.decorations |= kDecorResizeHandles;
    }
    // The buttons of the title bar belong to the control box.
    if (d.controlBox) {
        h.functions |= kFuncClose;
        h.decorations |= kDecorMenu;
        if (d.minimizeButton) {
            h.functions |= kFuncMinimize;
            h.decorations |= kDecorMinimize;
        }
        if (d.maximizeButton) {
            h.functions |= kFuncMaximize;
            h.decorations |= kDecorMaximize;
        }
    }
    return h;
}

void setTitleBar(QWidget* window, const TitleBarDesign& design) {
    if (!window) return;
    const MotifHints h = motifHints(design);
    window->setProperty(kWanted, pack(h));
    xcb_connection_t* c = connection();
    if (!c) return;
    // The filter is installed only once per process, however many windows call this.
    static KeepHints keep;
    static bool keeping = false;
    if (!keeping) {
        qGuiApp->installNativeEventFilter(&keep);
        keeping = true;
    }
    // winId() creates the native window where it does not exist yet, so the
    // hints are there before the window maps and the window manager reads them.
    writeHints(c, static_cast<xcb_window_t>(window->winId()), h);
}

}  // namespace tiko
