/*
 * Builds the harness that unit tests run a Program in, plus guards that shape the file system
 * around it. TestProgram gives the Program its temporary folder as program folder, with
 * interactive off, then replaces the clock, dialogs and launcher services with fakes the test
 * keeps shared pointers to. On destruction it discards every loaded form and flushes deferred
 * deletions. ReadOnlyFolder strips write bits from a folder; under root it also gives up root's
 * groups and effective ids until destroyed. makeZeroDevice creates a character device node, or
 * returns why it could not.
 */
#include "testprogram.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <grp.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace tiko::test {

// The fakes are built in the initializer list, so they exist before the Program is created and
// handed to it below.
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
    // Each set replaces the service the Program would otherwise build; with strict services from
    // main, one left unset ends the test.
    program->services().set<Clock>(clock);
    program->services().set<Dialogs>(dialogs);
    program->services().set<Launcher>(launcher);
}

TestProgram::~TestProgram() {
    if (program) {
        const auto forms = program->loadedForms();
        for (Form* f : forms) f->discard();
    }
    // Runs after the discards, so any deletions they posted are delivered before the Program and
    // temporary folder go away.
    settle();
}

void TestProgram::settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

ReadOnlyFolder::ReadOnlyFolder(const QString& folder) : folder_(folder), old_(QFile::permissions(folder)) {
    QFile::setPermissions(folder_, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup |
                                       QFile::ReadOther | QFile::ExeOther);
    // A non-root user is already refused by the permission bits, so only root changes identity.
    if (::geteuid() != 0) return;
    // The groups go too: root's group would otherwise grant its file rights.
    groups_.resize(::getgroups(0, nullptr));
    // The first call only counts the groups; the second fills the buffer and trims it to the
    // number actually returned.
    groups_.resize(::getgroups(int(groups_.size()), groups_.data()));
    gid_ = ::getegid();
    wasRoot_ = true;
    (void)!::setgroups(0, nullptr);
    (void)!::setegid(65534);
    (void)!::seteuid(65534);
}

ReadOnlyFolder::~ReadOnlyFolder() {
    // Reverses the constructor's order: effective uid 0 must return first, since the unprivileged
    // identity may not change its group id or group list.
    if (wasRoot_) {
        (void)!::seteuid(0);
        (void)!::setegid(gid_);
        (void)!::setgroups(groups_.size(), groups_.data());
    }
    QFile::setPermissions(folder_, old_);
}

bool ReadOnlyFolder::ok() const {
    QFile probe(folder_ + QStringLiteral("/.probe"));
    // A refused open means the folder is read-only; a successful one removes the probe so the
    // folder is left as it was.
    if (!probe.open(QIODevice::WriteOnly)) return true;
    probe.close();
    probe.remove();
    return false;
}

QString makeZeroDevice(const QString& path) {
    if (::geteuid() != 0) return QStringLiteral("only root may make a device node");
    if (::mknod(QFile::encodeName(path).constData(), S_IFCHR | 0600, ::makedev(1, 5)) != 0)
        return QStringLiteral("mknod: ") + QString::fromLocal8Bit(::strerror(errno));
    return {};
}

}  // namespace tiko::test
