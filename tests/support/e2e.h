#pragma once
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>

namespace tiko::test {

// The folder the build puts every deliverable into.
QString binDir();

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

// Waits, processing events, until pred() holds or the time is up.
bool waitFor(const std::function<bool()>& pred, int timeoutMs);

// A private X server on a free display, for GUI end-to-end tests.
class Xvfb {
public:
    Xvfb();
    ~Xvfb();
    bool ok() const { return !display_.isEmpty(); }
    QString display() const { return display_; }
    // Runs xdotool against this display; returns its standard output.
    QString xdotool(const QStringList& args, int timeoutMs = 10000) const;
    // The first visible window whose name matches, or empty.
    QString findWindow(const QString& name, int timeoutMs = 10000) const;

private:
    QString display_;
    std::unique_ptr<QProcess> server_;
};

// A private D-Bus system bus (its own dbus-daemon) with python3-dbusmock's
// logind template in place of logind, so that no test reaches the host's
// real power management. Calls are read back from the mock's log.
class MockBus {
public:
    // withLogind false: the bus alone, for runs that must find no logind.
    explicit MockBus(bool withLogind = true);
    ~MockBus();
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
