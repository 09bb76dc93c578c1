#include <QCoreApplication>
#include <QTimer>

#include "idlewatch.h"

// The planner's idle watcher, run as a user service: starts the planner's
// idle tasks once the user has been idle for ten minutes.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    const QString folder = args.size() > 1 ? args.at(1) : tiko::userUnitFolder();
    tiko::IdleWatch watch;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { tiko::startDueIdleTasks(watch, folder); });
    timer.start(30 * 1000);
    return app.exec();
}
