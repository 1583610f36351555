/*
 * Runs tasks, microtasks and timers on one thread, in rounds. Work from other threads lands in
 * _posted under a mutex and moves to _tasks when a round begins, so the loop's own queues need no
 * lock. run() alternates single rounds with waits, runUntilIdle() repeats rounds until one does
 * nothing, and advance() does the same at each timer deadline of the fake clock.
 */
#include "toolkit/async/event_loop.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "toolkit/core/error_report.h"
#include "toolkit/core/errors.h"

namespace tk {
namespace {

thread_local EventLoop* currentLoop = nullptr;

}  // namespace

EventLoop::EventLoop(ClockKind clock) : _clockKind(clock), _previous(currentLoop) {
    currentLoop = this;
    _waiter = {[this](std::optional<Duration> timeout) { _defaultWait(timeout); },
               [this] { _defaultWake(); }};
}

EventLoop::~EventLoop() {
    // Loops on one thread form a stack linked through _previous, so they must be destroyed in
    // reverse order of construction, on the thread that made them.
    currentLoop = _previous;
}

EventLoop& EventLoop::current() {
    if (currentLoop == nullptr) {
        throw StateError("No event loop runs on this thread");
    }
    return *currentLoop;
}

bool EventLoop::hasCurrent() {
    return currentLoop != nullptr;
}

void EventLoop::postTask(Task task) {
    _tasks.push_back(std::move(task));
}

void EventLoop::scheduleMicrotask(Task task) {
    _microtasks.push_back(std::move(task));
}

TimerId EventLoop::startTimer(Duration delay, Task task, bool periodic) {
    if (delay < Duration::zero()) {
        delay = Duration::zero();
    }
    // Ids are not reused, so cancelling a timer that has already fired erases nothing.
    const TimerId id = _nextTimerId++;
    _timers.emplace(id, Timer{now() + delay, delay, periodic, std::move(task)});
    return id;
}

void EventLoop::cancelTimer(TimerId id) {
    _timers.erase(id);
}

bool EventLoop::isTimerActive(TimerId id) const {
    return _timers.count(id) != 0;
}

void EventLoop::post(Task task) {
    {
        // The push must precede the flag: otherwise _takePosted() could clear the flag in between
        // and strand the task until another post.
        std::lock_guard lock(_postedMutex);
        _posted.push_back(std::move(task));
    }
    // Coalesced: one wake-up per batch of posts.
    if (!_hasPosted.exchange(true)) {
        // The mutex must be free by now, because _defaultWake() takes it too.
        _waiter.wake();
    }
}

TimePoint EventLoop::now() const {
    return _clockKind == ClockKind::fake ? _fakeNow : Clock::now();
}

void EventLoop::_takePosted() {
    if (!_hasPosted.load()) {
        return;
    }
    std::deque<Task> taken;
    {
        std::lock_guard lock(_postedMutex);
        taken.swap(_posted);
        // Cleared under the same lock as the swap, so a later push finds the flag false and wakes
        // the loop again.
        _hasPosted = false;
    }
    for (Task& task : taken) {
        _tasks.push_back(std::move(task));
    }
}

void EventLoop::_runGuarded(const Task& task, const char* context) {
    guarded(context, task);
}

void EventLoop::_runMicrotasks() {
    while (!_microtasks.empty()) {
        Task task = std::move(_microtasks.front());
        _microtasks.pop_front();
        _runGuarded(task, "in a microtask");
    }
}

bool EventLoop::_runReadyTasks() {
    _takePosted();
    // Only the tasks queued so far: a task that queues another does not
    // starve timers and posted work.
    size_t count = _tasks.size();
    bool ran = false;
    // A task may call runUntilIdle() and drain the queue itself, leaving count above zero with
    // nothing to take.
    while (count-- > 0 && !_tasks.empty()) {
        Task task = std::move(_tasks.front());
        _tasks.pop_front();
        _runGuarded(task, "in a task");
        _runMicrotasks();
        ran = true;
    }
    return ran;
}

bool EventLoop::_runDueTimers() {
    // Only the timers due when the round starts, in deadline order: a timer
    // re-armed with no delay, or a periodic one slower than its period, waits
    // for the next round instead of starving the tasks queued meanwhile.
    const TimePoint time = now();
    std::vector<std::pair<TimePoint, TimerId>> due;
    for (const auto& [id, timer] : _timers) {
        if (timer.deadline <= time) {
            due.emplace_back(timer.deadline, id);
        }
    }
    // Equal deadlines sort by id, so those timers fire in the order they were started.
    std::sort(due.begin(), due.end());
    for (const auto& [deadline, id] : due) {
        const auto it = _timers.find(id);
        if (it == _timers.end()) {
            continue;  // cancelled by a timer that ran before it
        }
        Task task;
        if (it->second.periodic) {
            // Copied, because the callback may cancel its own timer and destroy the stored
            // function while it runs.
            task = it->second.task;
            // Counts from the old deadline, not from now, so lateness does not add up: due at 100
            // with period 10 but run at 125, it is next due at 110. The minimum of one tick keeps
            // a zero period from staying due forever on a fake clock.
            it->second.deadline += std::max(it->second.period, Duration(1));
        } else {
            task = std::move(it->second.task);
            _timers.erase(it);
        }
        _runGuarded(task, "in a timer");
        _runMicrotasks();
    }
    return !due.empty();
}

bool EventLoop::runUntilIdle() {
    bool ranAny = false;
    while (_runRound()) {
        ranAny = true;
    }
    return ranAny;
}

bool EventLoop::_runRound() {
    // Those queued outside any task, by window events delivered while waiting.
    _runMicrotasks();
    // Kept in separate variables because a direct || would skip the timers whenever a task ran.
    const bool ranTasks = _runReadyTasks();
    const bool ranTimers = _runDueTimers();
    return ranTasks || ranTimers;
}

std::optional<TimePoint> EventLoop::_nextDeadline() const {
    std::optional<TimePoint> next;
    for (const auto& [id, timer] : _timers) {
        if (!next || timer.deadline < *next) {
            next = timer.deadline;
        }
    }
    return next;
}

void EventLoop::advance(Duration by) {
    if (_clockKind != ClockKind::fake) {
        throw StateError("advance() needs a loop with a fake clock");
    }
    const TimePoint end = _fakeNow + by;
    // Runs before time moves, so timers started by waiting tasks count from the old time. With a
    // periodic timer of 10, advance(25) from zero then stops at 10 and 20 and ends at 25.
    runUntilIdle();
    for (;;) {
        const std::optional<TimePoint> next = _nextDeadline();
        if (!next || *next > end) {
            break;
        }
        _fakeNow = std::max(_fakeNow, *next);
        runUntilIdle();
    }
    _fakeNow = end;
    runUntilIdle();
}

void EventLoop::run() {
    if (_clockKind != ClockKind::real) {
        throw StateError("run() needs a loop with the real clock");
    }
    _quit = false;
    while (!_quit) {
        // One round between waits: the waiter brings in the window's events,
        // which must not wait for timers that keep coming due.
        const bool ran = _runRound();
        if (_quit) {
            break;
        }
        std::optional<Duration> timeout;
        if (const std::optional<TimePoint> next = _nextDeadline()) {
            timeout = std::max(Duration::zero(), *next - now());
        }
        // A zero timeout only polls for events. The loop blocks only after a round that ran
        // nothing and left no tasks, until the next deadline or, without timers, until woken.
        if (ran || !_tasks.empty()) {
            timeout = Duration::zero();
        }
        _waiter.wait(timeout);
    }
}

void EventLoop::quit() {
    _quit = true;
    _waiter.wake();
}

void EventLoop::setWaiter(Waiter waiter) {
    _waiter = std::move(waiter);
}

void EventLoop::_defaultWait(std::optional<Duration> timeout) {
    std::unique_lock lock(_postedMutex);
    // Testing the state itself covers spurious wake-ups and a wake() that came before the wait.
    const auto ready = [this] { return !_posted.empty() || _quit; };
    if (timeout) {
        _postedCondition.wait_for(lock, *timeout, ready);
    } else {
        _postedCondition.wait(lock, ready);
    }
}

void EventLoop::_defaultWake() {
    // _quit is set without this mutex; taking it here keeps the notification from falling between
    // the waiter's test and its sleep, where it would be lost.
    std::lock_guard lock(_postedMutex);
    _postedCondition.notify_all();
}

}  // namespace tk
