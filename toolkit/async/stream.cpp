/*
 * Supplies the non-template part of streams: error reports and exceptions for the templates, and a
 * listener handle that works through SubscriptionBase and so needs no event type.
 */
#include "toolkit/async/stream.h"

#include "toolkit/core/error_report.h"
#include "toolkit/core/errors.h"

namespace tk {
namespace detail {

void runListener(const std::function<void()>& handler) {
    guarded("in a stream listener", handler);
}

void reportUnhandledStreamError(std::exception_ptr error) {
    reportError(std::move(error), "in a stream error event that no listener handles");
}

void throwAlreadyListened() {
    throw StateError("Stream has already been listened to.");
}

void throwAddAfterClose() {
    throw StateError("Cannot add event after closing");
}

}  // namespace detail

void StreamSubscription::cancel() {
    if (_subscription) {
        // Cancelling again, even through another copy of the handle, does nothing, as the
        // subscription remembers that it ended.
        _subscription->cancel();
    }
}

void StreamSubscription::pause() {
    if (_subscription) {
        _subscription->pause();
    }
}

void StreamSubscription::resume() {
    if (_subscription) {
        // One resume() undoes any number of pause() calls: the subscription keeps a flag, not a
        // count.
        _subscription->resume();
    }
}

bool StreamSubscription::isPaused() const {
    return _subscription && _subscription->isPaused();
}

}  // namespace tk
