/*
 * Runs a nested event loop for WaitLoop until end(), a connected signal or the deadline quits it.
 * It can also refuse close requests and show a busy cursor after a delay. Both timers and the
 * close filter live on exec's stack, and the filter and the override cursor are undone once the
 * loop returns.
 */
#include "waitloop.h"

#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QThread>
#include <QTimer>

namespace tiko {

namespace {

class HoldCloseRequests : public QObject {
protected:
    bool eventFilter(QObject*, QEvent* e) override {
        // Only close events are held; ignoring and consuming them keeps the window open.
        if (e->type() != QEvent::Close) return false;
        e->ignore();
        return true;
    }
};

}  // namespace

WaitLoop::WaitLoop(Options options) : options_(options) {}

bool WaitLoop::possible() {
    QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

bool WaitLoop::exec() {
    QCoreApplication* app = QCoreApplication::instance();
    HoldCloseRequests holdCloses;
    if (options_.holdCloses && app) app->installEventFilter(&holdCloses);
    bool timedOut = false;
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop_, [this, &timedOut] {
        // The flag tells a deadline apart from end() or endOn(), which quit the same loop.
        timedOut = true;
        loop_.quit();
    });
    QTimer busy;
    busy.setSingleShot(true);
    bool cursorSet = false;
    QObject::connect(&busy, &QTimer::timeout, &loop_, [&cursorSet] {
        // Without a GUI application there is no cursor to set.
        if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
        QGuiApplication::setOverrideCursor(QCursor(Qt::BusyCursor));
        cursorSet = true;
    });
    if (options_.deadlineMs > 0) limit.start(options_.deadlineMs);
    if (options_.busyCursorAfterMs > 0) busy.start(options_.busyCursorAfterMs);
    loop_.exec(options_.holdUserInput ? QEventLoop::ExcludeUserInputEvents : QEventLoop::AllEvents);
    if (options_.holdCloses && app) app->removeEventFilter(&holdCloses);
    if (cursorSet) QGuiApplication::restoreOverrideCursor();
    return !timedOut;
}

}  // namespace tiko
