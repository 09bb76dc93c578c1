#pragma once
#include <QTemporaryDir>
#include <memory>

#include "clock.h"
#include "dialogs.h"
#include "form.h"
#include "launcher.h"
#include "program.h"

namespace tiko::test {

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

}  // namespace tiko::test
