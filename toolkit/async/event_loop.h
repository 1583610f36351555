#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>

namespace tk {

using Clock = std::chrono::steady_clock;
using TimePoint = Clock::time_point;
using Duration = Clock::duration;
using TimerId = uint64_t;

// The user-interface event loop. Everything of the toolkit runs on the thread
// that runs the loop; other threads hand work over only through post().
//
// Order: a task runs, then every microtask it queued (and those they queue),
// then the next task. Work runs in rounds: the tasks queued when a round
// starts, then the timers due when it starts, in the order of their
// deadlines; whatever they queue or re-arm waits for the next round. Input
// events arrive as tasks, so microtasks always run before the next event, and
// no timer can keep them waiting for more than a round.
//
// A loop made with a fake clock never reads the real time: tests move time
// with advance(), and run() is not available.
class EventLoop {
public:
    using Task = std::function<void()>;

    // Blocks the loop's thread until work may be ready or the timeout passes
    // (none: no timer pending). A platform backend replaces it to wait for
    // window events; it must return when wake() is called from any thread.
    struct Waiter {
        std::function<void(std::optional<Duration> timeout)> wait;
        std::function<void()> wake;
    };

    enum class ClockKind { real, fake };

    explicit EventLoop(ClockKind clock = ClockKind::real);
    ~EventLoop();
    EventLoop(const EventLoop&) = delete;
    EventLoop& operator=(const EventLoop&) = delete;

    // The loop of the calling thread: the most recently constructed one that
    // is still alive on this thread. Throws StateError when there is none.
    static EventLoop& current();
    static bool hasCurrent();

    // Loop thread only.
    void postTask(Task task);
    void scheduleMicrotask(Task task);
    TimerId startTimer(Duration delay, Task task, bool periodic = false);
    void cancelTimer(TimerId id);
    bool isTimerActive(TimerId id) const;
    // Timers still pending, so that tests can see that nothing was left behind.
    size_t activeTimerCount() const { return _timers.size(); }

    // Any thread: queues a task and wakes the loop.
    void post(Task task);

    TimePoint now() const;

    // Runs everything that is ready now: posted work, tasks, microtasks and
    // due timers, until nothing is left. Returns whether anything ran.
    bool runUntilIdle();
    // Fake clock only: moves time forward step by step to each timer due on
    // the way, running what becomes ready; ends at now() + by.
    void advance(Duration by);

    // Real clock: runs until quit(), waiting through the waiter when idle.
    void run();
    void quit();

    void setWaiter(Waiter waiter);

private:
    struct Timer {
        TimePoint deadline;
        Duration period;
        bool periodic;
        Task task;
    };

    bool _runRound();
    bool _runReadyTasks();
    bool _runDueTimers();
    void _runMicrotasks();
    void _runGuarded(const Task& task, const char* context);
    void _takePosted();
    std::optional<TimePoint> _nextDeadline() const;
    void _defaultWait(std::optional<Duration> timeout);
    void _defaultWake();

    ClockKind _clockKind;
    TimePoint _fakeNow{};
    std::deque<Task> _tasks;
    std::deque<Task> _microtasks;
    std::map<TimerId, Timer> _timers;
    TimerId _nextTimerId = 1;
    std::atomic<bool> _quit{false};
    EventLoop* _previous = nullptr;

    std::mutex _postedMutex;
    std::condition_variable _postedCondition;
    std::deque<Task> _posted;
    std::atomic<bool> _hasPosted{false};
    Waiter _waiter;
};

}  // namespace tk
