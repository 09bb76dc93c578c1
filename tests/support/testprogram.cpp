#include "testprogram.h"

#include <QCoreApplication>

namespace tiko::test {

TestProgram::TestProgram(const QString& fileName, const QString& title, Version version, const QString& commandLine)
    : clock(std::make_shared<FakeClock>()),
      dialogs(std::make_shared<FakeDialogs>()),
      launcher(std::make_shared<FakeLauncher>()) {
    ProgramInfo info;
    info.fileName = fileName;
    info.title = title;
    info.version = version;
    info.programFolder = dir.path();
    info.commandLine = commandLine;
    info.interactive = false;
    program = std::make_unique<Program>(info);
    program->services().set<Clock>(clock);
    program->services().set<Dialogs>(dialogs);
    program->services().set<Launcher>(launcher);
}

TestProgram::~TestProgram() {
    if (program) {
        const auto forms = program->loadedForms();
        for (Form* f : forms) f->discard();
    }
    settle();
}

void TestProgram::settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

}  // namespace tiko::test
