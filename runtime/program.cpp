/*
 * Keeps the program's loaded windows in load order, runs every event handler through dispatch, and
 * turns an End request or a runtime error into the end of the whole program. formUnloaded ends the
 * program when the last window unloads, except while leaveFor swaps one window for another. Forms
 * released while a handler runs are deleted only after the outermost dispatch returns. exec runs
 * an event loop until finished is emitted, then flushes pending deletions and returns the exit
 * code. Other programs are started from the program folder, and a failed start raises a runtime
 * error.
 */
#include "program.h"

#include <QApplication>
#include <QGuiApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <utility>

#include "form.h"
#include "localname.h"
#include "looks.h"

namespace tiko {

namespace {
// The most recently constructed Program; only that Program's destructor clears it.
Program* g_current = nullptr;
}  // namespace

QString Version::text() const {
    return QStringLiteral("%1.%2.%3").arg(major).arg(minor).arg(revision);
}

Program::Program(ProgramInfo info) : info_(std::move(info)) {
    // An empty folder in the info means the folder of the running program.
    if (info_.programFolder.isEmpty()) info_.programFolder = runningProgramFolder();
    // The program ends when its last window unloads, not when the last
    // visible one closes: hidden windows count as loaded.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        QGuiApplication::setQuitOnLastWindowClosed(false);
    // The looks are applied only under a widget application; applyClassicLooks itself does nothing
    // the second time.
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) applyClassicLooks(*app);
    // Read once and dropped, so that the programs this one starts do not inherit it.
    if (qEnvironmentVariable(kWindowStyleVariable) == QLatin1String(kWindowStyleMinimized)) startMinimized_ = true;
    qunsetenv(kWindowStyleVariable);
    g_current = this;
}

Program::~Program() {
    if (g_current == this) g_current = nullptr;
}

Program* Program::current() { return g_current; }

// Only a trailing ".exe" in any letter case is dropped: "Setup.EXE" gives "Setup", while
// "a.exe.txt" stays as it is.
QString withoutExe(const QString& fileName) {
    return fileName.endsWith(QStringLiteral(".exe"), Qt::CaseInsensitive) ? fileName.chopped(4) : fileName;
}

// Example: with folder "/opt/suite/" and file name "\Tool.exe", the leading backslash and the
// ".exe" go, and the trailing slash is not doubled, giving "/opt/suite/Tool".
QString Program::pathOf(const QString& fileName) const {
    QString name = fileName;
    while (name.startsWith(u'\\') || name.startsWith(u'/')) name.remove(0, 1);
    name = withoutExe(name);
    QString folder = info_.programFolder;
    if (folder.endsWith(u'/')) folder.chop(1);
    return folder + u'/' + name;
}

void Program::start(const QString& fileName, WindowStyle style) {
    if (!launcher().start(pathOf(fileName), {}, style, info_.programFolder))
        raise(startErrorNumber(launcher().startError()));
}

void Program::startOpened(int fd, const QString& fileName, WindowStyle style) {
    if (!launcher().startOpened(fd, pathOf(fileName), style, info_.programFolder))
        raise(startErrorNumber(launcher().startError()));
}

void Program::startCommandLine(const QString& commandLine, WindowStyle style) {
    QStringList command;
    // The display-settings line is matched after trimming and ignoring letter case, and it is
    // replaced by the screen-saver settings command.
    if (commandLine.trimmed().compare(kDisplaySettingsLine, Qt::CaseInsensitive) == 0) {
        command = screenSaverSettingsCommand();
    } else {
        command = QProcess::splitCommand(commandLine);
    }
    // An empty or blank command line raises error 53.
    if (command.isEmpty()) raise(53);
    // The first word is the program and the remaining words are its arguments.
    if (!launcher().start(command.takeFirst(), command, style, info_.programFolder))
        raise(startErrorNumber(launcher().startError()));
}

void Program::openWebPage(const QString& address) { launcher().openUrl(address, info_.programFolder); }

namespace {

// A handler opened a modal box; while it was open, another event (a timer, the
// end of the session) may have ended the program. Then the handler that opened
// the box goes no further, as after End.
struct ModalGuard {
    // The ended state is read when the box opens, so check throws only if the end came while the
    // box was open.
    explicit ModalGuard(const Program& program) : program(program), endedBefore(program.ended()) {}
    void check() const {
        if (!endedBefore && program.ended()) throw EndRequest{};
    }
    const Program& program;
    bool endedBefore;
};

}  // namespace

MsgResult Program::msgBox(const QString& text, MsgButtons buttons, MsgIcon icon, const QString& title,
                          int defaultButton, QWidget* owner) {
    // An empty title falls back to the program's title.
    MsgBoxCall call{text, buttons, icon, defaultButton, title.isEmpty() ? info_.title : title};
    const ModalGuard guard(*this);
    const MsgResult r = dialogs().msgBox(call, boxOwner(owner));
    guard.check();
    return r;
}

QString Program::inputBox(const QString& prompt, const QString& title, const QString& defaultText, QWidget* owner) {
    const ModalGuard guard(*this);
    QString text = dialogs().inputBox({prompt, title.isEmpty() ? info_.title : title, defaultText}, boxOwner(owner));
    guard.check();
    return text;
}

void Program::end() { throw EndRequest{}; }

// Once the program has ended, handlers are dropped. The depth count defers deleteDiscarded to the
// outermost call, so a form released inside a nested handler is not deleted while outer frames
// still use it.
void Program::dispatch(const std::function<void()>& handler) {
    if (ended_) return;
    struct Depth {
        Program& p;
        explicit Depth(Program& p) : p(p) { ++p.depth_; }
        ~Depth() {
            if (--p.depth_ == 0) p.deleteDiscarded();
        }
    } depth(*this);
    // Handled here at every depth: an event inside a modal window's loop ends
    // the program the same way, and the outer handler stops when the modal
    // window returns (Form::showModal).
    try {
        handler();
    } catch (const EndRequest&) {
        terminate();
    } catch (const RuntimeError& e) {
        showErrorBox(e);
        terminate();
    } catch (const std::exception& e) {
        // Any other exception is shown as error 7 with its what() text.
        showErrorBox({7, QString::fromLocal8Bit(e.what())});
        terminate();
    }
}

void Program::showErrorBox(const RuntimeError& e) {
    // The exit code becomes 1 only if it is still 0, so an earlier nonzero code stays.
    ++errorBoxes_;
    const QString text = QStringLiteral("Laufzeitfehler '%1':\n\n%2")
                             .arg(e.number)
                             .arg(e.description.isEmpty() ? errorText(e.number) : e.description);
    MsgBoxCall call{text, MsgButtons::OK, MsgIcon::Critical, 1, info_.title};
    dialogs().msgBox(call, boxOwner(nullptr));
    if (exitCode_ == 0) exitCode_ = 1;
}

namespace {
bool inView(const QWidget* w) { return w && w->isVisible() && !w->isMinimized(); }
}  // namespace

// The owner is the asked widget's window if in view, else the active window, else the most
// recently loaded window in view, else none.
QWidget* Program::boxOwner(QWidget* asked) const {
    if (asked && inView(asked->window())) return asked->window();
    if (QWidget* active = QApplication::activeWindow(); inView(active)) return active;
    for (auto it = loaded_.crbegin(); it != loaded_.crend(); ++it)
        if (inView(*it)) return *it;
    return nullptr;
}

// reloading_ stops formUnloaded from ending the program when the leaving window is the last one
// loaded. Hold clears the flag even if unload throws.
void Program::leaveFor(Form& leaving) {
    struct Hold {
        bool& flag;
        ~Hold() { flag = false; }
    } hold{reloading_};
    reloading_ = true;
    leaving.unload();
    reloading_ = false;
    if (ended_) throw EndRequest{};
}

Form& Program::form(const QString& name) {
    if (Form* loaded = findForm(name)) return *loaded;
    const auto maker = makers_.constFind(name);
    // A name with no registered maker raises error 429.
    if (maker == makers_.constEnd()) raise(429);
    Form* fresh = (*maker)(*this);
    loadForm(fresh);
    return *fresh;
}

Form& Program::showInstead(const QString& name, Form& leaving) {
    leaveFor(leaving);
    Form& fresh = form(name);
    fresh.show();
    return fresh;
}

Form* Program::findForm(const QString& name) const {
    for (Form* f : loaded_)
        if (f->formName() == name) return f;
    return nullptr;
}

void Program::unloadAll() {
    // The list is copied because unloading removes entries, and a window already unloaded by
    // another window's unload is skipped. Errors are ignored so that every window still gets its
    // turn.
    const auto forms = loaded_;
    for (Form* f : forms) {
        if (!loaded_.contains(f)) continue;
        ignoringErrors([f] { f->unload(); });
    }
}

void Program::loadForm(Form* form) {
    // The form is appended before its load event runs, so it counts as loaded during that event.
    loaded_.append(form);
    form->runLoad();
}

void Program::formUnloaded(Form* form) {
    loaded_.removeAll(form);
    if (loaded_.isEmpty() && !ended_ && !reloading_) {
        ended_ = true;
        emit finished();
    }
}

void Program::release(Form* form) {
    // While a handler runs, deletion waits in discarded_; the QPointer there skips forms that were
    // destroyed meanwhile.
    if (depth_ > 0)
        discarded_ << form;
    else
        form->deleteLater();
}

void Program::deleteDiscarded() {
    const auto forms = std::exchange(discarded_, {});
    for (const QPointer<Form>& f : forms)
        if (f) f->deleteLater();
}

void Program::terminate() {
    const auto forms = loaded_;
    // The list is emptied and ended_ set before any window is discarded.
    loaded_.clear();
    ended_ = true;
    for (Form* f : forms) f->discard();
    // A box of no window (none was in view when it opened) goes as well.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible()) d->done(QDialog::Rejected);
    emit finished();
}

int Program::exec() {
    // With nothing loaded or the program already ended, no loop runs; only pending deletions are
    // carried out.
    if (ended_ || loaded_.isEmpty()) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return exitCode_;
    }
    QEventLoop loop;
    // The queued connection delivers the quit through the loop, after the code that emitted
    // finished has returned.
    connect(this, &Program::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    loop.exec();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return exitCode_;
}

Version suiteVersion() { return {TIKO_VERSION_MAJOR, TIKO_VERSION_MINOR, TIKO_VERSION_PATCH}; }

ProgramInfo processInfo(const QString& fileName, const QString& title, Version version) {
    ProgramInfo info;
    info.fileName = fileName;
    info.title = title;
    info.version = version;
    info.programFolder = runningProgramFolder();
    QStringList args = QCoreApplication::arguments();
    // The first argument, the program itself, is dropped and the rest are joined with single
    // spaces, so the arguments' original quoting is not kept.
    if (!args.isEmpty()) args.removeFirst();
    info.commandLine = args.join(u' ');
    return info;
}

}  // namespace tiko
