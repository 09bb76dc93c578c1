/*
 * Tells whether a screen saver runs by asking a list of rows in order: bus services through
 * GetActive, or a stand-alone saver's status property on the root window. When no row answers, it
 * falls back to the X screensaver extension. ask() turns one row into an answer or nothing, and
 * status() takes the first answer. endBlanking() acts only on the first answering row, and only
 * when that row reports Blanked. XRootWindow::read does the Xlib work for root-window rows.
 */
#include "screensaverstate.h"

#include <QDBusMessage>
#include <QProcess>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

namespace tiko {

namespace {

// A saver's own command answers at once; one that hangs is given up on.
constexpr int kCommandMs = 5000;

// A window may go between listing and reading it: its error is no reason to end.
int ignoreError(Display*, XErrorEvent*) { return 0; }

}  // namespace

std::shared_ptr<ScreenSaverState> ScreenSaverState::createDefault() {
    return std::make_shared<DesktopScreenSaverState>();
}

const QList<ScreenSaverService>& screenSaverServices() {
    auto bus = [](const char* service, const char* path) {
        ScreenSaverService s;
        s.service = QString::fromLatin1(service);
        s.path = QString::fromLatin1(path);
        // Every bus row uses its service name as its interface name.
        s.interface = s.service;
        return s;
    };
    auto xscreensaver = [] {
        // xscreensaver answers no GetActive and switches the X server's own
        // saver off; its state lies on the root window. Its systemd helper
        // owns org.freedesktop.ScreenSaver for inhibitors only.
        ScreenSaverService s;
        s.source = ScreenSaverService::Source::RootWindow;
        s.property = QStringLiteral("_SCREENSAVER_STATUS");
        s.ownerProperty = QStringLiteral("_SCREENSAVER_VERSION");
        s.blankedAtom = QStringLiteral("BLANK");
        s.lockedAtom = QStringLiteral("LOCK");
        s.endCommand = {QStringLiteral("xscreensaver-command"), QStringLiteral("-deactivate")};
        return s;
    };
    // Built once on first call. The root-window row comes first, so that status() reads the
    // stand-alone saver's own state before the org.freedesktop service, which that saver's helper
    // may own.
    static const QList<ScreenSaverService> rows = {
        xscreensaver(),
        bus("org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver"),
        bus("org.freedesktop.ScreenSaver", "/ScreenSaver"),
        bus("org.gnome.ScreenSaver", "/org/gnome/ScreenSaver"),
        bus("org.mate.ScreenSaver", "/org/mate/ScreenSaver"),
        bus("org.cinnamon.ScreenSaver", "/org/cinnamon/ScreenSaver"),
    };
    return rows;
}

std::optional<RootProperty> XRootWindow::read(const QString& name, const QString& owner, const QStringList& atoms) {
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy) return std::nullopt;
    // X errors from windows that vanish mid-walk are swallowed instead of ending the program; the
    // previous handler is restored before closing.
    XErrorHandler previous = XSetErrorHandler(ignoreError);
    std::optional<RootProperty> result;

    // With only_if_exists set, an atom no client ever created comes back as None, which means no
    // such saver can be running.
    const Atom ownerAtom = XInternAtom(dpy, owner.toLatin1().constData(), True);
    const Atom nameAtom = XInternAtom(dpy, name.toLatin1().constData(), True);
    const Window root = DefaultRootWindow(dpy);
    bool ownerRuns = false;
    Window rootReturn = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    // XQueryTree lists the root's children, the top-level windows, which are searched for the
    // owner property.
    if (ownerAtom != None && nameAtom != None && XQueryTree(dpy, root, &rootReturn, &parent, &children, &count)) {
        for (unsigned int i = 0; i < count && !ownerRuns; ++i) {
            Atom type = None;
            int format = 0;
            unsigned long n = 0, after = 0;
            unsigned char* data = nullptr;
            // A length of 0 fetches only the type; a type other than None means this window
            // carries the property, and the loop stops at the first such window.
            if (XGetWindowProperty(dpy, children[i], ownerAtom, 0, 0, False, AnyPropertyType, &type, &format, &n,
                                   &after, &data) == Success)
                ownerRuns = type != None;
            if (data) XFree(data);
        }
        if (children) XFree(children);
    }

    if (ownerRuns) {
        Atom type = None;
        int format = 0;
        unsigned long n = 0, after = 0;
        unsigned char* data = nullptr;
        // The length counts 32-bit units, so at most 64 items are read.
        if (XGetWindowProperty(dpy, root, nameAtom, 0, 64, False, AnyPropertyType, &type, &format, &n, &after,
                               &data) == Success &&
            type != None) {
            RootProperty p;
            if (char* typeName = XGetAtomName(dpy, type)) {
                p.type = QString::fromLatin1(typeName);
                XFree(typeName);
            }
            p.format = format;
            // Xlib hands 32-bit items over as longs.
            if (format == 32 && data) {
                // Each 32-bit item sits in an unsigned long, which is wider on 64-bit systems, so
                // each one is narrowed to quint32.
                const auto* items = reinterpret_cast<const unsigned long*>(data);
                for (unsigned long i = 0; i < n; ++i) p.items << quint32(items[i]);
            }
            // Atoms unknown to the server map to 0 (None), which ask() treats as never matching.
            for (const QString& a : atoms) p.atoms.insert(a, quint32(XInternAtom(dpy, a.toLatin1().constData(), True)));
            result = p;
        }
        if (data) XFree(data);
    }
    // Syncing flushes any pending errors while the ignoring handler is still installed.
    XSync(dpy, False);
    XSetErrorHandler(previous);
    XCloseDisplay(dpy);
    return result;
}

DesktopScreenSaverState::DesktopScreenSaverState(QDBusConnection bus, int timeoutMs,
                                                 QList<ScreenSaverService> services, std::shared_ptr<RootWindow> root)
    : bus_(std::move(bus)), timeoutMs_(timeoutMs), services_(std::move(services)), root_(std::move(root)) {}

std::optional<SaverStatus> DesktopScreenSaverState::ask(const ScreenSaverService& s) {
    if (s.source == ScreenSaverService::Source::RootWindow) {
        if (!root_) return std::nullopt;
        const std::optional<RootProperty> p = root_->read(s.property, s.ownerProperty, {s.blankedAtom, s.lockedAtom});
        // A property of another shape is not this saver's: no answer.
        if (!p || p->type != QLatin1String("INTEGER") || p->format != 32 || p->items.isEmpty()) return std::nullopt;
        const quint32 first = p->items.first();
        // A first item of 0 means the saver is off.
        if (first == 0) return SaverStatus::Off;
        const quint32 blanked = p->atoms.value(s.blankedAtom), locked = p->atoms.value(s.lockedAtom);
        // Lock is checked before blank. A first item equal to neither atom gives no answer, so
        // status() moves on to the next row.
        if (locked != 0 && first == locked) return SaverStatus::Locked;
        if (blanked != 0 && first == blanked) return SaverStatus::Blanked;
        return std::nullopt;
    }
    if (!bus_.isConnected()) return std::nullopt;
    QDBusMessage m = QDBusMessage::createMethodCall(s.service, s.path, s.interface, QStringLiteral("GetActive"));
    // Asking must not start a screen saver daemon that is not running.
    m.setAutoStartService(false);
    const QDBusMessage reply = bus_.call(m, QDBus::Block, timeoutMs_);
    if (reply.type() != QDBusMessage::ReplyMessage) return std::nullopt;
    const QVariant answer = reply.arguments().value(0);
    // Only a bool reply counts; any other type leaves the row silent.
    if (answer.metaType() != QMetaType::fromType<bool>()) return std::nullopt;
    // A bus row cannot tell blank from lock, so it only reports Active.
    return answer.toBool() ? SaverStatus::Active : SaverStatus::Off;
}

SaverStatus DesktopScreenSaverState::status() {
    for (const ScreenSaverService& s : services_)
        if (const std::optional<SaverStatus> answer = ask(s)) return *answer;
    // The extension is asked only when no row gave an answer.
    return x11ScreenSaverOn() ? SaverStatus::Active : SaverStatus::Off;
}

bool DesktopScreenSaverState::endBlanking() {
    for (const ScreenSaverService& s : services_) {
        const std::optional<SaverStatus> answer = ask(s);
        if (!answer) continue;
        // The first answering row decides. Off, Active, Locked or a missing command end with
        // false, and later rows are not tried.
        if (*answer != SaverStatus::Blanked || s.endCommand.isEmpty()) return false;
        QProcess p;
        p.setStandardOutputFile(QProcess::nullDevice());
        p.setStandardErrorFile(QProcess::nullDevice());
        p.start(s.endCommand.first(), s.endCommand.mid(1));
        if (!p.waitForStarted(kCommandMs)) return false;
        if (!p.waitForFinished(kCommandMs)) {
            p.kill();
            p.waitForFinished(1000);
            return false;
        }
        // Success needs a normal exit with code 0.
        return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }
    return false;
}

bool DesktopScreenSaverState::x11ScreenSaverOn() {
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy) return false;
    bool on = false;
    int eventBase = 0, errorBase = 0;
    if (XScreenSaverQueryExtension(dpy, &eventBase, &errorBase)) {
        if (XScreenSaverInfo* info = XScreenSaverAllocInfo()) {
            if (XScreenSaverQueryInfo(dpy, DefaultRootWindow(dpy), info)) on = info->state == ScreenSaverOn;
            XFree(info);
        }
    }
    XCloseDisplay(dpy);
    return on;
}

}  // namespace tiko
