/*
 * Exercises the order in which the event loop runs tasks, microtasks and timers, and how it deals
 * with failures, other threads and nested loops. Most tests use a fake clock, which moves when the
 * test advances it, and have callbacks append to a string whose final text is the order of
 * execution. Nothing posted runs until the test drives the loop by running or advancing it.
 */
#include "toolkit/async/event_loop.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>

#include "toolkit/core/error_report.h"

namespace tk {
namespace {

using std::chrono::milliseconds;

TEST(EventLoop, MicrotasksRunAfterTheirTaskAndBeforeTheNext) {
    EventLoop loop(EventLoop::ClockKind::fake);
    std::string log;
    loop.postTask([&] {
        log += "t1 ";
        loop.scheduleMicrotask([&] {
            log += "m1 ";
            loop.scheduleMicrotask([&] { log += "m2 "; });
        });
        // Queued behind t2, which was posted before the loop started, so t3 comes last. Both m1
        // and the m2 it schedules finish before t2 begins.
        loop.postTask([&] { log += "t3 "; });
    });
    loop.postTask([&] { log += "t2 "; });
    loop.runUntilIdle();
    EXPECT_EQ(log, "t1 m1 m2 t2 t3 ");
}

TEST(EventLoop, TimersFireInDeadlineOrderAsTheFakeClockAdvances) {
    EventLoop loop(EventLoop::ClockKind::fake);
    std::string log;
    loop.startTimer(milliseconds(30), [&] { log += "30 "; });
    const TimerId cancelled = loop.startTimer(milliseconds(20), [&] { log += "20 "; });
    loop.startTimer(milliseconds(10), [&] {
        log += "10 ";
        loop.scheduleMicrotask([&] { log += "m "; });
    });
    const TimerId periodic = loop.startTimer(
        milliseconds(25), [&] { log += "p "; }, true);
    loop.cancelTimer(cancelled);

    loop.advance(milliseconds(9));
    EXPECT_EQ(log, "");
    // Moves the clock from 9 to 60 in one step. Timers still fire one deadline at a time: 10 with
    // its microtask, the periodic one at 25, 30, then the periodic one again at 50. Its next
    // deadline, 75, is not reached.
    loop.advance(milliseconds(51));
    EXPECT_EQ(log, "10 m p 30 p ");
    EXPECT_TRUE(loop.isTimerActive(periodic));
    EXPECT_FALSE(loop.isTimerActive(cancelled));
}

// A task that arrives while timers keep coming due (input, a frame) runs
// after the round in which it arrived, not after the timers stop.
TEST(EventLoop, TimersDueWhileTimersRunWaitForTheNextRound) {
    struct Case {
        const char* name;
        bool periodic;
    };
    // A periodic timer with no period is always behind, like one slower than its period.
    for (const Case c : {Case{"re-armed with no delay", false}, Case{"periodic, behind", true}}) {
        EventLoop loop(c.periodic ? EventLoop::ClockKind::real : EventLoop::ClockKind::fake);
        std::string log;
        int runs = 0;
        TimerId id = 0;
        std::function<void()> tick = [&] {
            log += "timer ";
            if (++runs == 1) {
                loop.postTask([&] { log += "input "; });
            }
            // Ends the test: without this the timer would stay due and the loop would never become
            // idle.
            if (runs == 3) {
                loop.cancelTimer(id);
            } else if (!c.periodic) {
                id = loop.startTimer(Duration::zero(), tick);
            }
        };
        id = loop.startTimer(Duration::zero(), tick, c.periodic);
        loop.runUntilIdle();
        // The task posted by the first run gets its turn before the second run, although that
        // timer is already due.
        EXPECT_EQ(log, "timer input timer timer ") << c.name;
    }
}

TEST(EventLoop, FailingTaskIsReportedAndTheLoopGoesOn) {
    EventLoop loop(EventLoop::ClockKind::fake);
    std::vector<ErrorReport> reports;
    const ErrorHandler previous =
        setErrorHandler([&](const ErrorReport& r) { reports.push_back(r); });
    bool ranAfter = false;
    loop.postTask([] { throw std::runtime_error("boom"); });
    loop.postTask([&] { ranAfter = true; });
    loop.runUntilIdle();
    // Restored before the assertions, since a failing ASSERT returns at once and would leave a
    // handler that refers to a destroyed list.
    setErrorHandler(previous);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].message, "boom");
    EXPECT_TRUE(ranAfter);
}

TEST(EventLoop, PostFromAnotherThreadWakesARunningLoop) {
    EventLoop loop;
    int received = 0;
    std::thread worker([&] {
        for (int i = 0; i < 100; ++i) {
            // The closures run on the loop's thread, so the counter needs no lock. The quit is
            // posted last and so comes after all 100 increments.
            loop.post([&] { ++received; });
        }
        loop.post([&] { loop.quit(); });
    });
    loop.run();
    worker.join();
    EXPECT_EQ(received, 100);
}

TEST(EventLoop, CurrentIsTheInnermostLiveLoop) {
    EventLoop outer(EventLoop::ClockKind::fake);
    {
        EventLoop inner(EventLoop::ClockKind::fake);
        // Creating a loop makes it the current one, and destroying it at the end of the block
        // hands that role back to the outer loop.
        EXPECT_EQ(&EventLoop::current(), &inner);
    }
    EXPECT_EQ(&EventLoop::current(), &outer);
}

}  // namespace
}  // namespace tk
