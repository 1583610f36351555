/*
 * Drives tap and drag recognizers through whole pointer sequences and compares the text that their
 * callbacks log. The helpers down, moveTo, up and cancel build events for dispatch, which stamps
 * them with a running clock and hands them to the recognizers, the arena and the router. Most
 * cases put a tap and a drag in competition and check who wins, when held-back callbacks arrive
 * and which positions they carry. The rest cover lone recognizers, cancelled pointers, throwing
 * callbacks, disposal and a second pointer.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "toolkit/core/error_report.h"
#include "toolkit/core/errors.h"
#include "toolkit/input/drag_gesture_recognizer.h"
#include "toolkit/input/tap_gesture_recognizer.h"

namespace tk {
namespace {

using std::chrono::milliseconds;

// %g drops trailing zeros and keeps six significant digits, so 10.0 logs as 10 and a velocity of
// 833.3333 as 833.333.
std::string text(Offset o) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "(%g,%g)", o.dx, o.dy);
    return buffer;
}

// Plays the binding: hit targets get the down in their local coordinates,
// then the arena closes; later events go through the router, and an up
// sweeps the arena.
class GestureTest : public ::testing::Test {
protected:
    static constexpr Offset kOrigin{100, 50};  // top-left of the hit targets
    // Lies (10,10) from kOrigin, which is why presses at the default place log that local
    // position.
    static constexpr Offset kStart{110, 60};

    void SetUp() override {
        _previous = setErrorHandler([this](const ErrorReport& r) { errors += r.message + ";"; });
    }
    void TearDown() override { setErrorHandler(_previous); }

    // The callbacks copy the name, since the parameter is a reference that may be gone by the time
    // they run. A test can replace single callbacks through the returned reference.
    TapGestureRecognizer& addTap(const std::string& name = "tap") {
        auto tap = std::make_unique<TapGestureRecognizer>(context);
        tap->onTapDown = [this, name](const TapDownDetails& d) {
            log += name + ".down" + text(d.globalPosition) + text(d.localPosition) + " ";
        };
        tap->onTapUp = [this, name](const TapUpDetails& d) {
            log += name + ".up" + text(d.localPosition) + " ";
        };
        tap->onTap = [this, name] { log += name + " "; };
        tap->onTapCancel = [this, name] { log += name + ".cancel "; };
        return own(std::move(tap));
    }

    // Logs global and local positions on start, but the delta and the local position on updates,
    // so an axis lock shows in the delta while the position still follows both axes.
    DragGestureRecognizer& addDrag(DragAxis axis, const std::string& name = "drag") {
        auto drag = std::make_unique<DragGestureRecognizer>(context, axis);
        drag->onDown = [this, name](const DragDownDetails& d) {
            log += name + ".down" + text(d.localPosition) + " ";
        };
        drag->onStart = [this, name](const DragStartDetails& d) {
            log += name + ".start" + text(d.globalPosition) + text(d.localPosition) + " ";
        };
        drag->onUpdate = [this, name](const DragUpdateDetails& d) {
            log += name + ".update" + text(d.delta) + text(d.localPosition) + " ";
        };
        drag->onEnd = [this, name](const DragEndDetails& d) {
            log += name + ".end" + text(d.velocity) + " ";
        };
        drag->onCancel = [this, name] { log += name + ".cancel "; };
        return own(std::move(drag));
    }

    // The order of these calls is the order in which recognizers receive a press and join the
    // arena, and so decides who wins a sweep. The raw pointer stays valid after the move because
    // moving a unique_ptr leaves the object where it is.
    template <typename Recognizer>
    Recognizer& own(std::unique_ptr<Recognizer> recognizer) {
        Recognizer& result = *recognizer;
        targets.push_back(&result);
        owned.push_back(std::move(recognizer));
        return result;
    }

    void dispatch(PointerEvent event) {
        // Each event comes 10 ms after the one before it, which makes the velocities in the
        // expected logs exact.
        time += milliseconds(10);
        event.timeStamp = time;
        // Lets the helpers leave the pointer number unset; an explicit one, such as 2, passes
        // through.
        event.pointer = event.pointer == 0 ? 1 : event.pointer;
        if (event.kind == PointerEventKind::down) {
            for (GestureRecognizer* target : targets) {
                target->addPointer(event.transformed(kOrigin));
            }
            // Closed after all targets have had their chance to join; closing inside the loop
            // would hand the first one a win without rivals.
            context.arena.close(event.pointer);
            return;
        }
        context.router.route(event);
        // The up is routed first so that recognizers can give up or finish on it before the sweep
        // forces a decision. A cancel does not sweep.
        if (event.kind == PointerEventKind::up) {
            context.arena.sweep(event.pointer);
        }
    }

    void down(Offset at = kStart, PointerDeviceKind device = PointerDeviceKind::mouse,
              int buttons = kPrimaryButton) {
        // Remembered so that the later events of the gesture report the same kind of device.
        _device = device;
        dispatch(
            {.kind = PointerEventKind::down, .device = device, .buttons = buttons, .position = at});
    }
    void moveTo(Offset at) {
        dispatch({.kind = PointerEventKind::move,
                  .device = _device,
                  .buttons = kPrimaryButton,
                  .position = at});
    }
    void up(Offset at) {
        dispatch({.kind = PointerEventKind::up,
                  .device = _device,
                  .buttons = kPrimaryButton,
                  .position = at});
    }
    void cancel(Offset at) {
        dispatch({.kind = PointerEventKind::cancel, .device = _device, .position = at});
    }

    // Declared before the recognizers that are built with it, so it is destroyed after them.
    GestureContext context;
    std::vector<std::unique_ptr<GestureRecognizer>> owned;
    // Separate from the owners, so a test can take a recognizer out of the hit targets and still
    // keep it alive.
    std::vector<GestureRecognizer*> targets;
    std::string log;
    std::string errors;
    // Runs on across the gestures of a test and is never reset.
    Duration time{};

private:
    ErrorHandler _previous;
    PointerDeviceKind _device = PointerDeviceKind::mouse;
};

// The move is relative to kStart; drags says whether the drag or else the tap should win.
struct SlopCase {
    DragAxis axis;
    PointerDeviceKind device;
    Offset move;
    bool drags;
};

class TapOrDrag : public GestureTest, public ::testing::WithParamInterface<SlopCase> {};

// The drag joins first, so a release it gives up shows that the tap wins on
// its own merit rather than as the first member of the sweep.
TEST_P(TapOrDrag, MovementAlongTheAxisBeyondTheSlopMakesADrag) {
    const SlopCase c = GetParam();
    addDrag(c.axis);
    addTap();
    down(kStart, c.device);
    moveTo(kStart + c.move);
    up(kStart + c.move);
    const bool started = log.find("drag.start") != std::string::npos;
    // The trailing space matters: it matches the entry of onTap but not "tap.down(" or "tap.cancel
    // ".
    const bool tapped = log.find("tap ") != std::string::npos;
    EXPECT_EQ(started, c.drags) << log;
    EXPECT_EQ(tapped, !c.drags) << log;
}

// The pairs sit on both sides of each limit. On a locked axis, a mouse move of 4 is still a tap
// and 5 is a drag; for touch the pair is 18 and 19. A free drag measures the straight distance:
// (2,2) is about 2.8 and (3,-3) about 4.2, while for touch (12,12) is about 17.0 and (13,13) about
// 18.4.
INSTANTIATE_TEST_SUITE_P(
    Slops, TapOrDrag,
    ::testing::Values(SlopCase{DragAxis::horizontal, PointerDeviceKind::mouse, {4, 0}, false},
                      SlopCase{DragAxis::horizontal, PointerDeviceKind::mouse, {5, 0}, true},
                      SlopCase{DragAxis::horizontal, PointerDeviceKind::mouse, {-5, 1}, true},
                      SlopCase{DragAxis::horizontal, PointerDeviceKind::mouse, {1, 15}, false},
                      SlopCase{DragAxis::vertical, PointerDeviceKind::mouse, {0, 5}, true},
                      SlopCase{DragAxis::vertical, PointerDeviceKind::mouse, {15, 4}, false},
                      SlopCase{DragAxis::free, PointerDeviceKind::mouse, {2, 2}, false},
                      SlopCase{DragAxis::free, PointerDeviceKind::mouse, {3, -3}, true},
                      SlopCase{DragAxis::horizontal, PointerDeviceKind::touch, {18, 0}, false},
                      SlopCase{DragAxis::horizontal, PointerDeviceKind::touch, {19, 0}, true},
                      SlopCase{DragAxis::vertical, PointerDeviceKind::touch, {0, -19}, true},
                      SlopCase{DragAxis::free, PointerDeviceKind::touch, {12, 12}, false},
                      SlopCase{DragAxis::free, PointerDeviceKind::touch, {13, 13}, true},
                      // Past the tap's own tolerance across the axis: the tap
                      // gives up and leaves the drag alone in the arena.
                      SlopCase{DragAxis::horizontal, PointerDeviceKind::mouse, {0, 19}, true}));

TEST_F(GestureTest, TapReportsItsPositionsOnceTheCompetingDragGivesUp) {
    addDrag(DragAxis::free);
    addTap();
    down();
    moveTo({112, 61});
    // The tap holds its down callback back while the drag still competes, so just the drag has
    // logged anything.
    EXPECT_EQ(log, "drag.down(10,10) ");
    up({112, 61});
    // Once it wins, the tap reports the original press at (10,10) and then the release at (112,61)
    // less the origin, (12,11).
    EXPECT_EQ(log, "drag.down(10,10) drag.cancel tap.down(110,60)(10,10) tap.up(12,11) tap ");
}

TEST_F(GestureTest, DragPastTheSlopRejectsTheTapAndReportsAxisDeltas) {
    addTap();
    addDrag(DragAxis::horizontal);
    down();
    // Six pixels along the axis are enough to win, so the drag starts here and not at the press.
    // The tap logs no cancel because its down was never reported.
    moveTo({116, 62});
    moveTo({120, 70});
    // Moves across the axis only, which gives no update. The end velocity is 10 px over the 40 ms
    // from press to release, or 250 px per second.
    moveTo({120, 90});
    up({120, 90});
    EXPECT_EQ(log,
              "drag.down(10,10) drag.start(116,62)(16,12) drag.update(4,0)(20,20) "
              "drag.end(250,0) ");
}

TEST_F(GestureTest, AxisLockedDragsLeaveCrossAxisMovesToEachOther) {
    addDrag(DragAxis::horizontal, "h");
    addDrag(DragAxis::vertical, "v");
    down();
    // The move is (3,6): too short for the horizontal drag, long enough for the vertical one,
    // which then wins.
    moveTo({113, 66});
    EXPECT_EQ(log, "h.down(10,10) v.down(10,10) h.cancel v.start(113,66)(13,16) ");
    moveTo({150, 70});
    // The move from (113,66) to (150,70) covers 37 px sideways, yet the delta keeps just the 4 px
    // along the locked axis.
    EXPECT_EQ(log.substr(log.rfind("v.")), "v.update(0,4)(50,20) ");
}

TEST_F(GestureTest, LoneDragStartsOnThePressAndEndsWithItsVelocity) {
    addDrag(DragAxis::horizontal);
    down();
    // Without a rival the drag wins as the arena closes, so it needs no movement to start.
    EXPECT_EQ(log, "drag.down(10,10) drag.start(110,60)(10,10) ");
    log.clear();
    for (int x = 120; x <= 160; x += 10) {
        moveTo({double(x), 60});  // 10 px every 10 ms
    }
    // The release adds 10 ms without movement, so the velocity is 50 px over 60 ms, 833.333 px per
    // second.
    up({160, 60});
    EXPECT_EQ(log,
              "drag.update(10,0)(20,10) drag.update(10,0)(30,10) drag.update(10,0)(40,10) "
              "drag.update(10,0)(50,10) drag.update(10,0)(60,10) drag.end(833.333,0) ");

    log.clear();
    // A second press on the same recognizer must start afresh: the velocity of 0 shows that no
    // samples are left from the first drag.
    down();
    up(kStart);
    EXPECT_EQ(log, "drag.down(10,10) drag.start(110,60)(10,10) drag.end(0,0) ");
}

TEST_F(GestureTest, OnlyAPressOfThePrimaryButtonAloneStartsAGesture) {
    addTap();
    addDrag(DragAxis::free);
    for (const int buttons : {kSecondaryButton, kMiddleButton, kPrimaryButton | kSecondaryButton}) {
        // The buttons apply to the press alone. The later events carry the primary button, which
        // must not start a gesture whose press was turned down.
        down(kStart, PointerDeviceKind::mouse, buttons);
        moveTo({150, 60});
        up({150, 60});
    }
    EXPECT_EQ(log, "");
    EXPECT_FALSE(context.arena.hasArena(1));
}

TEST_F(GestureTest, LoneTapThatWandersOffIsCancelled) {
    addTap();
    down(kStart, PointerDeviceKind::touch);
    EXPECT_EQ(log, "tap.down(110,60)(10,10) ");
    // 18 px from the press is still within the tolerance; the next move, at 19 px, cancels the
    // tap, and returning to the start does not bring it back.
    moveTo({110, 78});
    moveTo({110, 79});
    up({110, 60});
    EXPECT_EQ(log, "tap.down(110,60)(10,10) tap.cancel ");
}

TEST_F(GestureTest, PointerCancelEndsStartedDragsAndCancelsTaps) {
    addDrag(DragAxis::vertical);
    down();
    moveTo({110, 80});
    // A drag that has started is closed with onEnd and not onCancel, and with zero velocity
    // despite the 20 px just moved.
    cancel({110, 80});
    addTap();
    // Takes the drag out of the hit targets, so that the tap is alone for the second press.
    targets.erase(targets.begin());
    down();
    cancel(kStart);
    EXPECT_EQ(log,
              "drag.down(10,10) drag.start(110,60)(10,10) drag.update(0,20)(10,30) "
              "drag.end(0,0) tap.down(110,60)(10,10) tap.cancel ");
}

TEST_F(GestureTest, ThrowingCallbacksAreReportedAndTheGestureGoesOn) {
    TapGestureRecognizer& tap = addTap();
    DragGestureRecognizer& drag = addDrag(DragAxis::free);
    // The replaced callbacks throw without logging, so their entries are missing from the log and
    // their messages appear in errors instead.
    tap.onTapUp = [](const TapUpDetails&) { throw StateError("up failed"); };
    drag.onDown = [](const DragDownDetails&) { throw ArgumentError("down failed"); };
    drag.onStart = [](const DragStartDetails&) { throw StateError("start failed"); };
    down();
    up(kStart);
    EXPECT_EQ(log, "drag.cancel tap.down(110,60)(10,10) tap ");
    log.clear();
    down();
    moveTo({130, 60});  // the tap gives up first, so the drag starts where it went down
    moveTo({140, 60});
    up({140, 60});
    // The first gesture goes to the tap and gives the first two messages; the second goes to the
    // drag and gives the other two. Updates still arrive after the failed start, and 30 px over 30
    // ms ends at 1000 px per second.
    EXPECT_EQ(errors, "down failed;up failed;down failed;start failed;");
    EXPECT_EQ(log, "drag.update(20,0)(30,10) drag.update(10,0)(40,10) drag.end(1000,0) ");
    EXPECT_FALSE(context.arena.hasArena(1));
    EXPECT_FALSE(context.router.hasRoutes(1));
}

TEST_F(GestureTest, DisposedRecognizerLeavesTheArenaSilently) {
    TapGestureRecognizer& tap = addTap();
    DragGestureRecognizer& drag = addDrag(DragAxis::free);
    down();
    drag.dispose();
    // Leaving makes the tap the sole member, so it wins at once, and the disposed drag logs no
    // cancel.
    EXPECT_EQ(log, "drag.down(10,10) tap.down(110,60)(10,10) ");
    tap.onTapDown = nullptr;
    // Disposes the tap from within its own callback; the onTap that would normally follow must
    // then stay away.
    tap.onTapUp = [&](const TapUpDetails&) { tap.dispose(); };
    moveTo({112, 60});
    up({112, 60});
    // Both disposed recognizers are still hit targets and are offered this press, but neither may
    // take a route for it.
    down();
    EXPECT_EQ(log, "drag.down(10,10) tap.down(110,60)(10,10) ");
    EXPECT_FALSE(context.router.hasRoutes(1));
}

TEST_F(GestureTest, DestroyingARecognizerMidGestureHandsTheArenaToTheOthers) {
    addTap();
    addDrag(DragAxis::free);
    down();
    // The raw pointer goes first, since the next line destroys the drag and would leave it
    // dangling. The drag was added last, so it is at the back of both lists.
    targets.pop_back();
    owned.pop_back();
    up(kStart);
    EXPECT_EQ(log, "drag.down(10,10) tap.down(110,60)(10,10) tap.up(10,10) tap ");
}

TEST_F(GestureTest, ASecondPointerIsIgnoredWhileOneIsTracked) {
    addDrag(DragAxis::free);
    down();
    // The drag does not join this arena, so closing it leaves nothing behind and the move of
    // pointer 2 reaches no callback.
    dispatch({.kind = PointerEventKind::down,
              .pointer = 2,
              .buttons = kPrimaryButton,
              .position = {300, 300}});
    dispatch({.kind = PointerEventKind::move,
              .pointer = 2,
              .buttons = kPrimaryButton,
              .position = {350, 300}});
    // Measured from the press of pointer 1 at (110,60), so the delta is (10,0) in spite of the
    // events in between.
    moveTo({120, 60});
    EXPECT_EQ(log, "drag.down(10,10) drag.start(110,60)(10,10) drag.update(10,0)(20,10) ");
    EXPECT_FALSE(context.arena.hasArena(2));
}

}  // namespace
}  // namespace tk
