#pragma once

#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "toolkit/async/event_loop.h"
#include "toolkit/async/future.h"

namespace tk {

template <typename T>
class Stream;
template <typename T>
class StreamController;

namespace detail {

class SubscriptionBase {
public:
    virtual ~SubscriptionBase() = default;
    virtual void cancel() = 0;
    virtual void pause() = 0;
    virtual void resume() = 0;
    virtual bool isPaused() const = 0;
};

template <typename T>
struct StreamEvent {
    std::optional<T> data;
    std::exception_ptr error;  // set: an error event
};

template <typename T>
struct StreamHandlers {
    std::function<void(const T&)> onData;
    std::function<void(std::exception_ptr)> onError;
    std::function<void()> onDone;
};

void runListener(const std::function<void()>& handler);
void reportUnhandledStreamError(std::exception_ptr error);
[[noreturn]] void throwAlreadyListened();
[[noreturn]] void throwAddAfterClose();

template <typename T>
class StreamCore;

// One listener's queue. Events reach it in order and are delivered by a
// microtask that flushes the queue; cancel() and pause() take effect before
// the next event, also for events already queued.
template <typename T>
class Subscription : public SubscriptionBase, public std::enable_shared_from_this<Subscription<T>> {
public:
    Subscription(std::weak_ptr<StreamCore<T>> core, StreamHandlers<T> handlers)
        : _core(std::move(core)), _handlers(std::move(handlers)) {}

    void start(std::deque<StreamEvent<T>> backlog, bool closed) {
        _queue = std::move(backlog);
        _doneQueued = closed;
        _scheduleFlush();
    }

    void enqueue(StreamEvent<T> event) {
        _queue.push_back(std::move(event));
        _scheduleFlush();
    }

    void enqueueDone() {
        _doneQueued = true;
        _scheduleFlush();
    }

    void cancel() override {
        if (_ended) {
            return;
        }
        _ended = true;
        if (auto core = _core.lock()) {
            core->release(*this, std::exchange(_queue, {}));
        }
        if (!_flushing) {
            _handlers = {};
        }
    }

    void pause() override { _paused = true; }

    void resume() override {
        _paused = false;
        _scheduleFlush();
    }

    bool isPaused() const override { return _paused; }

    // The stream went away without a done event: what is queued is still
    // delivered, then the handlers go, as they may hold this subscription's
    // own handle and nothing else will ever end it.
    void orphan() {
        _orphaned = true;
        _endIfOrphaned();
    }

private:
    bool _canDeliver() const { return !_ended && !_paused; }

    void _scheduleFlush() {
        if (_flushScheduled || !_canDeliver() || (_queue.empty() && !_doneQueued)) {
            return;
        }
        EventLoop::current().scheduleMicrotask(
            [self = this->shared_from_this()] { self->_flush(); });
        _flushScheduled = true;
    }

    // Events that handlers add while this runs join the same flush. Once the
    // subscription has ended its handlers go, so that what they captured (often
    // the subscription's own handle) is freed; never while one of them runs.
    void _flush() {
        _flushing = true;
        while (_canDeliver() && !_queue.empty()) {
            StreamEvent<T> event = std::move(_queue.front());
            _queue.pop_front();
            _deliver(event);
        }
        if (_canDeliver() && _doneQueued) {
            _ended = true;
            if (auto core = _core.lock()) {
                core->release(*this, {});
            }
            if (_handlers.onDone) {
                runListener(_handlers.onDone);
            }
        }
        _flushing = false;
        _flushScheduled = false;
        if (_ended) {
            _handlers = {};
        }
        _endIfOrphaned();
    }

    void _endIfOrphaned() {
        if (_orphaned && !_flushing && _queue.empty() && !_doneQueued) {
            _ended = true;
            _handlers = {};
        }
    }

    void _deliver(const StreamEvent<T>& event) {
        if (event.error) {
            if (_handlers.onError) {
                runListener([&] { _handlers.onError(event.error); });
            } else {
                reportUnhandledStreamError(event.error);
            }
        } else if (_handlers.onData) {
            runListener([&] { _handlers.onData(*event.data); });
        }
    }

    std::weak_ptr<StreamCore<T>> _core;
    StreamHandlers<T> _handlers;
    std::deque<StreamEvent<T>> _queue;
    bool _doneQueued = false;
    bool _paused = false;
    bool _ended = false;
    bool _flushScheduled = false;
    bool _flushing = false;
    bool _orphaned = false;
};

// What a controller and its streams share.
//
// Single-subscriber: events that arrive while nobody listens wait in _buffer
// (the newest bufferLimit of them) for the next listener. A cancelled
// listener's undelivered events go back there, so a later listener still
// gets them. Broadcast: each event goes to the listeners present when it is
// added; with none it is dropped (an error event is then reported).
template <typename T>
class StreamCore : public std::enable_shared_from_this<StreamCore<T>> {
public:
    // Hooks see the core they belong to instead of capturing it, which
    // would keep it alive forever.
    using Hook = std::function<void(const std::shared_ptr<StreamCore>&)>;

    StreamCore(bool broadcast, std::optional<size_t> bufferLimit, Hook onListen = nullptr,
               Hook onCancel = nullptr)
        : _broadcast(broadcast),
          _bufferLimit(bufferLimit),
          _onListen(std::move(onListen)),
          _onCancel(std::move(onCancel)) {}

    ~StreamCore() {
        for (const auto& subscription : _subscriptions) {
            subscription->orphan();
        }
    }

    bool isBroadcast() const { return _broadcast; }
    bool isClosed() const { return _closed; }

    std::shared_ptr<Subscription<T>> listen(StreamHandlers<T> handlers) {
        if (!_broadcast && !_subscriptions.empty()) {
            throwAlreadyListened();
        }
        EventLoop::current();  // fails before the buffer moves anywhere
        auto subscription =
            std::make_shared<Subscription<T>>(this->weak_from_this(), std::move(handlers));
        _subscriptions.push_back(subscription);
        subscription->start(std::exchange(_buffer, {}), _closed);
        if (_subscriptions.size() == 1) {
            _runHook(_onListen);
        }
        return subscription;
    }

    void add(StreamEvent<T> event) {
        if (_closed) {
            throwAddAfterClose();
        }
        if (!_subscriptions.empty()) {
            for (const auto& subscription : _snapshot()) {
                subscription->enqueue(event);
            }
        } else if (!_broadcast) {
            _buffer.push_back(std::move(event));
            _trimBuffer();
        } else if (event.error) {
            reportUnhandledStreamError(event.error);
        }
    }

    void close() {
        if (_closed) {
            return;
        }
        _closed = true;
        for (const auto& subscription : _snapshot()) {
            subscription->enqueueDone();
        }
    }

    // A subscription that ends hands back what it did not deliver.
    void release(const Subscription<T>& subscription, std::deque<StreamEvent<T>> undelivered) {
        std::erase_if(_subscriptions, [&](const auto& s) { return s.get() == &subscription; });
        if (_subscriptions.empty()) {
            _runHook(_onCancel);
        }
        if (!_broadcast) {
            _buffer.insert(_buffer.begin(), std::make_move_iterator(undelivered.begin()),
                           std::make_move_iterator(undelivered.end()));
            _trimBuffer();
        }
    }

private:
    // Listeners may come and go while an event is handed out.
    std::vector<std::shared_ptr<Subscription<T>>> _snapshot() const { return _subscriptions; }

    // A closed stream has nothing left to start or stop.
    void _runHook(const Hook& hook) {
        if (hook && !_closed) {
            runListener([&] { hook(this->shared_from_this()); });
        }
    }

    void _trimBuffer() {
        while (_bufferLimit && _buffer.size() > *_bufferLimit) {
            _buffer.pop_front();
        }
    }

    bool _broadcast;
    std::optional<size_t> _bufferLimit;
    Hook _onListen;
    Hook _onCancel;
    bool _closed = false;
    std::deque<StreamEvent<T>> _buffer;
    std::vector<std::shared_ptr<Subscription<T>>> _subscriptions;
};

}  // namespace detail

// A listener's handle. Copies share the subscription; dropping every handle
// does not cancel it. A default-constructed handle refers to nothing and
// ignores every call.
class StreamSubscription {
public:
    StreamSubscription() = default;

    // No event is delivered after this, including events already queued.
    void cancel();
    // Events are held (in order) until resume().
    void pause();
    void resume();
    bool isPaused() const;

private:
    template <typename>
    friend class Stream;

    explicit StreamSubscription(std::shared_ptr<detail::SubscriptionBase> subscription)
        : _subscription(std::move(subscription)) {}

    std::shared_ptr<detail::SubscriptionBase> _subscription;
};

// A source of events: data, errors, and a final done. Handlers always run on
// the event loop as microtasks, never inside listen() or add(), in the order
// the events were added. A throwing handler is reported and delivery goes on;
// an error event without onError is reported. Loop thread only.
template <typename T>
class Stream {
public:
    using OnData = std::function<void(const T&)>;
    using OnError = std::function<void(std::exception_ptr)>;
    using OnDone = std::function<void()>;

    // A single-subscriber stream accepts one listener at a time: another
    // listen() while it is subscribed is a StateError "Stream has already been
    // listened to."; after cancel() a new listener is accepted.
    StreamSubscription listen(OnData onData, OnError onError = nullptr,
                              OnDone onDone = nullptr) const {
        return StreamSubscription(
            _core->listen({std::move(onData), std::move(onError), std::move(onDone)}));
    }

    bool isBroadcast() const { return _core->isBroadcast(); }

private:
    friend class StreamController<T>;

    explicit Stream(std::shared_ptr<detail::StreamCore<T>> core) : _core(std::move(core)) {}

    std::shared_ptr<detail::StreamCore<T>> _core;
};

// The producing side of a Stream. Copies feed the same stream. Adding after
// close() is a StateError "Cannot add event after closing"; closing again does
// nothing.
template <typename T>
class StreamController {
public:
    // Single-subscriber. Events that arrive while nobody listens are kept for
    // the next listener, at most bufferLimit of them (the oldest go first).
    explicit StreamController(std::optional<size_t> bufferLimit = std::nullopt)
        : StreamController(std::make_shared<detail::StreamCore<T>>(false, bufferLimit)) {}

    using Hook = std::function<void(StreamController& controller)>;

    // Single-subscriber that also tells its owner when its listener comes
    // (onListen) and goes (onCancel); neither once the stream is closed.
    StreamController(std::optional<size_t> bufferLimit, Hook onListen, Hook onCancel)
        : StreamController(std::make_shared<detail::StreamCore<T>>(
              false, bufferLimit, _coreHook(std::move(onListen)), _coreHook(std::move(onCancel)))) {}

    // Multi-subscriber: delivers to the listeners present when an event is
    // added and drops events while there are none. onListen runs when the
    // first listener comes, onCancel when the last one goes; neither once
    // the stream is closed.
    static StreamController broadcast(Hook onListen = nullptr, Hook onCancel = nullptr) {
        return StreamController(std::make_shared<detail::StreamCore<T>>(
            true, std::nullopt, _coreHook(std::move(onListen)), _coreHook(std::move(onCancel))));
    }

    Stream<T> stream() const { return Stream<T>(_core); }

    void add(T event) { _core->add({std::move(event), nullptr}); }

    void addError(std::exception_ptr error) {
        _core->add({std::nullopt, detail::requireError(std::move(error))});
    }
    template <detail::ExceptionObject E>
    void addError(E error) {
        addError(std::make_exception_ptr(std::move(error)));
    }

    // Listeners get onDone after the events added before.
    void close() { _core->close(); }
    bool isClosed() const { return _core->isClosed(); }

private:
    explicit StreamController(std::shared_ptr<detail::StreamCore<T>> core)
        : _core(std::move(core)) {}

    static typename detail::StreamCore<T>::Hook _coreHook(Hook hook) {
        if (!hook) {
            return nullptr;
        }
        return [hook = std::move(hook)](const std::shared_ptr<detail::StreamCore<T>>& core) {
            StreamController controller(core);
            hook(controller);
        };
    }

    std::shared_ptr<detail::StreamCore<T>> _core;
};

}  // namespace tk
