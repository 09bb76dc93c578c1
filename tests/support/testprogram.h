#pragma once
#include <QFileDevice>
#include <QTemporaryDir>
#include <ctime>
#include <memory>
#include <sys/types.h>
#include <vector>

#include "clock.h"
#include "dialogs.h"
#include "form.h"
#include "launcher.h"
#include "program.h"

namespace tiko::test {

// The process's time zone for as long as this lives.
struct ScopedZone {
    explicit ScopedZone(const char* zone) : had(qEnvironmentVariableIsSet("TZ")), before(qgetenv("TZ")) {
        qputenv("TZ", zone);
        tzset();
    }
    ~ScopedZone() {
        if (had) qputenv("TZ", before);
        else qunsetenv("TZ");
        tzset();
    }
    bool had;
    QByteArray before;
};

// A program for unit tests: fake clock, fake dialogs and a recording
// launcher, a temporary program folder, and timers that only tick by hand.
struct TestProgram {
    explicit TestProgram(const QString& fileName = QStringLiteral("test.exe"),
                         const QString& title = QStringLiteral("Test"), Version version = {1, 0, 0},
                         const QString& commandLine = {});
    ~TestProgram();

    Program& operator*() { return *program; }
    Program* operator->() { return program.get(); }

    QString folder() const { return dir.path(); }
    // Lets posted deletions of unloaded windows happen.
    static void settle();

    QTemporaryDir dir;
    std::shared_ptr<FakeClock> clock;
    std::shared_ptr<FakeDialogs> dialogs;
    std::shared_ptr<FakeLauncher> launcher;
    std::unique_ptr<Program> program;
};

// Puts a service's real backend in place in a test program that means to use
// it: one that reaches nothing of the machine here (window placement on the
// offscreen platform), or one the test points at folders of its own. Any
// other service a test asks for must be a fake it put in place.
template <class T>
T& useReal(Program& program) {
    return program.services().set<T>(program.services().makeDefault<T>());
}

// Makes a folder read-only for as long as it lives, as a program folder is
// for a normal user on Linux; its files keep their own permissions. Root
// passes every permission check, so a test run as root takes the identity
// of the user "nobody" meanwhile: files meant to be writable then need write
// permission for others.
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(const QString& folder);
    ~ReadOnlyFolder();
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;
    // Whether the folder now refuses a new file.
    bool ok() const;

private:
    QString folder_;
    QFileDevice::Permissions old_;
    bool wasRoot_ = false;
    std::vector<gid_t> groups_;
    gid_t gid_ = 0;
};

// Makes a character device at `path` that reads like /dev/zero, endless
// zeros, for tests of files that are no regular files: a test points its
// writes at a node of its own folder, never at a device of the machine. Only
// root may make one; otherwise, and when the system refuses, it gives the
// reason to skip, else an empty text.
QString makeZeroDevice(const QString& path);

}  // namespace tiko::test
