/*
 * Switches monitor power through the X server's DPMS extension. setPower opens a connection and
 * sets an error handler that only raises a flag. It then runs switchMonitor on an XDpmsDisplay
 * wrapper. switchMonitor uses only the DpmsDisplay interface, so it runs on a fake as well.
 * Timeouts set aside when DPMS had to be turned on are stored as three numbers in a root-window
 * property. They outlive the connection and reach the next command.
 */
#include "monitor.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/dpms.h>

namespace tiko {

namespace {

// Shared by recordError and failed(); setPower clears it before each request.
bool g_xError = false;

// Only records the error; nothing is retried.
int recordError(Display*, XErrorEvent*) {
    g_xError = true;
    return 0;
}

// Where the timeouts of a DPMS that was off wait for the next "on".
const char* const kKeptProperty = "_TIKO_VELBRAND_DPMS";

class XDpmsDisplay : public DpmsDisplay {
public:
    explicit XDpmsDisplay(Display* dpy) : dpy_(dpy) {}
    bool capable() override {
        int eventBase = 0, errorBase = 0;
        // DPMSCapable is asked only once the extension is known to be there.
        return DPMSQueryExtension(dpy_, &eventBase, &errorBase) && DPMSCapable(dpy_);
    }
    bool enabled() override {
        CARD16 level = 0;
        BOOL on = False;
        return DPMSInfo(dpy_, &level, &on) && on;
    }
    void setEnabled(bool on) override {
        if (on)
            DPMSEnable(dpy_);
        else
            DPMSDisable(dpy_);
    }
    Timeouts timeouts() override {
        CARD16 standby = 0, suspend = 0, off = 0;
        DPMSGetTimeouts(dpy_, &standby, &suspend, &off);
        return {standby, suspend, off};
    }
    void setTimeouts(const Timeouts& t) override { DPMSSetTimeouts(dpy_, t.standby, t.suspend, t.off); }
    void forceLevel(Level level) override { DPMSForceLevel(dpy_, level); }
    std::optional<Timeouts> kept() override {
        // With only_if_exists set, reading never creates the atom. None means nothing was ever
        // kept.
        const Atom name = XInternAtom(dpy_, kKeptProperty, True);
        if (name == None) return std::nullopt;
        Atom type = None;
        int format = 0;
        unsigned long n = 0, after = 0;
        unsigned char* data = nullptr;
        std::optional<Timeouts> result;
        // Only a cardinal property with exactly three 32-bit items counts. Anything else reads as
        // nothing kept, and the data is freed either way.
        if (XGetWindowProperty(dpy_, DefaultRootWindow(dpy_), name, 0, 3, False, XA_CARDINAL, &type, &format, &n,
                               &after, &data) == Success &&
            type == XA_CARDINAL && format == 32 && n == 3) {
            // Xlib hands 32-bit items over as longs.
            const auto* v = reinterpret_cast<const unsigned long*>(data);
            result = Timeouts{quint16(v[0]), quint16(v[1]), quint16(v[2])};
        }
        if (data) XFree(data);
        return result;
    }
    void keep(const std::optional<Timeouts>& t) override {
        // Here the atom is created when missing, since it may be written.
        const Atom name = XInternAtom(dpy_, kKeptProperty, False);
        if (!t) {
            XDeleteProperty(dpy_, DefaultRootWindow(dpy_), name);
            return;
        }
        // Format-32 data is passed to Xlib as longs, matching how kept() reads it.
        const long v[3] = {t->standby, t->suspend, t->off};
        XChangeProperty(dpy_, DefaultRootWindow(dpy_), name, XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(v), 3);
    }
    bool failed() override {
        // Sync makes the server handle every queued request first, so their errors reach
        // recordError before the flag is read.
        XSync(dpy_, False);
        return g_xError;
    }

private:
    Display* dpy_;
};

}  // namespace

std::shared_ptr<Monitor> Monitor::createDefault() { return std::make_shared<DpmsMonitor>(); }

QString switchMonitor(DpmsDisplay& d, int value) {
    DpmsDisplay::Level level = DpmsDisplay::On;
    // 0 and 1 both give Standby, and 2 gives Off. Suspend is never chosen.
    switch (value) {
        case -1: level = DpmsDisplay::On; break;
        case 0:
        case 1: level = DpmsDisplay::Standby; break;
        case 2: level = DpmsDisplay::Off; break;
        default: return QStringLiteral("Unbekannter Wert für die Bildschirmleistung: %1.").arg(value);
    }
    if (!d.capable())
        return QStringLiteral("Der Bildschirm kann nicht geschaltet werden: die X-Anzeige bietet keine "
                              "Energiesparsteuerung (DPMS).");

    std::optional<DpmsDisplay::Timeouts> kept = d.kept();
    // Changed by someone else since: the settings are theirs now.
    if (kept && !(d.enabled() && d.timeouts() == DpmsDisplay::Timeouts{})) {
        d.keep(std::nullopt);
        kept.reset();
    }
    if (level == DpmsDisplay::On) {
        if (kept) {
            // Disabling comes first, so DPMS ends up off as it was found; only then do its old
            // timeouts return.
            d.setEnabled(false);  // which turns the monitor on
            d.setTimeouts(*kept);
            d.keep(std::nullopt);
        } else if (d.enabled()) {
            d.forceLevel(DpmsDisplay::On);
        }
        // With DPMS off the monitor is on already.
    } else {
        // Timeouts are set aside only when DPMS was off. An enabled DPMS keeps its own timeouts.
        if (!d.enabled()) {
            // Forcing a level needs DPMS on, whose timeouts would then dim
            // the monitor for the rest of the session. Turning it off again
            // now would wake the monitor: it goes back with the next "on".
            d.keep(d.timeouts());
            d.setTimeouts({});
            d.setEnabled(true);
        }
        d.forceLevel(level);
    }
    // Reports any request the server refused since the handler was set, in either branch.
    if (d.failed())
        return QStringLiteral("Der Bildschirm kann nicht geschaltet werden: die X-Anzeige hat die Anfrage abgelehnt.");
    return {};
}

QString DpmsMonitor::setPower(int value) {
    // Out-of-range values are rejected before any connection is opened.
    if (value < -1 || value > 2) return QStringLiteral("Unbekannter Wert für die Bildschirmleistung: %1.").arg(value);
    // With no name given, Xlib uses the DISPLAY variable.
    Display* dpy = XOpenDisplay(display_.isEmpty() ? nullptr : display_.constData());
    if (!dpy)
        return QStringLiteral("Der Bildschirm kann nicht geschaltet werden: keine X-Anzeige erreichbar (DISPLAY).");
    g_xError = false;
    XErrorHandler previous = XSetErrorHandler(recordError);
    XDpmsDisplay display(dpy);
    const QString message = switchMonitor(display, value);
    // Syncs before the old handler returns, so errors from the last requests still land in
    // recordError.
    XSync(dpy, False);
    XSetErrorHandler(previous);
    XCloseDisplay(dpy);
    return message;
}

}  // namespace tiko
