/*
 * Carries byte messages between two handler tables, one for each side, kept in a state block that
 * queued tasks and replies co-own. send runs the native handler directly and posts its reply to
 * the loop; sendFromNative posts the message and looks up the UI handler there. Both go through
 * dispatch, which gives the empty answer for a missing or throwing handler. One mutex guards the
 * loop pointer and both tables, and handlers run without holding it.
 */
#include "toolkit/platform/messenger.h"

#include <atomic>
#include <map>
#include <mutex>

#include "toolkit/async/event_loop.h"
#include "toolkit/core/error_report.h"
#include "toolkit/core/errors.h"

namespace tk {

// What posted tasks and replies may outlive the messenger with: loop is
// cleared when the messenger goes, and every hand-over checks it.
struct BinaryMessenger::Shared {
    using Handlers = std::map<std::string, MessageHandler, std::less<>>;

    std::mutex mutex;
    EventLoop* loop = nullptr;
    Handlers uiHandlers;
    Handlers nativeHandlers;

    void post(EventLoop::Task task) {
        // Held across the loop's post, so the destructor cannot clear the pointer between test and
        // use. The loop must only queue the task: one from sendFromNative locks this mutex again
        // in find.
        std::lock_guard lock(mutex);
        if (loop != nullptr) {
            loop->post(std::move(task));
        }
    }

    MessageHandler find(const Handlers& handlers, std::string_view channel) {
        std::lock_guard lock(mutex);
        const auto it = handlers.find(channel);
        // Returns a copy, so the handler runs without the lock and survives being replaced or
        // removed during its own call.
        return it != handlers.end() ? it->second : nullptr;
    }

    // The old handler is moved out because destroying its captures under the lock would deadlock
    // if one of them called the messenger again.
    void set(Handlers& handlers, std::string_view channel, MessageHandler handler) {
        MessageHandler previous;  // destroyed after the lock is released
        std::lock_guard lock(mutex);
        const auto it = handlers.find(channel);
        if (it != handlers.end()) {
            previous = std::move(it->second);
            handlers.erase(it);
        }
        if (handler) {
            handlers.emplace(std::string(channel), std::move(handler));
        }
    }
};

namespace {

// One message's answer: delivered once, whoever answers and from whatever
// thread.
struct Answer {
    std::function<void(Bytes)> deliver;
    std::atomic<bool> sent{false};

    void send(Bytes reply) {
        // exchange sets the flag and reads its old value in one step: of two threads answering
        // together, one delivers and the other gets the StateError.
        if (sent.exchange(true)) {
            throw StateError("A channel message was answered twice");
        }
        // Empty when the sender wanted no reply; the flag is set even then, so a second answer is
        // still caught.
        if (deliver) {
            deliver(std::move(reply));
        }
    }
};

// Runs handler with a reply bound to answer. A handler that throws is
// reported, and its message is answered as unhandled unless it answered.
void dispatch(const BinaryMessenger::MessageHandler& handler, const Bytes& message,
              const std::shared_ptr<Answer>& answer, std::string_view channel) {
    if (!handler) {
        answer->send({});
        return;
    }
    const bool completed = guarded(
        "in the message handler of channel " + std::string(channel),
        [&] { handler(message, [answer](Bytes reply) { answer->send(std::move(reply)); }); });
    // Claims the flag directly instead of calling send, which would throw if the handler had
    // answered before it failed.
    if (!completed && !answer->sent.exchange(true) && answer->deliver) {
        answer->deliver({});
    }
}

}  // namespace

BinaryMessenger::BinaryMessenger(EventLoop& loop) : _shared(std::make_shared<Shared>()) {
    _shared->loop = &loop;
}

BinaryMessenger::~BinaryMessenger() {
    Shared::Handlers ui, native;  // destroyed after the lock is released
    std::lock_guard lock(_shared->mutex);
    // From here on post drops its tasks. A native message already queued finds an empty table and
    // is answered as unhandled.
    _shared->loop = nullptr;
    ui.swap(_shared->uiHandlers);
    native.swap(_shared->nativeHandlers);
}

Future<Bytes> BinaryMessenger::send(std::string_view channel, Bytes message) {
    Completer<Bytes> completer;
    auto answer = std::make_shared<Answer>();
    // Captures the shared state and not the messenger, since a native handler may answer after the
    // messenger is gone.
    answer->deliver = [shared = _shared, completer](Bytes reply) {
        shared->post([completer, reply = std::move(reply)]() mutable {
            completer.complete(std::move(reply));
        });
    };
    dispatch(_shared->find(_shared->nativeHandlers, channel), message, answer, channel);
    return completer.future();
}

void BinaryMessenger::sendFromNative(std::string_view channel, Bytes message, Reply onReply) {
    auto answer = std::make_shared<Answer>();
    answer->deliver = std::move(onReply);
    _shared->post(
        [shared = _shared, channel = std::string(channel), message = std::move(message), answer] {
            // The lookup happens when the task runs, so a handler registered after the message was
            // sent can still receive it.
            dispatch(shared->find(shared->uiHandlers, channel), message, answer, channel);
        });
}

void BinaryMessenger::setMessageHandler(std::string_view channel, MessageHandler handler) {
    _shared->set(_shared->uiHandlers, channel, std::move(handler));
}

void BinaryMessenger::setNativeMessageHandler(std::string_view channel, MessageHandler handler) {
    _shared->set(_shared->nativeHandlers, channel, std::move(handler));
}

}  // namespace tk
