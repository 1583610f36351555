/*
 * Drives drags with a simulated pointer from a source to several targets and checks the order of
 * the callbacks, the painted colours and the position of the feedback. The DragTest fixture builds
 * the scene from its own fields, and every callback appends to its log or moves, so a test reads a
 * whole drag back as one sequence. A drag runs through startDrag(), some moveTo() calls and up().
 * Two tests build their own scene instead: one for the line between tap and drag, one for a
 * missing overlay.
 */
#include "toolkit/controls/drag_target.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "toolkit/testing/widget_tester.h"
#include "toolkit/widgets/basic.h"
#include "toolkit/widgets/gesture_detector.h"
#include "toolkit/controls/overlay.h"

namespace tk {
namespace {

using Log = std::vector<std::string>;

// Each role has its own colour, so one pixel tells which widget, and which state of a target, is
// on show.
constexpr Color kChild{0xFFE53935};
constexpr Color kFeedback{0xFF1E88E5};
constexpr Color kIdle{0xFFBDBDBD};
constexpr Color kCandidate{0xFF43A047};
constexpr Color kRejected{0xFF212121};

// Has no child and so no size of its own; whatever holds it has to set one.
WidgetPtr box(Color color, KeyPtr key = nullptr) {
    return std::make_shared<DecoratedBox>(BoxDecoration{.color = color}, nullptr, std::move(key));
}

WidgetPtr at(Rect rect, WidgetPtr child) {
    return std::make_shared<Positioned>(
        PositionedEdges{
            .left = rect.left, .top = rect.top, .width = rect.width(), .height = rect.height()},
        std::move(child));
}

// A draggable red square carrying "apple", two targets for strings (one
// accepting, one refusing) and one for numbers, all in an overlay.
class DragTest : public testing::Test {
protected:
    static constexpr Rect kSource = Rect::fromLTWH(10, 10, 40, 40);
    static constexpr Rect kAccepting = Rect::fromLTWH(100, 10, 80, 80);
    static constexpr Rect kRefusing = Rect::fromLTWH(200, 10, 80, 80);
    static constexpr Rect kNumbers = Rect::fromLTWH(100, 110, 80, 80);
    // Lies outside the source and all three targets, so a release here meets none of them.
    static constexpr Offset kEmpty{250, 150};

    void SetUp() override {
        // The builder reads the fixture's fields each time it runs, which is what lets a test
        // change the scene later through rebuild().
        _scene = std::make_shared<OverlayEntry>([this](BuildContext&) { return _build(); });
        tester.pumpWidget(std::make_shared<Overlay>(std::vector<OverlayEntryPtr>{_scene}));
    }

    // Needed after a change to showSource or anchor: setting the field alone leaves the scene on
    // screen as it was.
    void rebuild() {
        _scene->markNeedsBuild();
        tester.pump();
    }

    // Presses the middle of the source and moves past the slop.
    void startDrag() {
        // From (30, 30) to (40, 30). A move of 10 starts a drag; the tap test below shows that 3
        // does not. The end point is still over no target.
        tester.down(kSource.center());
        tester.moveTo(kSource.center() + Offset{10, 0});
    }

    WidgetTester tester{{300, 200}};
    Log log;
    std::vector<Offset> moves;  // the feedback's corner, as reported to the targets
    bool showSource = true;
    // When empty, the feedback is held at the point where the child was pressed.
    std::optional<Offset> anchor;
    const KeyPtr feedbackKey = makeValueKey(std::string("feedback"));

private:
    WidgetPtr _build() {
        std::vector<WidgetPtr> children = {
            _target<std::string>("accepting", true, kAccepting),
            _target<std::string>("refusing", false, kRefusing),
            _target<int>("numbers", true, kNumbers),
        };
        // The source comes last, so leaving it out does not shift the targets' places in the list.
        if (showSource) {
            children.push_back(at(kSource, _source()));
        }
        return std::make_shared<Stack>(std::move(children), Alignment::topLeft, StackFit::expand);
    }

    WidgetPtr _source() {
        const DraggableCallbacks callbacks{
            .onDragStarted = [this] { log.push_back("started"); },
            .onDragEnd =
                [this](const DraggableDetails& d) {
                    // This entry comes before "completed" or "canceled" in the log, an order the
                    // tests rely on.
                    log.push_back(d.wasAccepted ? "end accepted" : "end refused");
                },
            .onDraggableCanceled = [this](Offset) { log.push_back("canceled"); },
            .onDragCompleted = [this] { log.push_back("completed"); },
        };
        return std::make_shared<Draggable<std::string>>(
            "apple", box(kChild),
            std::make_shared<SizedBox>(20.0, 20.0, box(kFeedback), feedbackKey), callbacks, anchor);
    }

    // T decides which drags concern the target: the one for int is not even asked about the string
    // "apple".
    template <typename T>
    WidgetPtr _target(const std::string& name, bool accepts, Rect rect) {
        const auto text = [](const T& value) {
            // std::to_string has no overload for strings, so the choice must be made at compile
            // time for both targets to build.
            if constexpr (std::is_same_v<T, std::string>) {
                return value;
            } else {
                return std::to_string(value);
            }
        };
        DragTargetCallbacks<T> callbacks{
            .onWillAccept =
                [this, name, accepts, text](const T& value) {
                    // Logged before the answer is given, so a refusing target leaves a trace as
                    // well. The callbacks copy name and accepts, because these parameters are gone
                    // by the time a drag runs.
                    log.push_back(name + " asked " + text(value));
                    return accepts;
                },
            .onAccept = [this, name,
                         text](const T& value) { log.push_back(name + " accepts " + text(value)); },
            .onLeave = [this, name,
                        text](const T& value) { log.push_back(name + " left by " + text(value)); },
            .onMove =
                [this](const DragTargetDetails<T>& details) { moves.push_back(details.offset); },
        };
        return at(rect, std::make_shared<DragTarget<T>>(
                            [](BuildContext&, const std::vector<T>& candidates,
                               const std::vector<T>& rejected) {
                                // A candidate takes precedence over a rejected value; with
                                // neither, the target shows that it is idle.
                                return box(!candidates.empty() ? kCandidate
                                           : !rejected.empty() ? kRejected
                                                               : kIdle);
                            },
                            std::move(callbacks)));
    }

    OverlayEntryPtr _scene;
};

TEST_F(DragTest, ADropOnAnAcceptingTargetCompletesTheDrag) {
    startDrag();
    EXPECT_EQ(log, Log{"started"});
    EXPECT_TRUE(tester.exists(find::byKey(feedbackKey)));

    tester.moveTo(kAccepting.center());
    // With the pointer at (140, 50) the feedback covers (120, 30) to (140, 50), so (170, 80) shows
    // the target itself.
    EXPECT_EQ(tester.pixel(170, 80), kCandidate.value) << "the target shows its candidate";
    EXPECT_EQ(tester.pixel(20, 20), kChild.value) << "the child stays in place";
    // The source was pressed 20 by 20 into the child, so the reported corner is (120, 30). There
    // is just one entry, as the first move of the drag was over no target.
    EXPECT_EQ(moves, (std::vector<Offset>{kAccepting.center() - Offset{20, 20}}));

    tester.up();
    EXPECT_EQ(log, (Log{"started", "accepting asked apple", "accepting accepts apple",
                        "end accepted", "completed"}));
    EXPECT_FALSE(tester.exists(find::byKey(feedbackKey))) << "the feedback is gone";
    // The drop empties the target's candidates, which brings back the idle colour.
    EXPECT_EQ(tester.pixel(170, 80), kIdle.value);
    EXPECT_EQ(tester.pixel(int(kAccepting.center().dx), int(kAccepting.center().dy)), kIdle.value);
    EXPECT_TRUE(tester.errors().empty());
}

TEST_F(DragTest, AReleaseWhereNoTargetAcceptsCancelsTheDrag) {
    struct Case {
        const char* name;
        std::vector<Offset> path;
        Color shownOnTheWay;  // at the last point of the path before the release
        Log expected;
    };
    // A refusing target is still told that the drag left it, here at the release. A target of
    // another type logs nothing, and one left earlier logs its leave before the drag ends.
    const Case cases[] = {
        {"empty space", {kEmpty}, Color(0xFFFFFFFF), {"started", "end refused", "canceled"}},
        {"a refusing target",
         {kRefusing.center()},
         kRejected,
         {"started", "refusing asked apple", "refusing left by apple", "end refused", "canceled"}},
        {"a target of another type",
         {kNumbers.center()},
         kIdle,
         {"started", "end refused", "canceled"}},
        {"an accepting target left before the release",
         {kAccepting.center(), kEmpty},
         Color(0xFFFFFFFF),
         {"started", "accepting asked apple", "accepting left by apple", "end refused",
          "canceled"}},
    };
    for (const Case& c : cases) {
        // All cases share one fixture, so each must start with an empty log and end its drag with
        // up().
        log.clear();
        startDrag();
        for (const Offset point : c.path) {
            tester.moveTo(point);
        }
        // Right of the feedback, which hangs below and left of the pointer.
        const Offset probe = c.path.back() + Offset{25, 0};
        // Over the refusing target the pointer is at (240, 50) and the feedback covers x 220 to
        // 240; the probe at x 265 is clear of it but still inside the target, which ends at 280.
        EXPECT_EQ(tester.pixel(int(probe.dx), int(probe.dy)), c.shownOnTheWay.value) << c.name;
        tester.up();
        EXPECT_EQ(log, c.expected) << c.name;
        EXPECT_FALSE(tester.exists(find::byKey(feedbackKey))) << c.name;
    }
}

TEST_F(DragTest, TheFeedbackFollowsThePointerHeldAtItsAnchor) {
    struct Case {
        const char* name;
        std::optional<Offset> anchor;
        Offset held;  // the feedback's point under the pointer
    };
    const Case cases[] = {
        {"the pressed point of the child", std::nullopt, {20, 20}},
        {"a given anchor", Offset{5, 15}, {5, 15}},
    };
    for (const Case& c : cases) {
        anchor = c.anchor;
        // Without this the draggable on screen would keep the anchor of the previous case.
        rebuild();
        startDrag();
        for (const Offset point : {Offset{120, 60}, Offset{260, 170}}) {
            tester.moveTo(point);
            // For the pointer at (120, 60) the corner is at (100, 40) when held at (20, 20), and
            // at (115, 45) when held at (5, 15).
            EXPECT_EQ(tester.topLeftOf(find::byKey(feedbackKey)), point - c.held) << c.name;
            // Held at (20, 20), the pointer sits on the feedback's lower right corner, just
            // outside its pixels, so the probe steps back by one.
            EXPECT_EQ(tester.pixel(int(point.dx) - 1, int(point.dy) - 1), kFeedback.value)
                << c.name;
        }
        tester.up();
    }
}

TEST(Draggable, APressThatDoesNotMovePastTheSlopIsLeftToATap) {
    WidgetTester tester({100, 100});
    int taps = 0;
    int drags = 0;
    // The tap handler sits on the child inside the draggable, so both see the same press and only
    // one may claim it.
    const auto draggable = std::make_shared<Draggable<std::string>>(
        "apple",
        std::make_shared<GestureDetector>(GestureHandlers{.onTap = [&] { ++taps; }}, box(kChild)),
        box(kFeedback), DraggableCallbacks{.onDragStarted = [&] { ++drags; }});
    tester.pumpWidget(std::make_shared<Overlay>(std::vector<OverlayEntryPtr>{
        std::make_shared<OverlayEntry>([&](BuildContext&) { return draggable; })}));
    tester.down({50, 50});
    // Three pixels stay within the slop, so the release counts as a tap.
    tester.moveTo({53, 50});
    tester.up();
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(drags, 0);

    tester.drag({50, 50}, {30, 0});
    EXPECT_EQ(taps, 1) << "a drag is no tap";
    EXPECT_EQ(drags, 1);
}

TEST_F(DragTest, ADragOutlivesItsDraggable) {
    startDrag();
    showSource = false;
    rebuild();
    // Makes sure the source has really left the tree; otherwise the rest would be an ordinary
    // drag.
    ASSERT_FALSE(tester.exists(find::byType<Draggable<std::string>>()));

    tester.moveTo(kAccepting.center());
    EXPECT_TRUE(tester.exists(find::byKey(feedbackKey)));
    tester.up();
    // The same log as for a drag whose source stays: the callbacks reach the fixture, not the
    // removed widget.
    EXPECT_EQ(log, (Log{"started", "accepting asked apple", "accepting accepts apple",
                        "end accepted", "completed"}));
    EXPECT_FALSE(tester.exists(find::byKey(feedbackKey)));
}

TEST(Draggable, ADragWithoutAnOverlayIsReported) {
    WidgetTester tester({100, 100});
    // Pumped without an Overlay around it, so the drag finds no place to show its feedback.
    tester.pumpWidget(std::make_shared<Draggable<int>>(1, box(kChild), box(kFeedback)));
    tester.drag({50, 50}, {30, 0});
    const std::vector<ErrorReport> errors = tester.takeErrors();
    // Asserted, not just expected, because the next line reads the first element.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].message, "No Overlay found above tk::Draggable<int>.");
}

}  // namespace
}  // namespace tk
