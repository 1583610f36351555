/*
 * Checks how rival members compete for a pointer and how pointer events reach their routes,
 * reading the outcome from one shared log. A contest goes through add, close and, if still
 * undecided, sweep, while resolve may come at any point between. The members log each verdict and
 * can then run a hook, which lets a test call back into the arena or throw in the middle of a
 * decision. The router tests build on the same fixture for its log and its error capture.
 */
#include "toolkit/input/gesture_arena.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "toolkit/core/error_report.h"
#include "toolkit/core/errors.h"
#include "toolkit/input/pointer_router.h"

namespace tk {
namespace {

// Writes "<name>+" on acceptance and "<name>-" on rejection into a shared log.
class Member : public GestureArenaMember {
public:
    // Keeps a reference to the log, so the string must outlive the member.
    Member(std::string name, std::string& log) : _name(std::move(name)), _log(log) {}

    void acceptGesture(int) override {
        // Logged before the hook runs, so a hook that throws still leaves its verdict in the log.
        _log += _name + "+ ";
        if (onAccept) {
            onAccept();
        }
    }
    void rejectGesture(int) override {
        _log += _name + "- ";
        if (onReject) {
            onReject();
        }
    }

    // Optional hooks; an empty one is skipped, as calling an empty std::function would throw.
    std::function<void()> onAccept;
    std::function<void()> onReject;

private:
    std::string _name;
    std::string& _log;
};

class GestureArenaTest : public ::testing::Test {
protected:
    void SetUp() override {
        _previous = setErrorHandler([this](const ErrorReport& r) { errors += r.message + ";"; });
    }
    // The installed handler captures this fixture, so it has to be replaced before the fixture is
    // destroyed.
    void TearDown() override { setErrorHandler(_previous); }

    // Stands before the members because they bind to it, and fields are constructed in declaration
    // order.
    std::string log;
    std::string errors;
    GestureArena arena;
    Member a{"a", log};
    Member b{"b", log};
    Member c{"c", log};

private:
    ErrorHandler _previous;
};

TEST_F(GestureArenaTest, LoneMemberWinsAtClose) {
    arena.add(1, a);
    EXPECT_EQ(log, "");
    arena.close(1);
    EXPECT_EQ(log, "a+ ");
    EXPECT_FALSE(arena.hasArena(1));
    // The contest ended at close, so the sweep finds nothing to decide and the log stays as it
    // was.
    arena.sweep(1);
    EXPECT_EQ(log, "a+ ");
}

TEST_F(GestureArenaTest, SweepGivesTheFirstMemberTheWinWhenUndecided) {
    arena.add(1, a);
    arena.add(1, b);
    arena.add(1, c);
    arena.close(1);
    EXPECT_EQ(log, "");
    arena.sweep(1);
    EXPECT_EQ(log, "a+ b- c- ");
}

TEST_F(GestureArenaTest, AcceptanceInAClosedArenaWinsAtOnce) {
    arena.add(1, a);
    arena.add(1, b);
    arena.close(1);
    // The loser is told before the winner, hence "a- b+". Later calls for the settled pointer
    // change nothing.
    arena.resolve(1, b, GestureDisposition::accepted);
    EXPECT_EQ(log, "a- b+ ");
    arena.sweep(1);
    arena.resolve(1, a, GestureDisposition::accepted);
    EXPECT_EQ(log, "a- b+ ");
}

TEST_F(GestureArenaTest, AcceptanceWhileOpenWaitsForClose) {
    arena.add(1, a);
    arena.add(1, b);
    arena.resolve(1, b, GestureDisposition::accepted);
    // The first claim made while the arena is open is the one that counts; this later one does not
    // displace it.
    arena.resolve(1, a, GestureDisposition::accepted);
    EXPECT_EQ(log, "");
    arena.close(1);
    EXPECT_EQ(log, "a- b+ ");
}

TEST_F(GestureArenaTest, RejectionLeavesTheLastMemberTheWinnerOnceClosed) {
    arena.add(1, a);
    arena.add(1, b);
    arena.add(1, c);
    // A rejection is reported at once even while the arena is open. Closing then leaves b and c
    // undecided, and the rejection of c makes b the last one standing.
    arena.resolve(1, a, GestureDisposition::rejected);
    EXPECT_EQ(log, "a- ");
    arena.close(1);
    arena.resolve(1, c, GestureDisposition::rejected);
    EXPECT_EQ(log, "a- c- b+ ");
}

TEST_F(GestureArenaTest, RejectedEagerWinnerDoesNotWin) {
    arena.add(1, a);
    arena.add(1, b);
    arena.add(1, c);
    arena.resolve(1, b, GestureDisposition::accepted);
    // Withdrawing also drops the earlier claim, so a and c are level at close and the sweep picks
    // a, the first of those left.
    arena.resolve(1, b, GestureDisposition::rejected);
    arena.close(1);
    EXPECT_EQ(log, "b- ");
    arena.sweep(1);
    EXPECT_EQ(log, "b- a+ c- ");
}

TEST_F(GestureArenaTest, ArenasOfDifferentPointersAreIndependent) {
    arena.add(1, a);
    arena.add(2, b);
    arena.add(2, c);
    arena.close(2);
    arena.close(1);
    EXPECT_EQ(log, "a+ ");
    arena.sweep(2);
    EXPECT_EQ(log, "a+ b+ c- ");
}

TEST_F(GestureArenaTest, ResolvingFromInsideACallbackIsHarmless) {
    arena.add(1, a);
    arena.add(1, b);
    // Runs while b is about to win, and the hook below runs once a has lost. Neither call may
    // alter the verdict or log a second one.
    a.onReject = [&] { arena.resolve(1, b, GestureDisposition::rejected); };
    b.onAccept = [&] { arena.resolve(1, a, GestureDisposition::accepted); };
    arena.close(1);
    arena.resolve(1, b, GestureDisposition::accepted);
    EXPECT_EQ(log, "a- b+ ");
}

TEST_F(GestureArenaTest, ThrowingMembersAreReportedAndEveryoneIsStillTold) {
    arena.add(1, a);
    arena.add(1, b);
    arena.add(1, c);
    a.onAccept = [] { throw StateError("accept failed"); };
    b.onReject = [] { throw StateError("reject failed"); };
    arena.close(1);
    arena.sweep(1);
    EXPECT_EQ(log, "a+ b- c- ");
    EXPECT_EQ(errors, "accept failed;reject failed;");
    EXPECT_FALSE(arena.hasArena(1));

    // The same pointer number can be used again after the failures, and the new contest starts
    // empty.
    arena.add(1, c);
    arena.close(1);
    EXPECT_EQ(log, "a+ b- c- c+ ");
}

class PointerRouterTest : public GestureArenaTest {
protected:
    PointerRouter router;
    PointerEvent event(int pointer) { return {.kind = PointerEventKind::move, .pointer = pointer}; }
};

TEST_F(PointerRouterTest, RoutesOnlyThePointersEvents) {
    router.addRoute(1, [&](const PointerEvent&) { log += "1a "; });
    router.addRoute(2, [&](const PointerEvent&) { log += "2 "; });
    router.addRoute(1, [&](const PointerEvent&) { log += "1b "; });
    router.route(event(1));
    EXPECT_EQ(log, "1a 1b ");
}

TEST_F(PointerRouterTest, ChangesDuringRoutingTakeEffectForTheNextEvent) {
    // Filled in after the first route is added but before any event is routed, so the first route
    // reads a valid id.
    PointerRouteId second = 0;
    router.addRoute(1, [&](const PointerEvent&) {
        log += "first ";
        router.removeRoute(1, second);
        router.addRoute(1, [&](const PointerEvent&) { log += "added "; });
    });
    second = router.addRoute(1, [&](const PointerEvent&) { log += "second "; });
    router.route(event(1));
    // The removal already holds for the event in progress, while the added route has to wait for
    // another one.
    EXPECT_EQ(log, "first ");
}

TEST_F(PointerRouterTest, RouteRemovingItselfAndThrowingRoutesDoNotStopTheOthers) {
    PointerRouteId self = 0;
    self = router.addRoute(1, [&](const PointerEvent&) {
        // Removed before the throw, so the second event reaches just the other route: "once
        // other", then "other".
        router.removeRoute(1, self);
        log += "once ";
        throw ArgumentError("route failed");
    });
    router.addRoute(1, [&](const PointerEvent&) { log += "other "; });
    router.route(event(1));
    router.route(event(1));
    EXPECT_EQ(log, "once other other ");
    EXPECT_EQ(errors, "route failed;");
}

}  // namespace
}  // namespace tk
