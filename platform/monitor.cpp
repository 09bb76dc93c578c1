#include "monitor.h"

#include <X11/Xlib.h>
#include <X11/extensions/dpms.h>

namespace tiko {

namespace {

bool g_xError = false;

int recordError(Display*, XErrorEvent*) {
    g_xError = true;
    return 0;
}

}  // namespace

std::shared_ptr<Monitor> Monitor::createDefault() { return std::make_shared<DpmsMonitor>(); }

QString DpmsMonitor::setPower(int value) {
    CARD16 level = 0;
    switch (value) {
        case -1: level = DPMSModeOn; break;
        case 0:
        case 1: level = DPMSModeStandby; break;
        case 2: level = DPMSModeOff; break;
        default: return QStringLiteral("Unbekannter Wert für die Bildschirmleistung: %1.").arg(value);
    }

    Display* dpy = XOpenDisplay(display_.isEmpty() ? nullptr : display_.constData());
    if (!dpy)
        return QStringLiteral("Der Bildschirm kann nicht geschaltet werden: keine X-Anzeige erreichbar (DISPLAY).");

    QString message;
    int eventBase = 0, errorBase = 0;
    if (!DPMSQueryExtension(dpy, &eventBase, &errorBase) || !DPMSCapable(dpy)) {
        message = QStringLiteral("Der Bildschirm kann nicht geschaltet werden: die X-Anzeige bietet keine "
                                 "Energiesparsteuerung (DPMS).");
    } else {
        g_xError = false;
        XErrorHandler previous = XSetErrorHandler(recordError);
        CARD16 current = 0;
        BOOL enabled = False;
        DPMSInfo(dpy, &current, &enabled);
        if (level == DPMSModeOn) {
            // With DPMS off the monitor is on already.
            if (enabled) DPMSForceLevel(dpy, DPMSModeOn);
        } else {
            // Forcing a level needs DPMS enabled, as "xset dpms force" does it.
            if (!enabled) DPMSEnable(dpy);
            DPMSForceLevel(dpy, level);
        }
        XSync(dpy, False);
        XSetErrorHandler(previous);
        if (g_xError)
            message = QStringLiteral("Der Bildschirm kann nicht geschaltet werden: die X-Anzeige hat die "
                                     "Anfrage abgelehnt.");
    }
    XCloseDisplay(dpy);
    return message;
}

}  // namespace tiko
