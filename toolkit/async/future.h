#pragma once

#include <concepts>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "toolkit/async/event_loop.h"

namespace tk {

template <typename T>
class Future;
template <typename T>
class Completer;

namespace detail {

// A void future still carries a value slot, so that one code path serves both.
template <typename T>
using FutureValue = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

template <typename T>
struct Outcome {
    std::optional<FutureValue<T>> value;
    std::exception_ptr error;  // set: the operation failed
};

template <typename R>
struct FutureTraits {
    static constexpr bool isFuture = false;
    using Value = R;
};
template <typename U>
struct FutureTraits<Future<U>> {
    static constexpr bool isFuture = true;
    using Value = U;
};

// What a callback's result completes a chained future with: a returned future
// is waited for instead of being delivered as a value.
template <typename R>
using Unwrapped = typename FutureTraits<std::remove_cvref_t<R>>::Value;

template <typename T, typename F>
struct ValueCallback {
    using Result = std::invoke_result_t<F&, const T&>;
};
template <typename F>
struct ValueCallback<void, F> {
    using Result = std::invoke_result_t<F&>;
};

void reportUnhandled(std::exception_ptr error);
[[noreturn]] void throwAlreadyCompleted();
// Rejects an empty exception_ptr: a failure must carry an error to rethrow.
std::exception_ptr requireError(std::exception_ptr error);

template <typename E>
concept ExceptionObject = !std::same_as<std::remove_cvref_t<E>, std::exception_ptr>;

// The shared state of one asynchronous operation.
//
// Completing never runs a listener inline: it queues one delivery microtask.
// That microtask runs the listeners registered by then, in registration order;
// a listener registered after it gets a microtask of its own.
//
// An error is unhandled when the delivery microtask finds no listener. It goes
// to the error report right there, once; a listener that comes later still
// receives the error, but the report has been made.
template <typename T>
class FutureState : public std::enable_shared_from_this<FutureState<T>> {
public:
    using Listener = std::function<void(const Outcome<T>&)>;

    bool isCompleted() const { return _completed; }

    void complete(FutureValue<T> value) {
        EventLoop& loop = _loopForCompletion();
        _outcome.value.emplace(std::move(value));
        _scheduleDelivery(loop);
    }

    void completeError(std::exception_ptr error) {
        error = requireError(std::move(error));
        EventLoop& loop = _loopForCompletion();
        _outcome.error = std::move(error);
        _scheduleDelivery(loop);
    }

    void completeFrom(const Outcome<T>& outcome) {
        if (outcome.error) {
            completeError(outcome.error);
        } else {
            complete(*outcome.value);
        }
    }

    void listen(Listener listener) {
        if (!_delivered) {
            _listeners.push_back(std::move(listener));
            return;
        }
        EventLoop::current().scheduleMicrotask(
            [self = this->shared_from_this(), listener = std::move(listener)] {
                listener(self->_outcome);
            });
    }

private:
    EventLoop& _loopForCompletion() {
        if (_completed) {
            throwAlreadyCompleted();
        }
        EventLoop& loop = EventLoop::current();
        _completed = true;
        return loop;
    }

    void _scheduleDelivery(EventLoop& loop) {
        loop.scheduleMicrotask([self = this->shared_from_this()] { self->_deliver(); });
    }

    void _deliver() {
        _delivered = true;
        std::vector<Listener> listeners = std::exchange(_listeners, {});
        if (_outcome.error && listeners.empty()) {
            reportUnhandled(_outcome.error);
        }
        for (Listener& listener : listeners) {
            listener(_outcome);
        }
    }

    Outcome<T> _outcome;
    bool _completed = false;
    bool _delivered = false;
    std::vector<Listener> _listeners;
};

struct FutureAccess {
    template <typename T>
    static Future<T> wrap(std::shared_ptr<FutureState<T>> state) {
        return Future<T>(std::move(state));
    }
    template <typename T>
    static const std::shared_ptr<FutureState<T>>& state(const Future<T>& future) {
        return future._state;
    }
};

// Completes target with what produce() gives: a value, the outcome of a
// returned future, or the exception it throws.
template <typename U, typename Produce>
void settle(const std::shared_ptr<FutureState<U>>& target, Produce&& produce) {
    using R = std::remove_cvref_t<std::invoke_result_t<Produce&>>;
    try {
        if constexpr (FutureTraits<R>::isFuture) {
            static_assert(std::is_same_v<typename FutureTraits<R>::Value, U>,
                          "the callback returns a future of another type");
            FutureAccess::state(produce())->listen(
                [target](const Outcome<U>& outcome) { target->completeFrom(outcome); });
        } else if constexpr (std::is_void_v<R>) {
            static_assert(std::is_void_v<U>, "the callback must return a value");
            produce();
            target->complete({});
        } else {
            target->complete(produce());
        }
    } catch (...) {
        target->completeError(std::current_exception());
    }
}

template <typename T, typename F>
decltype(auto) invokeWithValue(F& callback, const Outcome<T>& outcome) {
    if constexpr (std::is_void_v<T>) {
        return std::invoke(callback);
    } else {
        return std::invoke(callback, *outcome.value);
    }
}

}  // namespace detail

// The eventual result of an asynchronous operation: a value of type T (none
// for void) or an error. Copies refer to the same operation.
//
// Every callback runs on the event loop as a microtask, never inside the call
// that registers it or completes the operation. A callback that throws fails
// the future it returned; a callback that returns a Future is waited for.
// An error that reaches a future with no callback is reported (see
// detail::FutureState). Loop thread only.
template <typename T>
class Future {
public:
    using ValueType = T;

    static Future value(detail::FutureValue<T> value) requires(!std::is_void_v<T>) {
        return _completed([&](auto& state) { state.complete(std::move(value)); });
    }
    static Future value() requires std::is_void_v<T> {
        return _completed([](auto& state) { state.complete({}); });
    }

    static Future error(std::exception_ptr error) {
        return _completed([&](auto& state) { state.completeError(std::move(error)); });
    }
    template <detail::ExceptionObject E>
    static Future error(E error) {
        return Future::error(std::make_exception_ptr(std::move(error)));
    }

    // Completes after delay (a loop timer) with what computation gives.
    template <typename F>
    static Future delayed(Duration delay, F computation) {
        auto state = std::make_shared<detail::FutureState<T>>();
        EventLoop::current().startTimer(delay,
                                        [state, computation = std::move(computation)]() mutable {
                                            detail::settle(state, computation);
                                        });
        return Future(std::move(state));
    }
    static Future delayed(Duration delay) requires std::is_void_v<T> {
        return delayed(delay, [] {});
    }

    // onValue(const T&) or onValue() for void; its result (or the result of
    // the future it returns) completes the returned future. An error skips
    // onValue and passes on.
    template <typename F>
    auto then(F onValue) const {
        using U = detail::Unwrapped<typename detail::ValueCallback<T, F>::Result>;
        auto next = std::make_shared<detail::FutureState<U>>();
        _state->listen(
            [next, onValue = std::move(onValue)](const detail::Outcome<T>& outcome) mutable {
                if (outcome.error) {
                    next->completeError(outcome.error);
                    return;
                }
                detail::settle(next, [&] { return detail::invokeWithValue<T>(onValue, outcome); });
            });
        return Future<U>(std::move(next));
    }

    // onError(std::exception_ptr) recovers from any error with a T (or a
    // Future<T>); a value passes on untouched.
    template <typename F>
    Future catchError(F onError) const {
        auto next = std::make_shared<detail::FutureState<T>>();
        _state->listen(
            [next, onError = std::move(onError)](const detail::Outcome<T>& outcome) mutable {
                if (!outcome.error) {
                    next->completeFrom(outcome);
                    return;
                }
                detail::settle(next, [&] { return std::invoke(onError, outcome.error); });
            });
        return Future(std::move(next));
    }

    // Like catchError, for errors of type E only (handler(const E&)); other
    // errors pass on.
    template <typename E, typename F>
    Future onError(F handler) const {
        using R = std::invoke_result_t<F&, const E&>;
        return catchError([handler = std::move(handler)](std::exception_ptr error) mutable -> R {
            try {
                std::rethrow_exception(error);
            } catch (const E& e) {
                return std::invoke(handler, e);
            }
        });
    }

    // action() runs on either outcome, which then passes on; if action
    // returns a Future, it is waited for first. An action that fails replaces
    // the outcome with its error.
    template <typename F>
    Future whenComplete(F action) const {
        auto next = std::make_shared<detail::FutureState<T>>();
        _state->listen(
            [next, action = std::move(action)](const detail::Outcome<T>& outcome) mutable {
                using R = std::remove_cvref_t<std::invoke_result_t<F&>>;
                try {
                    if constexpr (detail::FutureTraits<R>::isFuture) {
                        using Inner = detail::Outcome<typename detail::FutureTraits<R>::Value>;
                        detail::FutureAccess::state(std::invoke(action))
                            ->listen([next, outcome](const Inner& done) {
                                if (done.error) {
                                    next->completeError(done.error);
                                } else {
                                    next->completeFrom(outcome);
                                }
                            });
                    } else {
                        std::invoke(action);
                        next->completeFrom(outcome);
                    }
                } catch (...) {
                    next->completeError(std::current_exception());
                }
            });
        return Future(std::move(next));
    }

private:
    template <typename>
    friend class Future;
    friend class Completer<T>;
    friend struct detail::FutureAccess;

    explicit Future(std::shared_ptr<detail::FutureState<T>> state) : _state(std::move(state)) {}

    template <typename Complete>
    static Future _completed(Complete complete) {
        auto state = std::make_shared<detail::FutureState<T>>();
        complete(*state);
        return Future(std::move(state));
    }

    std::shared_ptr<detail::FutureState<T>> _state;
};

// The producing side of a Future. Copies complete the same future. Completing
// twice is a StateError "Future already completed".
template <typename T>
class Completer {
public:
    Completer() : _state(std::make_shared<detail::FutureState<T>>()) {}

    Future<T> future() const { return Future<T>(_state); }
    bool isCompleted() const { return _state->isCompleted(); }

    void complete(detail::FutureValue<T> value) requires(!std::is_void_v<T>) {
        _state->complete(std::move(value));
    }
    void complete() requires std::is_void_v<T> { _state->complete({}); }

    void completeError(std::exception_ptr error) { _state->completeError(std::move(error)); }
    template <detail::ExceptionObject E>
    void completeError(E error) {
        completeError(std::make_exception_ptr(std::move(error)));
    }

private:
    std::shared_ptr<detail::FutureState<T>> _state;
};

// Completes with the values of all futures, in the order given (nothing for
// void futures), or fails with the first error to arrive. Every future is
// listened to, so later errors count as handled and are dropped.
template <typename T>
auto waitAll(const std::vector<Future<T>>& futures) {
    using Result = std::conditional_t<std::is_void_v<T>, void, std::vector<T>>;
    struct Progress {
        std::vector<std::optional<detail::FutureValue<T>>> values;
        size_t remaining;
    };
    auto result = std::make_shared<detail::FutureState<Result>>();
    auto progress = std::make_shared<Progress>(Progress{
        std::vector<std::optional<detail::FutureValue<T>>>(futures.size()), futures.size()});
    const auto finish = [](detail::FutureState<Result>& state, Progress& done) {
        if constexpr (std::is_void_v<T>) {
            state.complete({});
        } else {
            std::vector<T> values;
            values.reserve(done.values.size());
            for (auto& value : done.values) {
                values.push_back(std::move(*value));
            }
            state.complete(std::move(values));
        }
    };
    if (futures.empty()) {
        finish(*result, *progress);
    }
    for (size_t i = 0; i < futures.size(); ++i) {
        detail::FutureAccess::state(futures[i])
            ->listen([result, progress, finish, i](const detail::Outcome<T>& outcome) {
                if (result->isCompleted()) {
                    return;
                }
                if (outcome.error) {
                    result->completeError(outcome.error);
                    return;
                }
                progress->values[i] = outcome.value;
                if (--progress->remaining == 0) {
                    finish(*result, *progress);
                }
            });
    }
    return detail::FutureAccess::wrap(std::move(result));
}

}  // namespace tk
