#include <QCoreApplication>
#include <QTimer>

#include "idlewatch.h"
#include "scheduler_systemd.h"

// The planner's idle watcher, run as a user service: starts the planner's
// idle tasks once the user has been idle for ten minutes.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    const QString folder = args.size() > 1 ? args.at(1) : tiko::userUnitFolder();
    tiko::IdleWatch watch;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (!watch.due(tiko::readLogindIdle(), QDateTime::currentDateTime())) return;
        for (const QString& unit : tiko::idleTaskUnits(folder))
            tiko::runSystemctlUser({QStringLiteral("start"), QStringLiteral("--no-block"), unit});
    });
    timer.start(30 * 1000);
    return app.exec();
}
