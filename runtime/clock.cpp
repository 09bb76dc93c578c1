/*
 * The default clock uses real time and real waits; a wait of zero or fewer milliseconds returns at
 * once.
 */
#include "clock.h"

#include <QThread>

namespace tiko {

std::shared_ptr<Clock> Clock::createDefault() { return std::make_shared<SystemClock>(); }

QDateTime SystemClock::now() const { return QDateTime::currentDateTime(); }

void SystemClock::sleep(int milliseconds) {
    if (milliseconds > 0) QThread::msleep(static_cast<unsigned long>(milliseconds));
}

}  // namespace tiko
