/*
 * Checks method and event channels between the UI side and the native side, which talk through one
 * messenger in the same process. A call is encoded, handed to the handler registered under the
 * channel's name, and its reply comes back through the event loop, so tests run the loop before
 * they look at an outcome. Handlers and listeners on the UI side must run on the loop's thread
 * even when the native side speaks from another one. Outcomes are turned into strings, which lets
 * tables compare values and errors alike; errors that nobody handles end up in the fixture's
 * reports.
 */
#include "toolkit/platform/method_channel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "tests/toolkit/async/async_fixture.h"
#include "toolkit/platform/native_channels.h"

namespace tk {
namespace {

using Map = ChannelValue::Map;
using Log = std::vector<std::string>;

// One line per outcome, so that a table can name what it expects.
std::string describeError(const std::exception_ptr& error) {
    // An exception_ptr can only be inspected by throwing it again. The general std::exception
    // comes last, since a handler placed earlier would take the exceptions derived from it.
    try {
        std::rethrow_exception(error);
    } catch (const PlatformException& e) {
        return "PlatformException " + e.code() + ": " + e.message() + " " + e.details().toString();
    } catch (const MissingPluginException& e) {
        return "MissingPluginException: " + e.message();
    } catch (const ArgumentError& e) {
        return "ArgumentError: " + e.message();
    } catch (const std::exception& e) {
        return std::string("other: ") + e.what();
    }
}

std::string describe(const ChannelValue& result, const std::exception_ptr& error) {
    // The error decides: when one is set, the result is ignored, so callers may pass an empty
    // value along with it.
    return error ? describeError(error) : "value: " + result.toString();
}

class ChannelTest : public AsyncTest {
protected:
    static constexpr const char* kName = "test/method";

    // The outcome of a future, once it has one.
    std::shared_ptr<std::optional<std::string>> watch(const Future<ChannelValue>& future) {
        // Shared with both callbacks, so it stays valid if the future completes after the caller
        // has let go of it. An empty optional means that nothing has arrived yet.
        auto outcome = std::make_shared<std::optional<std::string>>();
        // A result reaches the first callback; an error skips it and reaches the second.
        future.then([outcome](const ChannelValue& result) { *outcome = describe(result, nullptr); })
            .catchError([outcome](std::exception_ptr error) { *outcome = describe({}, error); });
        return outcome;
    }

    // Declared before the channels that refer to it, so it is constructed first and destroyed
    // last. Both channels use the same name, which is what connects them.
    BinaryMessenger messenger{loop};
    MethodChannel channel{kName, messenger};
    NativeMethodChannel native{kName, messenger};
};

TEST_F(ChannelTest, InvokeMethodEndsAsTheNativeSideAnswers) {
    struct Case {
        const char* name;
        NativeMethodChannel::Handler handler;
        const char* expected;
    };
    // The last two rows expect the same message: to the caller, a method the handler declines
    // looks just like a channel without a handler.
    const Case cases[] = {
        {"result",
         [](auto&, auto responder) {
             responder.success(Map{{"textureId", 7}});
         },
         "value: {\"textureId\": 7}"},
        {"no result", [](auto&, auto responder) { responder.success(); }, "value: null"},
        {"error reply",
         [](auto&, auto responder) {
             responder.error(PlatformException("denied", "Not allowed", ChannelValue::List{1}));
         },
         "PlatformException denied: Not allowed [1]"},
        {"not implemented", [](auto&, auto responder) { responder.notImplemented(); },
         "MissingPluginException: No implementation found for method loadUrl on channel "
         "test/method"},
        {"no handler", nullptr,
         "MissingPluginException: No implementation found for method loadUrl on channel "
         "test/method"},
    };
    for (const Case& c : cases) {
        native.setMethodCallHandler(c.handler);
        const auto outcome = watch(channel.invokeMethod("loadUrl", "https://example.org/chart/"));
        // The reply is delivered by the loop, so without this run each outcome would still read
        // "pending".
        loop.runUntilIdle();
        EXPECT_EQ(outcome->value_or("pending"), c.expected) << c.name;
    }
    // The error cases were taken by the catchError in watch, so none may show up as unhandled.
    EXPECT_TRUE(reports.empty());
}

TEST_F(ChannelTest, NativeHandlerSeesCallsInTheOrderTheyWereMade) {
    std::vector<MethodCall> calls;
    native.setMethodCallHandler([&](const MethodCall& call, const MethodResponder& responder) {
        calls.push_back(call);
        responder.success();
    });
    channel.invokeMethod("setSize", ChannelValue::List{640.0, 480.0});
    channel.invokeMethod("setCursorPos", ChannelValue::List{1.5, 2.5});
    channel.invokeMethod("reload");
    const std::vector<MethodCall> expected = {
        {"setSize", ChannelValue::List{640.0, 480.0}},
        {"setCursorPos", ChannelValue::List{1.5, 2.5}},
        {"reload", nullptr},
    };
    // Compared without running the loop: the native handler has been called by the time
    // invokeMethod returns, and only the replies wait. A call without arguments arrives with null.
    EXPECT_EQ(calls, expected);
}

TEST_F(ChannelTest, MalformedRepliesAndArgumentsAreClearErrors) {
    // Answers below the level of the method channel, with a byte that is no known reply kind, to
    // see how the channel copes with a reply it cannot decode.
    messenger.setNativeMessageHandler(
        kName, [](const Bytes&, BinaryMessenger::Reply reply) { reply(Bytes{9}); });
    const auto outcome = watch(channel.invokeMethod("reload"));
    loop.runUntilIdle();
    EXPECT_EQ(*outcome, "ArgumentError: Malformed channel message at byte 0: unknown reply kind 9");

    ChannelValue tooDeep;
    for (int i = 0; i <= kMaxChannelNesting; ++i) {
        tooDeep = ChannelValue::List{tooDeep};
    }
    // Encoding happens before anything is sent, so arguments nested one level too deep throw from
    // the call itself, not through the future.
    EXPECT_THROW(channel.invokeMethod("reload", tooDeep), ArgumentError);
}

TEST_F(ChannelTest, RepliesFromAnotherThreadArriveOnTheLoop) {
    std::optional<MethodResponder> pending;
    // Keeps a copy of the responder and returns without answering, which leaves the call open
    // until the test chooses to reply.
    native.setMethodCallHandler(
        [&](const MethodCall&, const MethodResponder& responder) { pending = responder; });
    std::optional<std::thread::id> deliveredOn;
    const Future<ChannelValue> call = channel.invokeMethod("slow");
    // The same future also feeds watch below, so the thread and the value of one completion are
    // both recorded.
    call.then([&](const ChannelValue&) { deliveredOn = std::this_thread::get_id(); });
    const auto outcome = watch(call);
    loop.runUntilIdle();
    ASSERT_TRUE(pending.has_value());

    // Joined before the check, so the answer has certainly been given. The outcome still has to be
    // empty, because completion waits for the loop.
    std::thread([&] { pending->success(42); }).join();
    EXPECT_FALSE(outcome->has_value()) << "completed off the loop";
    loop.runUntilIdle();
    EXPECT_EQ(outcome->value_or("pending"), "value: 42");
    EXPECT_EQ(deliveredOn, std::this_thread::get_id());
}

TEST_F(ChannelTest, CallsFromTheNativeSideAreAnsweredByTheHandler) {
    struct Case {
        const char* name;
        std::function<void()> install;
        const char* expected;
    };
    // A handler may return a value, nothing, or a future. What it throws goes back to the caller:
    // a PlatformException unchanged, another exception such as "boom" as a PlatformException with
    // the code "error", and a MissingPluginException with the standard text in place of its own.
    const Case cases[] = {
        {"value", [&] { channel.setMethodCallHandler([](const MethodCall&) { return true; }); },
         "value: true"},
        {"nothing", [&] { channel.setMethodCallHandler([](const MethodCall&) {}); }, "value: null"},
        {"future",
         [&] {
             channel.setMethodCallHandler([](const MethodCall&) {
                 return Future<ChannelValue>::delayed(std::chrono::milliseconds(5), [] {
                     return ChannelValue(Map{{"done", 1.5}});
                 });
             });
         },
         "value: {\"done\": 1.5}"},
        {"failed future",
         [&] {
             channel.setMethodCallHandler([](const MethodCall&) {
                 return Future<ChannelValue>::error(PlatformException("late", "Too late"));
             });
         },
         "PlatformException late: Too late null"},
        {"platform exception",
         [&] {
             channel.setMethodCallHandler([](const MethodCall&) -> ChannelValue {
                 throw PlatformException("bad", "Bad call", "why");
             });
         },
         "PlatformException bad: Bad call \"why\""},
        {"unknown method",
         [&] {
             channel.setMethodCallHandler([](const MethodCall& call) -> ChannelValue {
                 throw MissingPluginException("Unknown method " + call.method);
             });
         },
         "MissingPluginException: No implementation found for method permissionRequested on "
         "channel test/method"},
        {"other exception",
         [&] {
             channel.setMethodCallHandler(
                 [](const MethodCall&) -> ChannelValue { throw std::runtime_error("boom"); });
         },
         "PlatformException error: boom null"},
        {"no handler", [&] { channel.setMethodCallHandler(nullptr); },
         "MissingPluginException: No implementation found for method permissionRequested on "
         "channel test/method"},
    };
    for (const Case& c : cases) {
        // Each row replaces the handler of the row before; the last one removes it.
        c.install();
        std::optional<std::string> answer;
        native.invokeMethod("permissionRequested", Map{{"url", "https://a.test/"}},
                            [&](const ChannelValue& result, std::exception_ptr error) {
                                answer = describe(result, error);
                            });
        // Advances by 10 ms, enough to cover the future that completes after 5.
        loop.advance(std::chrono::milliseconds(10));
        EXPECT_EQ(answer.value_or("no answer"), c.expected) << c.name;
    }
    // Failures in a handler belong to the caller alone and must not be reported a second time.
    EXPECT_TRUE(reports.empty());
}

TEST_F(ChannelTest, UiHandlerGetsTheCallOnTheLoopFromAnyThread) {
    constexpr int kThreads = 4;
    constexpr int kCallsEach = 50;
    // Plain variables are enough for these two as long as the handler stays on the loop's thread,
    // which is the very thing under test.
    int handled = 0;
    bool offLoop = false;
    const std::thread::id loopThread = std::this_thread::get_id();
    channel.setMethodCallHandler([&](const MethodCall& call) {
        offLoop |= std::this_thread::get_id() != loopThread;
        ++handled;
        return call.arguments;
    });
    // Atomic, so the sum holds whichever thread the replies run on.
    std::atomic<int> sumOfReplies = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            for (int i = 1; i <= kCallsEach; ++i) {
                native.invokeMethod("echo", i, [&](const ChannelValue& result, std::exception_ptr) {
                    sumOfReplies += int(result.asInt());
                });
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    // The threads have only queued their calls; the handler sees them during this run.
    loop.runUntilIdle();
    EXPECT_EQ(handled, kThreads * kCallsEach);
    EXPECT_FALSE(offLoop);
    // Each thread sends 1 to 50, which adds up to 1275, so four threads give 5100. A lost, doubled
    // or mixed-up reply would change the sum.
    EXPECT_EQ(sumOfReplies, kThreads * kCallsEach * (kCallsEach + 1) / 2);
}

TEST_F(ChannelTest, MessengerAnswersUnhandledMessagesEmpty) {
    std::optional<Bytes> reply;
    messenger.send("nobody", {1, 2}).then([&](const Bytes& bytes) { reply = bytes; });
    loop.runUntilIdle();
    // A message that nobody handles is still answered, so the sender's future does not hang. A
    // method channel in the same position ends with a MissingPluginException.
    EXPECT_EQ(reply, Bytes{});

    messenger.setNativeMessageHandler("throws", [](const Bytes&, BinaryMessenger::Reply) {
        throw std::runtime_error("handler broke");
    });
    // Cleared so that the empty reply of the first message cannot pass for that of the second.
    reply.reset();
    messenger.send("throws", {1}).then([&](const Bytes& bytes) { reply = bytes; });
    loop.runUntilIdle();
    EXPECT_EQ(reply, Bytes{});
    // The sender learns nothing of the exception from the empty reply; it goes to the reports
    // instead.
    EXPECT_EQ(reports, (std::vector<std::string>{"handler broke"}));
}

TEST_F(ChannelTest, MessengerRefusesASecondAnswer) {
    messenger.setNativeMessageHandler("twice", [](const Bytes&, BinaryMessenger::Reply reply) {
        reply({1});
        // The second answer throws to the handler that gives it, and the first one stands, as the
        // reply received below shows.
        EXPECT_THROW(reply({2}), StateError);
    });
    std::optional<Bytes> reply;
    messenger.send("twice", {}).then([&](const Bytes& bytes) { reply = bytes; });
    loop.runUntilIdle();
    EXPECT_EQ(reply, Bytes{1});
}

TEST_F(ChannelTest, ReplyAfterTheMessengerIsGoneIsDropped) {
    // Outlives the messenger in the block below, so it is called when there is nobody left to
    // deliver to.
    BinaryMessenger::Reply kept;
    {
        BinaryMessenger shortLived(loop);
        shortLived.setNativeMessageHandler(
            "c", [&](const Bytes&, BinaryMessenger::Reply reply) { kept = std::move(reply); });
        shortLived.send("c", {});
    }
    // The loop has not run, so this also shows that send calls the native handler directly.
    ASSERT_TRUE(kept);
    std::thread([&] { kept({1}); }).join();
    // The late answer, given from another thread, must leave the loop with nothing to run.
    EXPECT_FALSE(loop.runUntilIdle());
}

class EventChannelTest : public ChannelTest {
protected:
    static constexpr const char* kEvents = "test/events";

    // Records what one listener receives.
    StreamSubscription listen(const Stream<ChannelValue>& stream, Log& received) {
        // Events, errors and the end go into one log, so a comparison also checks the order in
        // which they arrived.
        return stream.listen(
            [&](const ChannelValue& event) { received.push_back(event.toString()); },
            [&](std::exception_ptr error) { received.push_back(describeError(error)); },
            [&] { received.push_back("done"); });
    }

    void recordStreamCalls() {
        // Logs each request with its arguments, which shows when the native side is asked to start
        // and stop and how often.
        nativeEvents.setStreamHandler(
            [this](const ChannelValue& args) { nativeLog.push_back("listen " + args.toString()); },
            [this](const ChannelValue& args) { nativeLog.push_back("cancel " + args.toString()); });
    }

    EventChannel events{kEvents, messenger};
    NativeEventChannel nativeEvents{kEvents, messenger};
    Log nativeLog;
};

TEST_F(EventChannelTest, ListensWhileSomeoneListensAndDeliversEventsAndErrors) {
    recordStreamCalls();
    const Stream<ChannelValue> stream = events.receiveBroadcastStream("args");
    loop.runUntilIdle();
    // Obtaining the stream does not contact the native side; the first listener does.
    EXPECT_TRUE(nativeLog.empty());

    Log first, second;
    StreamSubscription a = listen(stream, first);
    StreamSubscription b = listen(stream, second);
    loop.runUntilIdle();
    // Two listeners share one native subscription, so "listen" is sent once.
    EXPECT_EQ(nativeLog, (Log{"listen \"args\""}));

    nativeEvents.success(Map{{"type", "urlChanged"}});
    // An error is passed on like an event and does not end the stream: the native side is not
    // cancelled until the last listener leaves.
    nativeEvents.error(PlatformException("load", "Failed", 6));
    loop.runUntilIdle();
    const Log expected = {"{\"type\": \"urlChanged\"}", "PlatformException load: Failed 6"};
    EXPECT_EQ(first, expected);
    EXPECT_EQ(second, expected);

    a.cancel();
    loop.runUntilIdle();
    EXPECT_EQ(nativeLog.size(), 1u) << "cancelled while a listener is left";
    b.cancel();
    loop.runUntilIdle();
    EXPECT_EQ(nativeLog, (Log{"listen \"args\"", "cancel \"args\""}));

    // Sent while nobody listens, so it is dropped; it is not kept for the listener that joins
    // below.
    nativeEvents.success(2);
    loop.runUntilIdle();
    EXPECT_EQ(first, expected);

    Log third;
    // Listening again after the last cancel starts the native side afresh. The returned
    // subscription is discarded, yet the event still arrives, so letting go of it does not cancel.
    listen(stream, third);
    loop.runUntilIdle();
    nativeEvents.success(3);
    loop.runUntilIdle();
    EXPECT_EQ(third, (Log{"3"}));
    EXPECT_EQ(nativeLog.back(), "listen \"args\"");
    EXPECT_TRUE(reports.empty());
}

TEST_F(EventChannelTest, EndOfStreamClosesItWithoutCancelling) {
    recordStreamCalls();
    const Stream<ChannelValue> stream = events.receiveBroadcastStream();
    Log received;
    StreamSubscription subscription = listen(stream, received);
    loop.runUntilIdle();
    nativeEvents.success("last");
    nativeEvents.endOfStream();
    // Whatever follows the end of the stream is dropped, so "done" stays the last entry in the
    // log.
    nativeEvents.success("too late");
    loop.runUntilIdle();
    // The native side ended the stream itself, so this late cancel must not send it a "cancel".
    subscription.cancel();
    loop.runUntilIdle();
    EXPECT_EQ(received, (Log{"\"last\"", "done"}));
    EXPECT_EQ(nativeLog, (Log{"listen null"}));
    EXPECT_TRUE(reports.empty());
}

TEST_F(EventChannelTest, RefusedListenBecomesAStreamError) {
    struct Case {
        const char* name;
        std::function<void()> install;
        const char* expected;
        size_t reportsAfterCancel;
    };
    const Case cases[] = {
        {"refused",
         [&] {
             // Throws from the listen request. The listener gets that as a stream error, since it
             // has no call of its own that could fail.
             nativeEvents.setStreamHandler(
                 [](const ChannelValue&) { throw PlatformException("busy", "No more views"); },
                 nullptr);
         },
         "PlatformException busy: No more views null", 0},
        // Nobody answers the "cancel" either, which nobody waits for.
        {"no native side", [&] { messenger.setNativeMessageHandler(kEvents, nullptr); },
         "MissingPluginException: No implementation found for method listen on channel "
         "test/events",
         1},
    };
    for (const Case& c : cases) {
        c.install();
        // Each row counts only its own reports, and the second row leaves one behind from its
        // unanswered "cancel".
        reports.clear();
        Log received;
        StreamSubscription subscription = listen(events.receiveBroadcastStream(), received);
        loop.runUntilIdle();
        EXPECT_EQ(received, (Log{c.expected})) << c.name;
        subscription.cancel();
        loop.runUntilIdle();
        EXPECT_EQ(reports.size(), c.reportsAfterCancel) << c.name;
    }
}

TEST_F(EventChannelTest, EventsFromAnotherThreadArriveInOrderOnTheLoop) {
    recordStreamCalls();
    std::vector<int64_t> received;
    bool offLoop = false;
    const std::thread::id loopThread = std::this_thread::get_id();
    events.receiveBroadcastStream().listen([&](const ChannelValue& event) {
        offLoop |= std::this_thread::get_id() != loopThread;
        received.push_back(event.asInt());
    });
    // Lets the listen request settle before the other thread starts to send, as events without a
    // listener would be dropped.
    loop.runUntilIdle();
    std::thread([&] {
        for (int i = 0; i < 100; ++i) {
            nativeEvents.success(i);
        }
    }).join();
    // The sender has been joined, so all 100 events are waiting and this single run must deliver
    // them in the order sent.
    loop.runUntilIdle();
    // An assertion rather than an expectation, because the loop below would read past the end of a
    // shorter list.
    ASSERT_EQ(received.size(), 100u);
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(received[i], i);
    }
    EXPECT_FALSE(offLoop);
}

}  // namespace
}  // namespace tk
