#pragma once
#include <QEventLoop>
#include <QObject>

namespace tiko {

// A wait during which the windows repaint and their timers run: for a call
// to a process, a bus service or a server that may answer slowly. It ends
// when a signal named by endOn() comes, when end() is called, or at the
// deadline.
class WaitLoop {
public:
    struct Options {
        // The longest wait in milliseconds; 0 for none.
        int deadlineMs = 0;
        // Clicks and keys wait until the wait is over, so that none of them
        // starts a second operation in the middle of this one.
        bool holdUserInput = true;
        // A window manager's request to close a window is refused while
        // waiting: a window the operation still needs would be gone when it
        // goes on. Otherwise the window gets the request as usual (and its
        // handler may end the wait).
        bool holdCloses = false;
        // After this many milliseconds the busy cursor shows until the wait
        // is over; 0 for never.
        int busyCursorAfterMs = 0;
    };

    explicit WaitLoop(Options options);
    WaitLoop(const WaitLoop&) = delete;
    WaitLoop& operator=(const WaitLoop&) = delete;

    // Whether this thread can wait this way: the application's own thread.
    // Elsewhere a caller blocks instead.
    static bool possible();

    template <class Sender, class Signal>
    void endOn(const Sender* sender, Signal signal) {
        QObject::connect(sender, signal, &loop_, &QEventLoop::quit);
    }
    void end() { loop_.quit(); }
    // The object for connections whose handlers may end the wait: they are
    // dropped with it.
    QObject* context() { return &loop_; }

    // Waits; false when the deadline ended the wait.
    bool exec();

private:
    Options options_;
    QEventLoop loop_;
};

}  // namespace tiko
