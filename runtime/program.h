#pragma once
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <utility>

#include "clock.h"
#include "dialogs.h"
#include "base/errors.h"
#include "launcher.h"
#include "services.h"

class QWidget;

namespace tiko {

class Form;

struct Version {
    int major = 0;
    int minor = 0;
    int revision = 0;
    QString text() const;  // "11.0.70"
};

// The command line of the display control panel's screen-saver page, as the
// windows start it; startCommandLine maps it to the desktop's settings.
inline const QString kDisplaySettingsLine = QStringLiteral("rundll32.exe shell32.dll,Control_RunDLL desk.cpl,,1");

struct ProgramInfo {
    QString fileName;      // "quorvel.exe"
    QString title;         // "quorvel"
    Version version;
    QString programFolder; // empty: the folder of the running executable
    QString commandLine;   // the arguments as one text, as the classic Command() gives it
    bool interactive = true; // false in tests: modal windows do not block
};

// One per process: title, version, program folder, services, the set of
// loaded windows, and the dispatcher every event enters through.
class Program : public QObject {
    Q_OBJECT
public:
    explicit Program(ProgramInfo info);
    ~Program() override;

    static Program* current();

    const QString& fileName() const { return info_.fileName; }
    const QString& title() const { return info_.title; }
    const Version& version() const { return info_.version; }
    const QString& programFolder() const { return info_.programFolder; }
    const QString& commandLine() const { return info_.commandLine; }
    bool interactive() const { return info_.interactive; }

    Services& services() { return services_; }
    Clock& clock() { return services_.get<Clock>(); }
    Dialogs& dialogs() { return services_.get<Dialogs>(); }
    Launcher& launcher() { return services_.get<Launcher>(); }

    // The program folder, "/" and the file name with a trailing ".exe" (any
    // case) dropped. A leading backslash or slash of the name is ignored.
    QString pathOf(const QString& fileName) const;

    // Starts a program of the program folder by its file name: detached, no
    // arguments, no wait, no check beforehand. A failed start raises the error
    // that names the failure (startErrorNumber): 53 for a missing file.
    void start(const QString& fileName, WindowStyle style = WindowStyle::Normal);
    // Starts the program file held open by `fd` under its file name in the
    // program folder: exactly what was opened runs, whatever the folder holds
    // by then. A failed start raises the error that names the failure.
    void startOpened(int fd, const QString& fileName, WindowStyle style = WindowStyle::Normal);
    // Starts a whole command line that is not a program of the folder. The
    // display control panel's screen-saver page maps to the desktop's settings.
    void startCommandLine(const QString& commandLine, WindowStyle style = WindowStyle::Normal);
    // Opens a web page in the browser, with the program folder as working
    // folder; the result is not examined.
    void openWebPage(const QString& address);

    MsgResult msgBox(const QString& text, MsgButtons buttons = MsgButtons::OK, MsgIcon icon = MsgIcon::None,
                     const QString& title = {}, int defaultButton = 1, QWidget* owner = nullptr);
    QString inputBox(const QString& prompt, const QString& title = {}, const QString& defaultText = {},
                     QWidget* owner = nullptr);
    void sleep(int milliseconds) { clock().sleep(milliseconds); }

    // The classic End: stops at once; no further step of the running handler
    // runs and no unload event fires.
    [[noreturn]] void end();

    // Runs one event handler: end() quits, an unhandled run-time error shows
    // the standard error box and ends the program. Nothing escapes.
    void dispatch(const std::function<void()>& handler);
    void showErrorBox(const RuntimeError& e);

    // The loaded instance of window F, loading a fresh one (running its load
    // event) when none is loaded, as the classic implicit window reference.
    template <class F>
    F& form() {
        for (Form* f : loaded_)
            if (auto* typed = dynamic_cast<F*>(f)) return *typed;
        auto* fresh = new F(*this);
        loadForm(fresh);
        return *fresh;
    }
    template <class F>
    F* loadedForm() const {
        for (Form* f : loaded_)
            if (auto* typed = dynamic_cast<F*>(f)) return typed;
        return nullptr;
    }
    template <class F>
    bool isLoaded() const { return loadedForm<F>() != nullptr; }

    // "Unload and show again": unloads the window (its unload events run),
    // then shows a fresh instance whose load runs anew. The program does not
    // end in between, even when that window was its only one.
    template <class F>
    F& reload(F& window) {
        return showInstead<F>(window);
    }

    // Unloads `leaving` (its unload events run), then shows window F, loading
    // it when none is loaded. The program does not end in between, even when
    // `leaving` was its only window.
    template <class F, class W>
    F& showInstead(W& leaving) {
        leaveFor(leaving);
        F& fresh = form<F>();
        fresh.show();
        return fresh;
    }

    // Windows reached by design name, so that a window can show one whose
    // library it must not include: the library that owns a window registers
    // it on the program before the program runs.
    template <class F>
    void registerForm(const QString& name) {
        makers_.insert(name, [](Program& p) -> Form* { return new F(p); });
    }
    // The loaded window of that design name, else a fresh one of the kind
    // registered under it, loaded. An unregistered name raises error 429.
    Form& form(const QString& name);
    // As showInstead<F>, for a window registered by name.
    Form& showInstead(const QString& name, Form& leaving);

    Form* findForm(const QString& name) const;
    const QList<Form*>& loadedForms() const { return loaded_; }

    // Unloads every loaded window (each with its unload events), ignoring errors.
    void unloadAll();

    bool ended() const { return ended_; }
    int exitCode() const { return exitCode_; }
    void setExitCode(int code) { exitCode_ = code; }
    int errorCount() const { return errorBoxes_; }

    // Main-program helper: loads the start-up window through the dispatcher,
    // runs the event loop while a window is loaded, returns the exit code.
    template <class F>
    int run() {
        dispatch([this] { form<F>().show(); });
        return exec();
    }
    int exec();

    // The window a message box stacks above: the window that asked, where it
    // is in view, else the program's active window, else the last of its
    // windows in view; none when no window of the program is in view.
    QWidget* boxOwner(QWidget* asked) const;

    // Whether the program was started minimised (its environment says so);
    // true once only, for its first window.
    bool takeStartMinimized() { return std::exchange(startMinimized_, false); }

    // Used by Form.
    void loadForm(Form* form);
    void formUnloaded(Form* form);
    // Deletes a discarded window once no handler runs any more: a handler of
    // the window may still be on the stack, waiting for a modal box that the
    // window's unload has closed.
    void release(Form* form);

signals:
    void finished();

private:
    // Unloads `leaving` without ending the program, even when it was the last window.
    void leaveFor(Form& leaving);
    void terminate();
    void deleteDiscarded();

    ProgramInfo info_;
    Services services_;
    QList<Form*> loaded_;
    QHash<QString, std::function<Form*(Program&)>> makers_;
    bool ended_ = false;
    bool reloading_ = false;
    int depth_ = 0;  // handlers running, nested ones included
    QList<QPointer<Form>> discarded_;
    int exitCode_ = 0;
    int errorBoxes_ = 0;
    bool startMinimized_ = false;
};

// A program's file name as it lies in the program folder: a trailing ".exe"
// (any case) dropped.
QString withoutExe(const QString& fileName);

// The suite's version, as the build's project() names it.
Version suiteVersion();

// Builds the information of the running process: program folder from the
// executable, command line from the arguments.
ProgramInfo processInfo(const QString& fileName, const QString& title, Version version);

}  // namespace tiko
