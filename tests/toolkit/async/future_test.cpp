/*
 * Specifies how futures and completers deliver their outcomes on the event loop. A completer
 * settles a future, callbacks attached to it run later as microtasks, and each callback returns a
 * new future that carries its result or error down the chain. The tests build such chains, drive
 * the fake clock, and compare a log or an outcome string. The fixture's list of reports shows
 * which errors reached no handler, so several tests also check that it is empty.
 */
#include "toolkit/async/future.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tests/toolkit/async/async_fixture.h"
#include "toolkit/core/errors.h"

namespace tk {
namespace {

using std::chrono::milliseconds;
using Log = std::vector<std::string>;
using FutureTest = AsyncTest;

TEST_F(FutureTest, CallbacksRunAsMicrotasksAfterTheCompletingTaskNeverInline) {
    Completer<int> completer;
    Log log;
    completer.future().then([&](int v) { log.push_back("then " + std::to_string(v)); });
    loop.postTask([&] {
        log.push_back("task 1");
        // Completing only schedules the callback, so "completed" is logged before "then 7", which
        // still runs ahead of task 2.
        completer.complete(7);
        log.push_back("completed");
    });
    loop.postTask([&] {
        log.push_back("task 2");
        // Listening to a future that already has its value also goes through a microtask, so
        // callers see the same order whether it completed early or late.
        completer.future().then([&](int v) { log.push_back("late then " + std::to_string(v)); });
        log.push_back("listened");
    });
    loop.postTask([&] { log.push_back("task 3"); });
    loop.runUntilIdle();
    EXPECT_EQ(
        log, (Log{"task 1", "completed", "then 7", "task 2", "listened", "late then 7", "task 3"}));
}

TEST_F(FutureTest, CopiesShareOneOperationAndCallbacksRunInRegistrationOrder) {
    Completer<int> completer;
    // Copying a completer or a future copies a handle to the same operation: completing through
    // one copy settles them all, and a second completion through another would be an error.
    Completer<int> sameCompleter = completer;
    Future<int> future = completer.future();
    Future<int> copy = future;
    Log log;
    future.then([&](int v) { log.push_back("first " + std::to_string(v)); });
    copy.then([&](int v) { log.push_back("second " + std::to_string(v)); });
    sameCompleter.complete(1);
    EXPECT_TRUE(completer.isCompleted());
    loop.runUntilIdle();
    EXPECT_EQ(log, (Log{"first 1", "second 1"}));
}

TEST_F(FutureTest, ThenTransformsValuesAndWaitsForReturnedFutures) {
    std::optional<std::string> result;
    Future<int>::value(20)
        .then([](int v) { return v + 1; })
        .then([](int v) {
            // Returning a future makes the chain wait for it and pass on its value, not the future
            // itself. Here 20 becomes 21, and 50 ms later the text "42".
            return Future<std::string>::delayed(milliseconds(50),
                                                [v] { return std::to_string(v * 2); });
        })
        .then([&](const std::string& text) { result = text; });
    // One millisecond short of the delay, so the last callback must not have run yet.
    loop.advance(milliseconds(49));
    EXPECT_FALSE(result);
    loop.advance(milliseconds(1));
    EXPECT_EQ(result, "42");
    EXPECT_TRUE(reports.empty());
}

// The chain is a function, not a ready future, so that each one is created when its case runs.
// Created together up front, failed futures would have no listener when the loop first ran and
// would be reported.
struct ChainCase {
    const char* name;
    std::function<Future<int>()> chain;
    std::string expected;  // "value N" or "error MESSAGE"
};

TEST_F(FutureTest, ErrorsPropagateThroughChainsUntilHandled) {
    const auto fail = [](const char* message) { return Future<int>::error(StateError(message)); };
    const std::vector<ChainCase> cases = {
        {"void future then", [] { return Future<void>::value().then([] { return 9; }); },
         "value 9"},
        {"an error skips then", [&] { return fail("bad").then([](int v) { return v + 1; }); },
         "error bad"},
        {"a throwing then fails the chained future",
         [] {
             return Future<int>::value(1).then([](int) -> int { throw ArgumentError("thrown"); });
         },
         "error thrown"},
        {"a future returned by then fails",
         [] {
             return Future<int>::value(1).then(
                 [](int) { return Future<int>::error(StateError("inner")); });
         },
         "error inner"},
        {"catchError recovers",
         [&] { return fail("bad").catchError([](std::exception_ptr) { return 5; }); }, "value 5"},
        {"catchError recovers with a future",
         [&] {
             return fail("bad").catchError([](std::exception_ptr) {
                 return Future<int>::delayed(milliseconds(10), [] { return 6; });
             });
         },
         "value 6"},
        {"catchError lets values pass",
         [] { return Future<int>::value(3).catchError([](std::exception_ptr) { return 0; }); },
         "value 3"},
        {"a throwing catchError replaces the error",
         [&] {
             return fail("bad").catchError(
                 [](std::exception_ptr) -> int { throw StateError("again"); });
         },
         "error again"},
        {"onError catches its type",
         [&] {
             // The message "bad" has three characters, which gives "value 3" and proves that the
             // handler received the typed error.
             return fail("bad").onError<StateError>(
                 [](const StateError& e) { return static_cast<int>(e.message().size()); });
         },
         "value 3"},
        {"onError catches derived types",
         [&] { return fail("bad").onError<Exception>([](const Exception&) { return 4; }); },
         "value 4"},
        {"onError lets other types pass",
         [] {
             // The error's type does not match the handler's, so the handler is skipped and the
             // original error moves on.
             return Future<int>::error(ArgumentError("arg"))
                 .onError<StateError>([](const StateError&) { return 0; });
         },
         "error arg"},
        {"whenComplete passes a value", [] { return Future<int>::value(4).whenComplete([] {}); },
         "value 4"},
        {"whenComplete passes an error", [&] { return fail("bad").whenComplete([] {}); },
         "error bad"},
        {"a throwing whenComplete replaces the outcome",
         [] { return Future<int>::value(4).whenComplete([] { throw StateError("cleanup"); }); },
         "error cleanup"},
        {"whenComplete waits for its future",
         [] {
             // The value 4 is held back until the cleanup future completes, and that future's own
             // result does not replace it.
             return Future<int>::value(4).whenComplete(
                 [] { return Future<void>::delayed(milliseconds(10)); });
         },
         "value 4"},
        {"whenComplete's failing future replaces the outcome",
         [] {
             return Future<int>::value(4).whenComplete(
                 [] { return Future<void>::error(StateError("late")); });
         },
         "error late"},
    };
    for (const ChainCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string outcome;
        // The error handler sits after the value handler, so it sees errors from the chain under
        // test as well as from the value handler itself.
        c.chain()
            .then([&](int v) { outcome = "value " + std::to_string(v); })
            .catchError([&](std::exception_ptr e) { outcome = "error " + messageOf(e); });
        // Far more than the longest delay in the table, 10 ms, so each chain has settled before
        // its outcome is read.
        loop.advance(milliseconds(100));
        EXPECT_EQ(outcome, c.expected);
    }
    // Each chain ends in a handler, so even the cases that fail must leave nothing to report.
    EXPECT_TRUE(reports.empty());
}

TEST_F(FutureTest, AnErrorThatReachesNoCallbackIsReportedOnceAtTheEndOfItsChain) {
    Future<int>::error(StateError("lost"));
    // Each callback passes the error to the next future, and only the last one has no listener.
    // That is why "chained" is reported once and not three times.
    Future<int>::error(StateError("chained")).then([](int v) { return v; }).then([](int v) {
        return v;
    });
    Future<int>::error(StateError("handled")).catchError([](std::exception_ptr) { return 0; });
    Completer<void> completer;
    completer.completeError(StateError("completer"));
    Completer<void> handledLater;
    loop.postTask([&] {
        // The error exists before it has a listener, but the check for unhandled errors waits
        // until after the task, so a handler attached later in the same task still counts.
        handledLater.completeError(StateError("handled in the same task"));
        handledLater.future().catchError([](std::exception_ptr) {});
    });
    loop.runUntilIdle();
    // Compared without regard to order: the test fixes which errors are reported, not their
    // sequence.
    EXPECT_THAT(reports, testing::UnorderedElementsAre("lost", "chained", "completer"));
}

TEST_F(FutureTest, AListenerThatComesAfterTheReportStillReceivesTheError) {
    Future<int> failed = Future<int>::error(StateError("early"));
    loop.runUntilIdle();
    ASSERT_EQ(reports, (Log{"early"}));
    std::string seen;
    // The report does not use up the error. The future keeps it, so a late listener still gets it,
    // and handling it causes no second report.
    failed.catchError([&](std::exception_ptr e) {
        seen = messageOf(e);
        return 0;
    });
    loop.runUntilIdle();
    EXPECT_EQ(seen, "early");
    EXPECT_EQ(reports.size(), 1u);
}

TEST_F(FutureTest, CompletingTwiceIsAStateErrorAndKeepsTheFirstOutcome) {
    const std::vector<std::function<void(Completer<int>&)>> secondCompletions = {
        [](Completer<int>& c) { c.complete(2); },
        [](Completer<int>& c) { c.completeError(StateError("second")); },
    };
    // Tries both ways of completing again, with a value and with an error. Each must throw to the
    // caller and leave the first value, 1, as the outcome.
    for (const auto& completeAgain : secondCompletions) {
        Completer<int> completer;
        std::string outcome;
        completer.future()
            .then([&](int v) { outcome = "value " + std::to_string(v); })
            .catchError([&](std::exception_ptr e) { outcome = "error " + messageOf(e); });
        completer.complete(1);
        try {
            completeAgain(completer);
            // Reached only if the second completion did not throw.
            ADD_FAILURE() << "completed twice";
        } catch (const StateError& e) {
            EXPECT_STREQ(e.what(), "Future already completed");
        }
        loop.runUntilIdle();
        EXPECT_EQ(outcome, "value 1");
    }
    // An error settles a completer just as a value does, so a later success is refused too.
    Completer<void> failed;
    failed.completeError(StateError("first"));
    EXPECT_THROW(failed.complete(), StateError);
}

TEST_F(FutureTest, AnEmptyErrorIsRefusedAndLeavesTheCompleterOpen) {
    Completer<int> completer;
    // The refusal comes before any state changes, so the completer can still be completed properly
    // afterwards.
    EXPECT_THROW(completer.completeError(std::exception_ptr()), ArgumentError);
    EXPECT_FALSE(completer.isCompleted());
}

TEST_F(FutureTest, DelayedFuturesCompleteWhenTheFakeClockReachesTheirDelay) {
    Log log;
    Future<void>::delayed(milliseconds(30)).then([&] { log.push_back("30"); });
    Future<int>::delayed(milliseconds(10), [] { return 10; }).then([&](int v) {
        log.push_back(std::to_string(v));
    });
    Future<int>::delayed(milliseconds(20), []() -> int {
        // An exception thrown by the delayed computation becomes the future's error instead of
        // escaping into the loop.
        throw StateError("failed at 20");
    }).catchError([&](std::exception_ptr e) {
        log.push_back(messageOf(e));
        return 0;
    });
    loop.advance(milliseconds(9));
    EXPECT_TRUE(log.empty());
    // Takes the clock from 9 to exactly 30, so a delay is due once its deadline is reached, not
    // passed. The order follows the delays and not the order of creation, which was 30, 10, 20.
    loop.advance(milliseconds(21));
    EXPECT_EQ(log, (Log{"10", "failed at 20", "30"}));
}

TEST_F(FutureTest, WaitAllGivesTheValuesInTheOrderOfTheFutures) {
    Completer<int> first;
    Completer<int> second;
    std::optional<std::vector<int>> values;
    waitAll(std::vector{first.future(), second.future(), Future<int>::value(3)})
        .then([&](const std::vector<int>& v) { values = v; });
    // The second future completes before the first, yet the result is 1, 2, 3: values are placed
    // by position in the list.
    second.complete(2);
    loop.runUntilIdle();
    EXPECT_FALSE(values);
    first.complete(1);
    loop.runUntilIdle();
    EXPECT_EQ(values, (std::vector{1, 2, 3}));

    bool noneDone = false;
    // With an empty list there is no future whose completion could trigger the result, so it has
    // to complete by itself.
    waitAll(std::vector<Future<void>>{}).then([&] { noneDone = true; });
    loop.runUntilIdle();
    EXPECT_TRUE(noneDone);
}

TEST_F(FutureTest, WaitAllFailsWithTheFirstErrorAndTreatsTheOthersAsHandled) {
    Completer<void> a;
    Completer<void> b;
    Completer<void> c;
    std::string failure;
    waitAll(std::vector{a.future(), b.future(), c.future()}).catchError([&](std::exception_ptr e) {
        failure = messageOf(e);
    });
    // The error that happens first wins, not the one nearest the front of the list: b fails before
    // a. The error of a is dropped without a report, and c completing after the failure changes
    // nothing.
    b.completeError(StateError("first"));
    a.completeError(StateError("second"));
    loop.runUntilIdle();
    c.complete();
    loop.runUntilIdle();
    EXPECT_EQ(failure, "first");
    EXPECT_TRUE(reports.empty());
}

}  // namespace
}  // namespace tk
