#pragma once
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "e2e.h"

#include <ostream>

// Readable QString in test failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace tiko::test {

// Before anything in the test process can open a bus, both standard bus
// addresses point nowhere: a backend made by mistake from its defaults
// reaches no real logind or screen saver.
struct BusGuard {
    BusGuard() { leaveNoBusInProcess(); }
};
inline const BusGuard busGuard;

inline QDBusConnection connectTo(const MockBus& bus) {
    static int counter = 0;
    return QDBusConnection::connectToBus(bus.address(), QStringLiteral("tiko-actions-test-%1").arg(++counter));
}

inline QDBusMessage callOn(QDBusConnection& c, const QString& service, const QString& path, const QString& iface,
                           const QString& method, const QVariantList& args = {}) {
    QDBusMessage m = QDBusMessage::createMethodCall(service, path, iface, method);
    m.setArguments(args);
    return c.call(m, QDBus::Block, 10000);
}

inline const QString kLogin1 = QStringLiteral("org.freedesktop.login1");
inline const QString kLogin1Path = QStringLiteral("/org/freedesktop/login1");
inline const QString kMock = QStringLiteral("org.freedesktop.DBus.Mock");

// Adds a logind session to the mock; returns its object path.
inline QString addSession(QDBusConnection& c, const QString& id, uint uid = 1000) {
    const QDBusMessage r = callOn(c, kLogin1, kLogin1Path, kMock, QStringLiteral("AddSession"),
                                  {id, QStringLiteral("seat0"), QVariant::fromValue(uid), QStringLiteral("tester"), true});
    return r.arguments().value(0).toString();
}

// Replaces or adds a method of a mock object; code is the mock's Python.
inline bool addMockMethod(QDBusConnection& c, const QString& service, const QString& path, const QString& iface,
                          const QString& name, const QString& in, const QString& out, const QString& code) {
    const QDBusMessage r = callOn(c, service, path, kMock, QStringLiteral("AddMethod"), {iface, name, in, out, code});
    return r.type() == QDBusMessage::ReplyMessage;
}

// The names of the methods called on one mock object, in order.
inline QStringList methodsCalledOn(QDBusConnection& c, const QString& service, const QString& path) {
    const QDBusMessage r = callOn(c, service, path, kMock, QStringLiteral("GetCalls"));
    QStringList names;
    if (r.type() != QDBusMessage::ReplyMessage) return names;
    const QDBusArgument arg = r.arguments().value(0).value<QDBusArgument>();
    arg.beginArray();
    while (!arg.atEnd()) {
        qulonglong stamp = 0;
        QString name;
        arg.beginStructure();
        arg >> stamp >> name;
        arg.beginArray();
        while (!arg.atEnd()) {
            QDBusVariant v;
            arg >> v;
        }
        arg.endArray();
        arg.endStructure();
        names << name;
    }
    arg.endArray();
    return names;
}

// The method lines of a mock's call log ("PowerOff True"), without their
// time stamps.
inline QStringList logLines(const QString& log) {
    QStringList out;
    for (const QString& line : log.split(u'\n', Qt::SkipEmptyParts)) out << line.section(u' ', 1);
    return out;
}

}  // namespace tiko::test

namespace tiko::test {

// A method of a mock object: its name and input signature.
struct MockMethod {
    QString name;
    QString in;
    QString code;  // the mock's Python; empty: answers at once
};

// Starts a mock object on the bus under its own bus name, with the methods
// given (a desktop's session manager, a screen saver, ...).
inline bool startMockService(MockBus& bus, QDBusConnection& c, const QString& service, const QString& path,
                             const QString& iface, const QList<MockMethod>& methods) {
    if (!bus.startTemplate(QString(), {QStringLiteral("--session"), service, path, iface})) return false;
    for (const MockMethod& m : methods)
        if (!addMockMethod(c, service, path, iface, m.name, m.in, QString(), m.code)) return false;
    return true;
}

}  // namespace tiko::test
