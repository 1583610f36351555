/*
 * Checks a list of callbacks by letting them append letters to a string and comparing that string
 * after each round. The cases move from plain subscription and removal by handle to changes made
 * while a round is running, nested rounds and exceptions. The callbacks capture their locals by
 * reference, so the log and the handles must stay alive for as long as the notifier can call them.
 */
#include "toolkit/core/change_notifier.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "toolkit/core/error_report.h"
#include "toolkit/core/errors.h"

namespace tk {
namespace {

TEST(ChangeNotifier, NotifiesInSubscriptionOrderAndRemovesByHandle) {
    ChangeNotifier notifier;
    std::string log;
    notifier.addListener([&] { log += "a"; });
    const ListenerHandle b = notifier.addListener([&] { log += "b"; });
    notifier.addListener([&] { log += "c"; });
    notifier.notifyListeners();
    EXPECT_EQ(log, "abc");

    notifier.removeListener(b);
    notifier.removeListener(b);  // a second removal is harmless
    log.clear();
    notifier.notifyListeners();
    EXPECT_EQ(log, "ac");
}

TEST(ChangeNotifier, SameCallbackTwiceIsTwoListeners) {
    ChangeNotifier notifier;
    int calls = 0;
    auto listener = [&] { ++calls; };
    const ListenerHandle first = notifier.addListener(listener);
    notifier.addListener(listener);
    notifier.removeListener(first);
    notifier.notifyListeners();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(notifier.hasListeners());
}

TEST(ChangeNotifier, ListenerAddedDuringNotificationRunsFromTheNextOne) {
    ChangeNotifier notifier;
    std::string log;
    notifier.addListener([&] {
        log += "a";
        notifier.addListener([&] { log += "new"; });
    });
    notifier.notifyListeners();
    EXPECT_EQ(log, "a");
    log.clear();
    notifier.notifyListeners();
    EXPECT_EQ(log, "anew");  // the listener added by this run waits again
}

TEST(ChangeNotifier, ListenerRemovedDuringNotificationIsNotCalledAfterwards) {
    ChangeNotifier notifier;
    std::string log;
    // Declared before the first listener, which captures it by reference, and given its real
    // handle further down, before the first round starts.
    ListenerHandle c = 0;
    notifier.addListener([&] {
        log += "a";
        notifier.removeListener(c);
    });
    // Capturing b inside its own initializer works because the body reads it during a round, after
    // addListener has returned the handle.
    const ListenerHandle b = notifier.addListener([&] {
        log += "b";
        notifier.removeListener(b);  // removes itself while running
    });
    c = notifier.addListener([&] { log += "c"; });
    notifier.notifyListeners();
    EXPECT_EQ(log, "ab");
    log.clear();
    notifier.notifyListeners();
    EXPECT_EQ(log, "a");
}

TEST(ChangeNotifier, NestedNotificationCallsEveryListenerOnce) {
    ChangeNotifier notifier;
    std::string log;
    bool nested = false;
    notifier.addListener([&] {
        log += "a";
        // The flag stops the recursion after one level. The inner round runs in full inside the
        // first listener, giving "a", then "ab", before the outer round reaches its own "b":
        // "aabb".
        if (!nested) {
            nested = true;
            notifier.notifyListeners();
        }
    });
    notifier.addListener([&] { log += "b"; });
    notifier.notifyListeners();
    EXPECT_EQ(log, "aabb");
}

TEST(ChangeNotifier, AThrowingListenerIsReportedAndTheNextOnesStillHear) {
    std::vector<ErrorReport> reports;
    const ErrorHandler previous =
        setErrorHandler([&](const ErrorReport& report) { reports.push_back(report); });
    ChangeNotifier notifier;
    std::string log;
    notifier.addListener([&] { log += "a"; });
    notifier.addListener([&] { throw StateError("listener failed"); });
    notifier.addListener([&] { log += "c"; });
    notifier.notifyListeners();
    // Restored ahead of the assertions, because a failing ASSERT_EQ returns at once and would
    // leave a handler that refers to the dead reports vector.
    setErrorHandler(previous);
    EXPECT_EQ(log, "ac");
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].message, "listener failed");
}

}  // namespace
}  // namespace tk
