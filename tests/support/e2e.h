#pragma once
#include <QByteArray>
#include <QElapsedTimer>
#include <QPointF>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>

namespace tiko::test {

class MockBus;
class Xvfb;

// The folder the build puts every deliverable into.
QString binDir();

// Reads a whole file; empty when it cannot be read.
QByteArray readFile(const QString& path);
// Writes a file, making its folder first.
bool writeFile(const QString& path, const QByteArray& data);
// Writes an executable shell script ("#!/bin/sh" and body) that only its owner may run.
bool writeScript(const QString& path, const QString& body);

// A temporary program folder for end-to-end runs: real executables copied in
// (copied, since the program folder is where the executable really lies),
// and recording stubs that append their own name and arguments to log().
class ProgramFolder {
public:
    ProgramFolder();
    QString path() const { return dir_.path(); }
    QString file(const QString& name) const { return dir_.filePath(name); }
    QString log() const { return dir_.filePath(QStringLiteral("starts.log")); }

    bool copyProgram(const QString& name);  // from binDir()
    void addStub(const QString& name);      // records "name args" per start
    QStringList started() const;            // lines of the log

private:
    QTemporaryDir dir_;
};

// A private home for program runs. Its environment() is the test's own with
// - HOME and XDG_CONFIG_HOME, XDG_DATA_HOME, XDG_CACHE_HOME, XDG_STATE_HOME
//   (their usual places below this home) and XDG_RUNTIME_DIR (owner only),
// - the registry files and the optical drive root inside this home,
// - QT_QPA_PLATFORM offscreen, and no DISPLAY, WAYLAND_DISPLAY or XDG_SESSION_ID,
// - both bus addresses at the private bus given, or else at a socket path
//   that does not exist.
class PrivateHome {
public:
    PrivateHome();
    bool ok() const { return dir_.isValid(); }
    QString path() const { return dir_.path(); }
    QString file(const QString& name) const { return dir_.filePath(name); }
    QString configHome() const { return file(QStringLiteral(".config")); }
    QString dataHome() const { return file(QStringLiteral(".local/share")); }

    QProcessEnvironment environment() const;
    QProcessEnvironment environment(const MockBus& bus) const;

private:
    QTemporaryDir dir_;
};

// Points both bus addresses of env at a socket path that does not exist.
void applyNoBus(QProcessEnvironment& env);
// The same for this test process and so for whatever it starts with its own
// environment.
void leaveNoBusInProcess();
// Whether both bus addresses of env lead to a live MockBus or to a socket
// path that does not exist; if not, why says which does not.
bool busesArePrivate(const QProcessEnvironment& env, QString* why = nullptr);

// What a finished (or given up) program run left.
struct Outcome {
    bool finished = false;
    int exitCode = -1;
    QProcess::ExitStatus status = QProcess::CrashExit;
    QString err;  // standard error, unless forwarded
    qint64 ms = 0;  // from the start to the end of the wait
};

// One program run. It starts only in an environment whose buses are private
// (see busesArePrivate), and is killed if still running when this ends.
class ProgramRun {
public:
    explicit ProgramRun(QProcessEnvironment env, QProcess::ProcessChannelMode mode = QProcess::SeparateChannels);
    ~ProgramRun();
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;

    // program: a path, or the name of a program in binDir(). workingDir:
    // the system's temporary folder when empty. False, with error() saying
    // why, when the program did not start or was refused.
    bool start(const QString& program, const QStringList& args = {}, const QString& workingDir = {});
    // Waits up to timeoutMs for the end; the process stays if it has not ended.
    Outcome wait(int timeoutMs);
    qint64 elapsed() const { return timer_.elapsed(); }  // since start()
    QString error() const { return error_; }
    QProcess& process() { return p_; }

private:
    QProcessEnvironment env_;
    QProcess p_;
    QElapsedTimer timer_;
    QString error_;
};

// Runs a program (as ProgramRun::start) and waits up to timeoutMs for its end.
Outcome runProgram(const QString& program, const QProcessEnvironment& env, const QStringList& args = {},
                   int timeoutMs = 20000);

// Whether a process has a handler of its own for the signal (from /proc).
bool catchesSignal(qint64 pid, int signal);

// Waits, processing events, until pred() holds or the time is up.
bool waitFor(const std::function<bool()>& pred, int timeoutMs);

// A private X server on a free display, for GUI end-to-end tests.
class Xvfb {
public:
    // extraArgs go to the server as they are ("-extension", "DPMS").
    explicit Xvfb(const QStringList& extraArgs = {});
    ~Xvfb();
    bool ok() const { return !display_.isEmpty(); }
    QString display() const { return display_; }
    // Shows the programs of a run on this display (DISPLAY, the xcb platform).
    void apply(QProcessEnvironment& env) const;
    // Starts openbox on this display, as a desktop has a window manager;
    // false when it does not come up.
    bool startWindowManager();
    // Runs an X client tool (xprop, wmctrl, ...) against this display;
    // returns its standard output, trimmed.
    QString tool(const QString& program, const QStringList& args, int timeoutMs = 10000) const;
    QString xdotool(const QStringList& args, int timeoutMs = 10000) const {
        return tool(QStringLiteral("xdotool"), args, timeoutMs);
    }
    // The first visible window whose name matches, or empty.
    QString findWindow(const QString& name, int timeoutMs = 10000) const;
    // Gives a window the focus and presses a key there ("Return" answers a
    // message box with its default button).
    void pressKey(const QString& window, const QString& key) const;
    // A window's place and size in pixels; invalid when unknown.
    QRect geometry(const QString& window) const;
    // The menu bar's height: the window's height less its client area's.
    int menuBarHeight(const QString& window, int clientHeight) const;
    // Clicks a point given in twips of a window's client area, which begins
    // menuBar pixels below the window's top (15 twips a pixel).
    void clickTwips(const QString& window, int menuBar, QPointF twips) const;
    // Clicks the middle of a control placed in twips of the client area.
    void clickControl(const QString& window, int menuBar, const QRect& twips) const;

private:
    QString display_;
    std::unique_ptr<QProcess> server_;
    std::unique_ptr<QProcess> wm_;
};

// A real xscreensaver on a private X server, as a desktop without GNOME or
// KDE has it: blanking, and locking where asked to. xscreensaver will not
// lock for root, so a locking one runs as the user nobody where the test runs
// as root. Its helpers reach no bus; it is ended with the object.
class XScreenSaver {
public:
    XScreenSaver(const Xvfb& x, bool lock);
    ~XScreenSaver();
    XScreenSaver(const XScreenSaver&) = delete;
    XScreenSaver& operator=(const XScreenSaver&) = delete;
    // Empty where it runs, else why not (a reason to skip).
    QString problem() const { return problem_; }
    // Runs xscreensaver-command on the display; its standard output.
    QString command(const QStringList& args) const;
    // What "-time" says of the screen: "blanked", "non-blanked", "locked",
    // or empty where it does not answer.
    QString state() const;

private:
    QTemporaryDir home_;
    QString display_;
    QProcess p_;
    QString problem_;
};

// A private D-Bus system bus (its own dbus-daemon) with python3-dbusmock's
// logind template in place of logind, so that no test reaches the host's
// real power management. Calls are read back from the mock's log.
class MockBus {
public:
    // withLogind false: the bus alone, for runs that must find no logind.
    explicit MockBus(bool withLogind = true);
    ~MockBus();
    MockBus(const MockBus&) = delete;
    MockBus& operator=(const MockBus&) = delete;
    bool ok() const { return !address_.isEmpty() && (mockReady_ || !withLogind_); }
    QString address() const { return address_; }
    // Adds the bus address to an environment as the system and session bus.
    void apply(QProcessEnvironment& env) const;
    // Starts a further dbusmock template or object on this bus.
    bool startTemplate(const QString& templ, const QStringList& extra = {});
    // The method calls the mocks have seen so far ("Terminate ...").
    QString calls() const;

private:
    QTemporaryDir dir_;
    QString address_;
    bool mockReady_ = false;
    bool withLogind_ = true;
    std::unique_ptr<QProcess> daemon_;
    QList<std::shared_ptr<QProcess>> mocks_;
};

}  // namespace tiko::test
