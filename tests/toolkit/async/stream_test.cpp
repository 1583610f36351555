/*
 * Specifies how stream controllers deliver events to listeners, for both the single-subscriber and
 * the broadcast kind. Adding an event only queues it; handlers run when the test drives the loop,
 * so logs stay empty until then. The kinds differ when nobody listens: a single-subscriber stream
 * keeps events for its next listener, while a broadcast stream drops them. The remaining tests
 * cover cancelling, pausing, closing, the hooks that follow listeners, reported errors and the
 * release of handlers.
 */
#include "toolkit/async/stream.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/toolkit/async/async_fixture.h"
#include "toolkit/core/errors.h"

namespace tk {
namespace {

using Log = std::vector<std::string>;
using StreamTest = AsyncTest;

// Writes down every callback a listener receives.
struct Recorder {
    Log log;
    // The handlers capture this recorder, so it must stay in place and outlive any delivery to it.
    StreamSubscription listen(const Stream<int>& stream) {
        return stream.listen(
            [this](int v) { log.push_back(std::to_string(v)); },
            [this](std::exception_ptr e) { log.push_back("error " + messageOf(e)); },
            [this] { log.push_back("done"); });
    }
};

// Lets a test run the same steps on each kind where their behaviour must agree.
std::vector<StreamController<int>> bothKinds() {
    return {StreamController<int>(), StreamController<int>::broadcast()};
}

TEST_F(StreamTest, EventsArriveAfterTheAddingTaskBeforeTheNextInOrder) {
    for (StreamController<int>& controller : bothKinds()) {
        SCOPED_TRACE(controller.stream().isBroadcast() ? "broadcast" : "single-subscriber");
        Log log;
        // The returned subscription is discarded, which does not end it: listening goes on until a
        // cancel or the end of the stream.
        controller.stream().listen([&](int v) { log.push_back(std::to_string(v)); });
        loop.postTask([&] {
            controller.add(1);
            controller.add(2);
            log.push_back("added");
        });
        loop.postTask([&] { log.push_back("next task"); });
        loop.runUntilIdle();
        EXPECT_EQ(log, (Log{"added", "1", "2", "next task"}));
    }
}

TEST_F(StreamTest, SingleSubscriberKeepsEventsUntilItsListenerComes) {
    StreamController<int> controller;
    controller.add(1);
    // A buffered error keeps its place between the values and is not reported, because it still
    // waits for a listener that may handle it.
    controller.addError(StateError("bad"));
    controller.add(2);
    loop.runUntilIdle();
    Recorder recorder;
    recorder.listen(controller.stream());
    controller.add(3);
    controller.close();
    // Neither listening nor closing delivers anything inline, even with events already waiting.
    EXPECT_TRUE(recorder.log.empty());
    loop.runUntilIdle();
    EXPECT_EQ(recorder.log, (Log{"1", "error bad", "2", "3", "done"}));
    EXPECT_TRUE(reports.empty());
}

TEST_F(StreamTest, SingleSubscriberRefusesASecondListenerWhileTheFirstListens) {
    StreamController<int> controller;
    Recorder first;
    first.listen(controller.stream());
    Recorder second;
    try {
        second.listen(controller.stream());
        ADD_FAILURE() << "a second listener was accepted";
    } catch (const StateError& e) {
        EXPECT_STREQ(e.what(), "Stream has already been listened to.");
    }
    controller.add(1);
    loop.runUntilIdle();
    EXPECT_EQ(first.log, (Log{"1"}));
    EXPECT_TRUE(second.log.empty());
}

TEST_F(StreamTest, AfterCancelTheNextListenerGetsWhatWasNotDelivered) {
    StreamController<int> controller;
    Recorder first;
    StreamSubscription subscription = first.listen(controller.stream());
    controller.add(1);
    controller.add(2);
    // Both events are still undelivered here, so they stay with the controller, and 3 joins them
    // in order for the next listener.
    subscription.cancel();
    controller.add(3);
    loop.runUntilIdle();
    EXPECT_TRUE(first.log.empty());

    Recorder second;
    second.listen(controller.stream());
    controller.close();
    loop.runUntilIdle();
    EXPECT_EQ(second.log, (Log{"1", "2", "3", "done"}));

    Recorder afterDone;
    // Once the end has been delivered the buffer is empty, so another listener receives only the
    // end.
    afterDone.listen(controller.stream());
    loop.runUntilIdle();
    EXPECT_EQ(afterDone.log, (Log{"done"}));
}

TEST_F(StreamTest, CancelInsideAHandlerStopsEventsAlreadyQueued) {
    StreamController<int> single;
    Log log;
    // Declared before it is assigned so that the handler can refer to it. The handler runs only
    // from the loop, by which time the assignment is done.
    StreamSubscription self;
    self = single.stream().listen([&](int v) {
        log.push_back(std::to_string(v));
        self.cancel();
    });
    single.add(1);
    // Both this event and the end are already queued when the handler for 1 cancels, and neither
    // may arrive.
    single.add(2);
    single.close();
    loop.runUntilIdle();
    EXPECT_EQ(log, (Log{"1"}));

    auto broadcast = StreamController<int>::broadcast();
    Recorder other;
    StreamSubscription otherSubscription;
    // This listener registers first and is therefore served first, so it cancels the other one
    // before that one's turn for event 3. Event 4 makes it cancel again, which has no effect.
    broadcast.stream().listen([&](int v) {
        log.push_back("canceller " + std::to_string(v));
        otherSubscription.cancel();
    });
    otherSubscription = other.listen(broadcast.stream());
    broadcast.add(3);
    broadcast.add(4);
    loop.runUntilIdle();
    EXPECT_EQ(log, (Log{"1", "canceller 3", "canceller 4"}));
    EXPECT_TRUE(other.log.empty());
}

TEST_F(StreamTest, BroadcastDeliversToTheListenersPresentWhenAnEventIsAdded) {
    auto controller = StreamController<int>::broadcast();
    const Stream<int> stream = controller.stream();
    // With no listeners a value vanishes silently, whereas the error below goes to the error
    // handler so that it is not lost.
    controller.add(0);
    controller.addError(StateError("dropped error"));
    Recorder early;
    early.listen(stream);
    controller.add(1);
    // Joins after 1 was added but before it is delivered. The listeners are fixed when an event is
    // added, so this one starts with 2.
    Recorder late;
    late.listen(stream);
    controller.add(2);
    controller.close();
    Recorder afterClose;
    afterClose.listen(stream);
    loop.runUntilIdle();
    EXPECT_EQ(early.log, (Log{"1", "2", "done"}));
    EXPECT_EQ(late.log, (Log{"2", "done"}));
    EXPECT_EQ(afterClose.log, (Log{"done"}));
    EXPECT_EQ(reports, (Log{"dropped error"}));
}

TEST_F(StreamTest, BroadcastHooksRunWhenTheFirstListenerComesAndTheLastGoes) {
    Log hooks;
    auto controller = StreamController<int>::broadcast(
        [&](StreamController<int>& self) {
            hooks.push_back("listen");
            self.add(0);  // a hook may feed the stream it belongs to
        },
        [&](StreamController<int>&) { hooks.push_back("cancel"); });
    Recorder first, second;
    StreamSubscription a = first.listen(controller.stream());
    StreamSubscription b = second.listen(controller.stream());
    EXPECT_EQ(hooks, (Log{"listen"}));
    a.cancel();
    // One listener remains, so the cancel hook must wait for the second cancel.
    EXPECT_EQ(hooks, (Log{"listen"}));
    b.cancel();
    EXPECT_EQ(hooks, (Log{"listen", "cancel"}));

    Recorder third;
    third.listen(controller.stream());
    controller.close();
    loop.runUntilIdle();
    // Listening after the close gives a second "done" but runs no hook, so the expected list ends
    // with the third listener's "listen".
    third.listen(controller.stream());
    loop.runUntilIdle();
    EXPECT_EQ(hooks, (Log{"listen", "cancel", "listen"}))
        << "a closed stream has nothing to start or stop";
    // The 0 fed by the hook was queued for this listener, but it cancelled before the loop ran.
    // The third listener starts the hook anew and gets its own 0.
    EXPECT_EQ(first.log, (Log{}));
    EXPECT_EQ(third.log, (Log{"0", "done", "done"}));
}

TEST_F(StreamTest, SingleSubscriberHooksRunForEachListenerThatComesAndGoes) {
    Log hooks;
    StreamController<int> controller(
        std::nullopt, [&](StreamController<int>&) { hooks.push_back("listen"); },
        [&](StreamController<int>& self) {
            hooks.push_back("cancel");
            self.add(9);  // kept for the next listener like any other event
        });
    controller.add(1);
    Recorder first, second;
    StreamSubscription a = first.listen(controller.stream());
    loop.runUntilIdle();
    a.cancel();
    // The 9 added by the cancel hook was kept while nobody listened, so it arrives here ahead of
    // the end. Reaching the end does not run the cancel hook again.
    second.listen(controller.stream());
    controller.close();
    loop.runUntilIdle();
    EXPECT_EQ(hooks, (Log{"listen", "cancel", "listen"}));
    EXPECT_EQ(first.log, (Log{"1"}));
    EXPECT_EQ(second.log, (Log{"9", "done"}));
}

TEST_F(StreamTest, FailuresOfListenersAndUnhandledErrorEventsAreReported) {
    StreamController<int> controller;
    Log log;
    controller.stream().listen([&](int v) {
        if (v == 1) {
            // A throwing handler is reported but does not end the subscription, so 2 still
            // arrives. The error event is reported too, as no error handler was passed.
            throw StateError("listener failed");
        }
        log.push_back(std::to_string(v));
    });
    controller.add(1);
    controller.addError(ArgumentError("no error handler"));
    controller.add(2);
    loop.runUntilIdle();
    EXPECT_EQ(log, (Log{"2"}));
    EXPECT_EQ(reports, (Log{"listener failed", "no error handler"}));
}

TEST_F(StreamTest, AddingAfterCloseIsAStateError) {
    for (StreamController<int>& controller : bothKinds()) {
        controller.close();
        // Closing again is allowed and does nothing, unlike adding after the close.
        controller.close();
        EXPECT_TRUE(controller.isClosed());
        try {
            controller.add(1);
            ADD_FAILURE() << "added after close";
        } catch (const StateError& e) {
            EXPECT_STREQ(e.what(), "Cannot add event after closing");
        }
        EXPECT_THROW(controller.addError(StateError("late")), StateError);
    }
}

TEST_F(StreamTest, PausedSubscriptionsHoldTheirEventsUntilResumed) {
    for (StreamController<int>& controller : bothKinds()) {
        Recorder recorder;
        StreamSubscription subscription = recorder.listen(controller.stream());
        // Added before the pause but not yet delivered, so it is held back together with 2 and
        // arrives first after resuming.
        controller.add(1);
        subscription.pause();
        controller.add(2);
        loop.runUntilIdle();
        EXPECT_TRUE(subscription.isPaused());
        EXPECT_TRUE(recorder.log.empty());
        subscription.resume();
        controller.add(3);
        loop.runUntilIdle();
        EXPECT_EQ(recorder.log, (Log{"1", "2", "3"}));
    }
    // A default-made subscription belongs to no stream; its calls must be harmless, so that a
    // handle can be declared before it is assigned.
    StreamSubscription none;
    none.pause();
    none.cancel();
    EXPECT_FALSE(none.isPaused());
}

TEST_F(StreamTest, AnEndedSubscriptionLetsGoOfItsHandlers) {
    enum class End { cancel, done, controllerDropped };
    for (const End end : {End::cancel, End::done, End::controllerDropped}) {
        SCOPED_TRACE(int(end));
        auto controller = std::make_unique<StreamController<int>>();
        auto token = std::make_shared<int>(0);
        const std::weak_ptr<int> watch = token;
        Log log;
        // The handler keeps its own subscription's handle: a cycle until it ends.
        auto handle = std::make_shared<StreamSubscription>();
        *handle = controller->stream().listen(
            [token, handle, &log](int v) { log.push_back(std::to_string(v)); });
        // Leaves the handler's copy as the only owner, so the weak pointer expires exactly when
        // the handler is destroyed.
        token.reset();
        controller->add(1);
        switch (end) {
            case End::cancel:
                // Delivers 1 before the cancel, which would otherwise discard it. The other two
                // endings need no such step, since events added earlier are still delivered.
                loop.runUntilIdle();
                handle->cancel();
                break;
            case End::done:
                controller->close();
                break;
            case End::controllerDropped:
                controller.reset();
                break;
        }
        loop.runUntilIdle();
        // The handler holds another copy of this handle, so dropping ours frees nothing by itself.
        // The token can expire only if ending the subscription released the handler.
        handle.reset();
        EXPECT_EQ(log, Log{"1"}) << "events added before the end are delivered";
        EXPECT_TRUE(watch.expired());
    }
}

TEST_F(StreamTest, ABufferLimitKeepsTheNewestEvents) {
    // Room for two waiting events: adding 3 pushes out 1, and adding 4 pushes out 2, which leaves
    // 3 and 4.
    StreamController<int> controller(2);
    for (int i = 1; i <= 4; ++i) {
        controller.add(i);
    }
    Recorder recorder;
    recorder.listen(controller.stream());
    loop.runUntilIdle();
    EXPECT_EQ(recorder.log, (Log{"3", "4"}));
}

}  // namespace
}  // namespace tk
