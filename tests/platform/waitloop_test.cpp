/*
 * Tests WaitLoop. A parameterized case checks each of three ways a wait can end: a signal hooked
 * up with endOn, an explicit end(), or the deadline. In each case exec() must return true only
 * when the deadline did not end it, and other timers must keep firing meanwhile. Further tests
 * cover whether a window close is held back during the wait, a close handler that ends the wait,
 * the busy cursor after busyCursorAfterMs, and possible() being true only on the application's
 * thread.
 */
#include <gtest/gtest.h>

#include <QCursor>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>
#include <optional>
#include <thread>

#include "waitloop.h"

using namespace tiko;

namespace {

// A signal a test can fire: the end of the call waited for.
class Call : public QObject {
    Q_OBJECT
signals:
    void done();
};

// Names what the test arranges to end the wait; each EndCase pairs it with the result exec() must
// give.
enum class Ender { Signal, End, Deadline };

struct EndCase {
    const char* what;
    Ender ender;
    bool endedBeforeDeadline;
};

class WhatEndsTheWait : public testing::TestWithParam<EndCase> {};

TEST_P(WhatEndsTheWait, TheWaitEndsThereAndSaysWhetherTheDeadlineEndedIt) {
    const EndCase& c = GetParam();
    Call call;
    // In the deadline case 150 ms keeps the run short; otherwise 5000 ms makes sure only the event
    // scheduled at 50 ms can end the wait.
    WaitLoop wait({.deadlineMs = c.ender == Ender::Deadline ? 150 : 5000});
    wait.endOn(&call, &Call::done);
    if (c.ender == Ender::Signal) QTimer::singleShot(50, &call, &Call::done);
    if (c.ender == Ender::End) QTimer::singleShot(50, wait.context(), [&] { wait.end(); });
    int ticks = 0;
    // A 10 ms clock runs beside the wait; at least 3 ticks over a wait of 50 ms or more shows the
    // loop kept serving other timers instead of blocking.
    QTimer clock;
    QObject::connect(&clock, &QTimer::timeout, [&] { ++ticks; });
    clock.start(10);
    QElapsedTimer elapsed;
    elapsed.start();
    EXPECT_EQ(wait.exec(), c.endedBeforeDeadline);
    if (c.ender == Ender::Deadline) {
        // 140 rather than 150 leaves 10 ms of slack for timer coarseness.
        EXPECT_GE(elapsed.elapsed(), 140);
    }
    // Far below the 5000 ms deadline, so the signal and end cases cannot have passed by falling
    // through to it.
    EXPECT_LT(elapsed.elapsed(), 4000);
    EXPECT_GE(ticks, 3) << "timers ran during the wait";
}

INSTANTIATE_TEST_SUITE_P(WaitLoop, WhatEndsTheWait,
                         testing::Values(EndCase{"Signal", Ender::Signal, true}, EndCase{"End", Ender::End, true},
                                         EndCase{"Deadline", Ender::Deadline, false}),
                         [](const testing::TestParamInfo<EndCase>& i) { return std::string(i.param.what); });

// A close request that comes during the wait: held back, the window stays
// (and can be closed once the wait is over); let through, it closes.
TEST(WaitLoop, ACloseIsHeldBackOnlyWhereAskedFor) {
    // The close comes at 20 ms and the wait ends at 120 ms, so with hold the window must still be
    // visible when exec returns.
    for (const bool hold : {true, false}) {
        SCOPED_TRACE(hold ? "held" : "let through");
        QWidget window;
        window.show();
        WaitLoop wait({.deadlineMs = 5000, .holdCloses = hold});
        QTimer::singleShot(20, &window, [&] { window.close(); });
        QTimer::singleShot(120, wait.context(), [&] { wait.end(); });
        EXPECT_TRUE(wait.exec());
        EXPECT_EQ(window.isVisible(), hold);
        EXPECT_TRUE(window.close()) << "after the wait a close reaches the window again";
        EXPECT_FALSE(window.isVisible());
    }
}

// A close that cancels what is waited for ends the wait at once.
TEST(WaitLoop, AWindowsCloseHandlerCanEndTheWait) {
    Call call;
    struct Window : QWidget {
        Call* call = nullptr;
        // Emitting done here reaches the wait through endOn, so the wait ends at about 30 ms
        // instead of running to 5000.
        void closeEvent(QCloseEvent*) override { emit call->done(); }
    } window;
    window.call = &call;
    window.show();
    // holdCloses is false, so the close event gets through to closeEvent at all.
    WaitLoop wait({.deadlineMs = 5000, .holdUserInput = false, .holdCloses = false});
    wait.endOn(&call, &Call::done);
    QTimer::singleShot(30, &window, [&] { window.close(); });
    QElapsedTimer elapsed;
    elapsed.start();
    EXPECT_TRUE(wait.exec());
    EXPECT_LT(elapsed.elapsed(), 4000);
}

// A long wait shows the busy cursor; afterwards the cursor is as before, and
// a short one never shows it.
TEST(WaitLoop, TheBusyCursorShowsOnlyDuringALongWait) {
    // Starts with no override cursor so that the final check compares against a known state.
    ASSERT_EQ(QGuiApplication::overrideCursor(), nullptr);
    // 200 ms passes busyCursorAfterMs of 80 and 20 does not; the cursor is sampled inside the
    // timer, just before end().
    for (const int endAfterMs : {200, 20}) {
        SCOPED_TRACE(endAfterMs);
        WaitLoop wait({.deadlineMs = 5000, .busyCursorAfterMs = 80});
        std::optional<Qt::CursorShape> seen;
        QTimer::singleShot(endAfterMs, wait.context(), [&] {
            if (const QCursor* c = QGuiApplication::overrideCursor()) seen = c->shape();
            wait.end();
        });
        wait.exec();
        if (endAfterMs > 80) {
            EXPECT_EQ(seen, Qt::BusyCursor);
        } else {
            EXPECT_FALSE(seen.has_value());
        }
        // In both cases the override cursor is gone once exec returns.
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    }
}

TEST(WaitLoop, OnlyTheApplicationsThreadWaitsThisWay) {
    EXPECT_TRUE(WaitLoop::possible());
    bool elsewhere = true;
    // possible() is asked on a fresh thread, which is joined before elsewhere is read.
    std::thread([&] { elsewhere = WaitLoop::possible(); }).join();
    EXPECT_FALSE(elsewhere);
}

}  // namespace

#include "waitloop_test.moc"
