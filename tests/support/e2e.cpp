#include "e2e.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>

namespace tiko::test {

QString binDir() { return QStringLiteral(TIKO_BIN_DIR_SUPPORT); }

ProgramFolder::ProgramFolder() = default;

bool ProgramFolder::copyProgram(const QString& name) {
    const QString target = file(name);
    QFile::remove(target);
    if (!QFile::copy(binDir() + u'/' + name, target)) return false;
    return QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                             QFileDevice::ReadGroup | QFileDevice::ExeGroup);
}

void ProgramFolder::addStub(const QString& name) {
    QFile f(file(name));
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    const QString script = QStringLiteral("#!/bin/sh\necho \"%1 $*\" >> '%2'\n").arg(name, log());
    f.write(script.toUtf8());
    f.close();
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

QStringList ProgramFolder::started() const {
    QFile f(log());
    if (!f.open(QIODevice::ReadOnly)) return {};
    QStringList lines;
    for (const QByteArray& l : f.readAll().split('\n'))
        if (!l.trimmed().isEmpty()) lines << QString::fromUtf8(l).trimmed();
    return lines;
}

bool waitFor(const std::function<bool()>& pred, int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        if (pred()) return true;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(20);
    }
    return pred();
}

Xvfb::Xvfb() {
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty()) return;
    // Free displays are searched from a spread start so parallel tests rarely meet.
    const int base = 100 + int(QCoreApplication::applicationPid() % 400);
    for (int i = 0; i < 40 && display_.isEmpty(); ++i) {
        const int n = base + i;
        if (QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(n))) continue;
        auto proc = std::make_unique<QProcess>();
        proc->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        proc->start(xvfb, {QStringLiteral(":%1").arg(n), QStringLiteral("-screen"), QStringLiteral("0"),
                           QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        if (!proc->waitForStarted(5000)) continue;
        const QString sock = QStringLiteral("/tmp/.X11-unix/X%1").arg(n);
        const bool up = waitFor([&] { return QFileInfo::exists(sock) || proc->state() != QProcess::Running; }, 10000);
        if (up && proc->state() == QProcess::Running) {
            display_ = QStringLiteral(":%1").arg(n);
            server_ = std::move(proc);
        } else {
            proc->kill();
            proc->waitForFinished(2000);
        }
    }
}

Xvfb::~Xvfb() {
    if (server_) {
        server_->terminate();
        if (!server_->waitForFinished(3000)) server_->kill();
        server_->waitForFinished(2000);
    }
}

QString Xvfb::xdotool(const QStringList& args, int timeoutMs) const {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display_);
    p.setProcessEnvironment(env);
    p.start(QStringLiteral("xdotool"), args);
    p.waitForFinished(timeoutMs);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

QString Xvfb::findWindow(const QString& name, int timeoutMs) const {
    QString id;
    waitFor(
        [&] {
            id = xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), name})
                     .section(u'\n', 0, 0);
            return !id.isEmpty();
        },
        timeoutMs);
    return id;
}

MockBus::MockBus(bool withLogind) : withLogind_(withLogind) {
    if (!dir_.isValid()) return;
    const QString socket = dir_.filePath(QStringLiteral("bus"));
    const QString config = dir_.filePath(QStringLiteral("bus.conf"));
    QFile cf(config);
    cf.open(QIODevice::WriteOnly);
    cf.write(QStringLiteral(
                 "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                 " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                 "<busconfig>\n  <type>system</type>\n  <listen>unix:path=%1</listen>\n"
                 "  <auth>EXTERNAL</auth>\n"
                 "  <policy context=\"default\">\n    <allow user=\"*\"/>\n    <allow own=\"*\"/>\n"
                 "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n    <allow eavesdrop=\"true\"/>\n"
                 "  </policy>\n</busconfig>\n")
                 .arg(socket)
                 .toUtf8());
    cf.close();
    daemon_ = std::make_unique<QProcess>();
    daemon_->start(QStringLiteral("dbus-daemon"),
                   {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"), QStringLiteral("--nopidfile")});
    if (!daemon_->waitForStarted(5000)) return;
    if (!waitFor([&] { return QFileInfo::exists(socket); }, 10000)) return;
    address_ = QStringLiteral("unix:path=") + socket;
    if (withLogind_) mockReady_ = startTemplate(QStringLiteral("logind"));
}

bool MockBus::startTemplate(const QString& templ, const QStringList& extra) {
    auto mock = std::make_shared<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), address_);
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address_);
    mock->setProcessEnvironment(env);
    mock->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QStringList args = {QStringLiteral("-m"), QStringLiteral("dbusmock")};
    if (templ.isEmpty())
        args << extra;
    else if (templ.startsWith(u'-'))
        args << templ << extra;
    else
        args << QStringLiteral("--template") << templ << extra;
    args << QStringLiteral("-l") << dir_.filePath(QStringLiteral("calls-%1.log").arg(mocks_.size()));
    // Debian's interpreter, which carries python3-dbusmock.
    mock->start(QStringLiteral("/usr/bin/python3"), args);
    if (!mock->waitForStarted(5000)) return false;
    mocks_ << mock;
    static int counter = 0;
    QDBusConnection bus =
        QDBusConnection::connectToBus(address_, QStringLiteral("tiko-mockbus-%1").arg(++counter));
    QString wanted = templ == QStringLiteral("logind") ? QStringLiteral("org.freedesktop.login1") : QString();
    // A plain mock object names its bus name as the first argument that is no option.
    if (templ.isEmpty() || templ.startsWith(u'-'))
        for (const QString& a : extra)
            if (!a.startsWith(u'-')) {
                wanted = a;
                break;
            }
    if (wanted.isEmpty()) {
        QThread::msleep(500);
        return mock->state() == QProcess::Running;
    }
    return waitFor([&] { return bus.isConnected() && bus.interface()->isServiceRegistered(wanted).value(); }, 15000);
}

void MockBus::apply(QProcessEnvironment& env) const {
    env.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), address_);
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address_);
}

QString MockBus::calls() const {
    QString out;
    for (int i = 0; i < mocks_.size(); ++i) {
        QFile f(dir_.filePath(QStringLiteral("calls-%1.log").arg(i)));
        if (f.open(QIODevice::ReadOnly)) out += QString::fromUtf8(f.readAll());
    }
    return out;
}

MockBus::~MockBus() {
    for (auto& m : mocks_) {
        m->terminate();
        if (!m->waitForFinished(3000)) m->kill();
    }
    if (daemon_) {
        daemon_->terminate();
        if (!daemon_->waitForFinished(3000)) daemon_->kill();
    }
}

}  // namespace tiko::test
