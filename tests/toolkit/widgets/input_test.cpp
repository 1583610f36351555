/*
 * Feeds pointer, scroll, hover, key and text input through a WidgetTester into small trees and
 * compares the logs of their handlers. Helpers place logging widgets at fixed rectangles in a
 * stack, so the local positions in an expected log follow from the global ones by subtracting the
 * rectangle's corner. Input acts on the tree that has been pumped, and some tests change that tree
 * between two events, or inject an event before the next frame, to pin down who receives it.
 * Handlers refer to logs and counters that live in the test, and errors they throw are read from
 * the tester's list.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "toolkit/testing/widget_tester.h"
#include "toolkit/widgets/basic.h"
#include "toolkit/widgets/focus.h"
#include "toolkit/widgets/gesture_detector.h"
#include "toolkit/widgets/pointer_widgets.h"

namespace tk {
namespace {

using Log = std::vector<std::string>;

WidgetPtr filled(Color color) {
    return std::make_shared<DecoratedBox>(BoxDecoration{.color = color});
}

// The right and bottom edges stay unset, so the rectangle does not depend on the size of the
// stack.
WidgetPtr at(double left, double top, double width, double height, WidgetPtr child) {
    return std::make_shared<Positioned>(
        PositionedEdges{.left = left, .top = top, .width = width, .height = height},
        std::move(child));
}

// Later children lie above earlier ones, both when painting and when looking for what a pointer
// hits.
WidgetPtr stack(std::vector<WidgetPtr> children) {
    return std::make_shared<Stack>(std::move(children));
}

// Logs every raw pointer event it receives, with its local position.
WidgetPtr recorder(Log& log, const std::string& name, WidgetPtr child = nullptr,
                   HitTestBehavior behavior = HitTestBehavior::opaque) {
    // Copies the name, because the handler is called after recorder has returned, but refers to
    // the caller's log. The casts cut off fractions, so only whole pixels are compared.
    const auto record = [&log, name](const PointerEvent& e) {
        log.push_back(name + " " + toString(e.kind) + " " +
                      std::to_string(int(e.localPosition.dx)) + "," +
                      std::to_string(int(e.localPosition.dy)));
    };
    // Hover has no handler here, so mouse moves without a pressed button leave no entry.
    return std::make_shared<Listener>(PointerHandlers{.onPointerDown = record,
                                                      .onPointerMove = record,
                                                      .onPointerUp = record,
                                                      .onPointerCancel = record,
                                                      .onPointerSignal = record},
                                      std::move(child), behavior);
}

TEST(PointerInput, APointerStaysWithWhatItPressedUntilReleased) {
    Log log;
    WidgetTester tester({200, 100});
    tester.pumpWidget(stack(
        {at(0, 0, 100, 100, recorder(log, "left")), at(100, 0, 100, 100, recorder(log, "right"))}));
    tester.down({10, 10});
    // The pointer is now over the right box, but the event still goes to the left one. Its local
    // position is 150,20, outside its own width of 100; the right box would have logged 50,20.
    tester.moveTo({150, 20});
    tester.up();
    EXPECT_EQ(log, (Log{"left PointerEventKind.down 10,10", "left PointerEventKind.move 150,20",
                        "left PointerEventKind.up 150,20"}));
}

// Shows a listener named "old" until swapped, then one named "new" in its place.
class Swapper : public StatefulWidget {
public:
    explicit Swapper(Log* log) : log(log) {}
    std::unique_ptr<StateBase> createState() const override;
    Log* const log;
};

class SwapperState : public State<Swapper> {
public:
    // Changes the flag and asks for a rebuild, but the listener in the tree stays the old one
    // until that rebuild has run.
    void swap() {
        setState([&] { _swapped = true; });
    }
    WidgetPtr build(BuildContext&) override {
        Log* log = widget().log;
        // The name is fixed when the handlers are built, so the log tells which build's listener
        // was reached and not what the flag was when the event came.
        const std::string name = _swapped ? "new" : "old";
        const auto record = [log, name](const PointerEvent& e) {
            log->push_back(name + " " + toString(e.kind));
        };
        // Has no child, so it must be opaque to be hit at all.
        return std::make_shared<Listener>(
            PointerHandlers{
                .onPointerDown = record, .onPointerHover = record, .onPointerSignal = record},
            nullptr, HitTestBehavior::opaque);
    }

private:
    bool _swapped = false;
};

std::unique_ptr<StateBase> Swapper::createState() const {
    return std::make_unique<SwapperState>();
}

TEST(PointerInput, InputQueuedBeforeTheNextFrameHitsTheTreeAsItIsNow) {
    for (const PointerEventKind kind :
         {PointerEventKind::down, PointerEventKind::hover, PointerEventKind::scroll}) {
        SCOPED_TRACE(toString(kind));
        Log log;
        WidgetTester tester({100, 100});
        tester.pumpWidget(std::make_shared<Swapper>(&log));
        // No pump follows, so the rebuild is still pending when the event arrives.
        tester.stateOf<SwapperState>(find::byType<Swapper>()).swap();
        // As a window does when the event's task runs before the frame that
        // the swap scheduled.
        tester.window().injectPointer(
            {.kind = kind,
             .pointer = 1,
             .buttons = kind == PointerEventKind::down ? kPrimaryButton : 0,
             .position = {50, 50},
             .scrollDelta = {0, 10}});
        // "new" shows that the pending rebuild was carried out before the hit was looked up. A
        // single entry also rules out that both listeners were called.
        EXPECT_EQ(log, Log{"new " + toString(kind)});
    }
}

// A button at (0, 0, 100, 100) that counts its taps, and what each tap
// changes, for the presses of one batch that come after it.
enum class TapEffect { repaint, resizeElsewhere, moveButton, coverButton };

class TapScene : public StatefulWidget {
public:
    TapScene(TapEffect effect, int* taps) : effect(effect), taps(taps) {}
    std::unique_ptr<StateBase> createState() const override;
    const TapEffect effect;
    // Points to a counter in the test, which must outlive the mounted scene.
    int* const taps;
};

class TapSceneState : public State<TapScene> {
public:
    WidgetPtr build(BuildContext&) override {
        const TapEffect effect = widget().effect;
        // After one tap the button spans x = 10 to 110 and still contains (50, 50). A second press
        // that is refused is therefore refused because the button moved, not because it missed.
        const double shift = effect == TapEffect::moveButton ? 10.0 * _count : 0;
        std::vector<WidgetPtr> children = {
            at(shift, 0, 100, 100,
               std::make_shared<GestureDetector>(
                   GestureHandlers{.onTap = [this] {
                       // Counted before the state changes, so the tap that causes the effect is
                       // itself part of the total.
                       ++*widget().taps;
                       // The new count also flips the button's color, whichever effect is chosen.
                       // The repaint effect has nothing beyond that, which makes it the case where
                       // only the paint differs.
                       setState([&] { ++_count; });
                   }},
                   filled(_count % 2 == 0 ? colors::white : colors::black),
                   HitTestBehavior::opaque)),
            at(200, 0, effect == TapEffect::resizeElsewhere ? 50.0 + _count : 50, 50,
               filled(colors::black)),
        };
        // Added last and so on top of the button, but only once a tap has been counted; the first
        // press still finds the button.
        if (effect == TapEffect::coverButton && _count > 0) {
            // A tap that reaches it counts a hundred.
            children.push_back(at(0, 0, 100, 100,
                                  std::make_shared<GestureDetector>(
                                      GestureHandlers{.onTap = [this] { *widget().taps += 100; }},
                                      filled(colors::black), HitTestBehavior::opaque)));
        }
        return stack(std::move(children));
    }

private:
    int _count = 0;
};

std::unique_ptr<StateBase> TapScene::createState() const {
    return std::make_unique<TapSceneState>();
}

// A press reaches only what the last presented frame showed at its place:
// what changed in the tree since then, where the press lands, is not what
// the user aimed at. Elsewhere, and for changes of paint only, a fast
// double click keeps both of its clicks.
TEST(PointerInput, PressesOfOneBatchReachOnlyWhatTheLastFrameShowed) {
    struct Case {
        std::string what;
        TapEffect effect;
        // The total after the batch. The first click counts in each case, so 2 means that the
        // second one was accepted and 1 that it was dropped.
        int taps;
    };
    const std::vector<Case> cases = {
        {"a new look of the button", TapEffect::repaint, 2},
        {"a box elsewhere grows", TapEffect::resizeElsewhere, 2},
        {"the button moves under the pointer", TapEffect::moveButton, 1},
        {"a box comes over the button", TapEffect::coverButton, 1},
    };
    for (const Case& c : cases) {
        int taps = 0;
        WidgetTester tester({400, 200});
        tester.pumpWidget(std::make_shared<TapScene>(c.effect, &taps));
        // Both clicks arrive without a frame in between, so the second one meets a tree that has
        // changed since it was last shown.
        tester.tapInOneBatch({50, 50});
        EXPECT_EQ(taps, c.taps) << c.what;
        tester.tap({50, 50});
        // A later click counts again: 2 + 1 = 3 for the repaint, 1 + 1 = 2 for the moved button,
        // and 1 + 100 = 101 where the cover now takes it.
        EXPECT_EQ(taps, c.taps + (c.effect == TapEffect::coverButton ? 100 : 1))
            << c.what << ": once drawn, what is there takes clicks again";
        EXPECT_TRUE(tester.errors().empty()) << c.what;
    }
}

// A press at (15, 15) is 5,5 for the top box, which starts at (10, 10), and 15,15 for the bottom
// one. Opaque stops the search at the top, translucent takes the event and lets it go on, and
// deferToChild without a child is not hit.
TEST(PointerInput, HitsFollowThePaintOrderFromTheTop) {
    struct Case {
        const char* name;
        HitTestBehavior top;
        Log expected;
    };
    const Case cases[] = {
        {"opaque top", HitTestBehavior::opaque, {"top PointerEventKind.down 5,5"}},
        {"translucent top",
         HitTestBehavior::translucent,
         {"top PointerEventKind.down 5,5", "bottom PointerEventKind.down 15,15"}},
        {"top defers to a child it does not have",
         HitTestBehavior::deferToChild,
         {"bottom PointerEventKind.down 15,15"}},
    };
    for (const Case& c : cases) {
        Log log;
        WidgetTester tester({100, 100});
        tester.pumpWidget(
            stack({at(0, 0, 60, 60, recorder(log, "bottom", filled(Color(0xFF0000FF)))),
                   at(10, 10, 60, 60, recorder(log, "top", nullptr, c.top))}));
        tester.down({15, 15});
        EXPECT_EQ(log, c.expected) << c.name;
        // The pixel has the color of the bottom box in each of the cases, so what a listener
        // catches is independent of what it shows.
        EXPECT_EQ(tester.pixel(15, 15), 0xFF0000FFu) << "an empty listener paints nothing";
    }
}

TEST(PointerInput, ABoxThatLeftTheTreeGetsNoMoreEventsOfItsPointer) {
    Log log;
    WidgetTester tester({100, 100});
    tester.pumpWidget(recorder(log, "gone", SizedBox::expand()));
    tester.down({10, 10});
    // Takes the listener away while the pointer is still down. The move and the release that
    // follow must find no receiver, and the recorder would also have logged a cancel.
    tester.pumpWidget(SizedBox::expand());
    tester.moveTo({20, 20});
    tester.up();
    EXPECT_EQ(log, (Log{"gone PointerEventKind.down 10,10"}));
    EXPECT_TRUE(tester.errors().empty());
}

TEST(PointerInput, AListenerOrAHoverRegionWithoutHandlersIsRefused) {
    // The constructors themselves refuse an empty handler pointer, so the mistake shows where the
    // widget is made and no tester is needed.
    EXPECT_THROW(Listener(PointerHandlersPtr(), SizedBox::expand()), ArgumentError);
    EXPECT_THROW(MouseRegion(MouseRegionHandlersPtr(), SizedBox::expand()), ArgumentError);
}

TEST(PointerInput, ScrollSignalsGoToTheBoxesUnderThePointer) {
    Log log;
    WidgetTester tester({100, 100});
    std::vector<Offset> deltas;
    // The outer listener covers the whole surface and the inner one only its first 50 x 50. The
    // scroll at (10, 10) reaches both, since a child does not keep it from its ancestors; the one
    // at (80, 80) reaches only the outer.
    tester.pumpWidget(std::make_shared<Listener>(
        PointerHandlers{
            .onPointerSignal = [&](const PointerEvent& e) { deltas.push_back(e.scrollDelta); }},
        stack({at(0, 0, 50, 50, recorder(log, "inner"))}), HitTestBehavior::opaque));
    tester.scroll({10, 10}, {0, 30});
    tester.scroll({80, 80}, {0, -30});
    EXPECT_EQ(log, (Log{"inner PointerEventKind.scroll 10,10"}));
    EXPECT_EQ(deltas, (std::vector<Offset>{{0, 30}, {0, -30}}));
}

// A detector with a tap and one drag direction that logs what it sees.
WidgetPtr detector(Log& log, DragHandlers GestureHandlers::*drag) {
    // The tap handlers are set along with the drag, so the two recognizers compete for each press.
    // None of the expected logs contains "tap cancel", so an extra call of it would fail the
    // tests.
    GestureHandlers handlers{.onTap = [&log] { log.push_back("tap"); },
                             .onTapCancel = [&log] { log.push_back("tap cancel"); }};
    // The member pointer chooses which drag of the handlers is filled in, so one helper serves the
    // horizontal, vertical and pan cases. The other drags stay unset.
    handlers.*drag =
        DragHandlers{.onStart = [&log](const DragStartDetails&) { log.push_back("start"); },
                     .onUpdate =
                         [&log](const DragUpdateDetails& d) {
                             log.push_back("update " + std::to_string(int(d.delta.dx)) + "," +
                                           std::to_string(int(d.delta.dy)));
                         },
                     .onEnd = [&log](const DragEndDetails&) { log.push_back("end"); }};
    return std::make_shared<GestureDetector>(handlers, filled(colors::black));
}

TEST(Gestures, APressIsATapOrADragAlongTheRecognizersAxis) {
    struct Case {
        const char* name;
        DragHandlers GestureHandlers::*drag;
        // The whole distance of the drag, which the tester covers in steps. For 40 the first step
        // of 8 is spent on the start, and the four updates report the remaining 32.
        Offset by;
        Log expected;
    };
    const Case cases[] = {
        {"release in place", &GestureHandlers::horizontalDrag, {0, 0}, {"tap"}},
        // The first step of 8 leaves the slop and starts the drag there.
        {"horizontal drag",
         &GestureHandlers::horizontalDrag,
         {40, 3},
         {"start", "update 8,0", "update 8,0", "update 8,0", "update 8,0", "end"}},
        // The tap gives up beyond its slop; the drag, left alone, wins
        // without ever moving along its axis.
        {"vertical move, horizontal detector",
         &GestureHandlers::horizontalDrag,
         {0, 40},
         {"start", "end"}},
        {"vertical drag",
         &GestureHandlers::verticalDrag,
         {0, 40},
         {"start", "update 0,8", "update 0,8", "update 0,8", "update 0,8", "end"}},
    };
    for (const Case& c : cases) {
        Log log;
        WidgetTester tester({100, 100});
        tester.pumpWidget(detector(log, c.drag));
        tester.drag({50, 50}, c.by);
        EXPECT_EQ(log, c.expected) << c.name;
    }
}

// The gesture in progress must survive the replacement of the widget, while the calls go to the
// handlers of the current one. A lost gesture would leave "update" and "end" out of the second
// log.
TEST(Gestures, ANewDetectorWidgetKeepsTheGestureAndCallsTheNewHandlers) {
    Log first;
    Log second;
    WidgetTester tester({100, 100});
    tester.pumpWidget(detector(first, &GestureHandlers::pan));
    tester.down({50, 50});
    // Ten pixels are enough to start the pan, and this step gives a start without an update.
    tester.moveTo({60, 50});
    tester.pumpWidget(detector(second, &GestureHandlers::pan));
    // The step from 60 to 70 is reported as 10,0 to the new handlers, measured from the last
    // position and not from the press at 50.
    tester.moveTo({70, 50});
    tester.up();
    EXPECT_EQ(first, (Log{"start"}));
    EXPECT_EQ(second, (Log{"update 10,0", "end"}));
}

TEST(Gestures, AFailingCallbackIsReportedAndTheNextGestureWorks) {
    WidgetTester tester({100, 100});
    int taps = 0;
    tester.pumpWidget(std::make_shared<GestureDetector>(
        GestureHandlers{.onTap =
                            [&taps] {
                                // Counts before throwing, so only the first tap fails and the
                                // second can show that the recognizer was not left stuck.
                                if (++taps == 1) {
                                    throw StateError("tap failed");
                                }
                            }},
        filled(colors::black)));
    tester.tap({10, 10});
    // An ASSERT, since the next line reads element 0. That line also empties the list for the
    // check at the end.
    ASSERT_EQ(tester.errors().size(), 1u);
    EXPECT_EQ(tester.takeErrors()[0].message, "tap failed");
    tester.tap({10, 10});
    EXPECT_EQ(taps, 2);
    EXPECT_TRUE(tester.errors().empty());
}

TEST(PointerInput, AFailingListenerDoesNotKeepTheEventFromOthers) {
    Log log;
    WidgetTester tester({100, 100});
    // The failing listener is the child of the recorder, so both are on the path of the same
    // press. The recorder must get its event although the other handler threw.
    tester.pumpWidget(recorder(
        log, "outer",
        std::make_shared<Listener>(
            PointerHandlers{
                .onPointerDown = [](const PointerEvent&) { throw StateError("listener"); }},
            SizedBox::expand(), HitTestBehavior::opaque)));
    tester.down({1, 1});
    EXPECT_EQ(log, (Log{"outer PointerEventKind.down 1,1"}));
    ASSERT_EQ(tester.errors().size(), 1u);
    EXPECT_EQ(tester.errors()[0].message, "listener");
}

// An empty cursor means that the region has no say in it, so that of a region around it shows
// instead.
WidgetPtr region(Log& log, const std::string& name, std::optional<MouseCursor> cursor,
                 WidgetPtr child = nullptr) {
    return std::make_shared<MouseRegion>(
        MouseRegionHandlers{
            .onEnter = [&log, name](const PointerEvent&) { log.push_back("enter " + name); },
            .onHover =
                [&log, name](const PointerEvent& e) {
                    log.push_back("hover " + name + " " + std::to_string(int(e.localPosition.dx)));
                },
            .onExit = [&log, name](const PointerEvent&) { log.push_back("exit " + name); },
            .cursor = cursor},
        std::move(child));
}

// Regions are entered from the outside in, but hover events go from the inside out. A region that
// is still under the mouse is not entered again.
TEST(Hover, RegionsAreEnteredAndLeftAndTheTopMostCursorWins) {
    Log log;
    WidgetTester tester({200, 100});
    tester.pumpWidget(stack({
        at(0, 0, 100, 100,
           region(log, "outer", MouseCursor::click,
                  std::make_shared<Align>(
                      Alignment::topLeft,
                      std::make_shared<SizedBox>(50.0, 50.0, region(log, "inner", std::nullopt))))),
        at(100, 0, 100, 100, region(log, "side", MouseCursor::resizeColumn)),
    }));
    // The mouse has not been over the window yet, so no region can have set a cursor.
    EXPECT_EQ(tester.window().cursor(), MouseCursor::basic);

    tester.hover({10, 10});
    EXPECT_EQ(log, (Log{"enter outer", "enter inner", "hover inner 10", "hover outer 10"}));
    EXPECT_EQ(tester.window().cursor(), MouseCursor::click) << "inner sets none: outer's shows";

    log.clear();
    // At x = 60 the mouse is past the inner region, which is 50 wide, but still within the outer
    // one.
    tester.hover({60, 10});
    EXPECT_EQ(log, (Log{"exit inner", "hover outer 60"}));

    log.clear();
    // The region that is left hears of it before the next one is entered. The side region starts
    // at 100, so x = 150 is 50 in its own coordinates.
    tester.hover({150, 10});
    EXPECT_EQ(log, (Log{"exit outer", "enter side", "hover side 50"}));
    EXPECT_EQ(tester.window().cursor(), MouseCursor::resizeColumn);
}

TEST(Hover, RegionsThatMoveUnderAStillMouseAreEnteredAndLeft) {
    Log log;
    WidgetTester tester({100, 100});
    // Both variants fill the same place in the stack, so the pumps only exchange what lies under
    // the mouse.
    const auto tree = [&](bool shown) {
        return stack({shown ? at(0, 0, 50, 50, region(log, "popup", MouseCursor::text))
                            : at(0, 0, 50, 50, SizedBox::shrink())});
    };
    tester.pumpWidget(tree(false));
    tester.hover({10, 10});
    EXPECT_EQ(tester.window().cursor(), MouseCursor::basic);

    // No pointer event is sent here: the frame itself has to check what lies under the last known
    // position. The region is therefore entered without a hover.
    tester.pumpWidget(tree(true));
    EXPECT_EQ(log, (Log{"enter popup"}));
    EXPECT_EQ(tester.window().cursor(), MouseCursor::text);

    tester.pumpWidget(tree(false));
    EXPECT_EQ(log, (Log{"enter popup"})) << "a region that left the tree is not told";
    // Although the exit handler is not called, the cursor must fall back, or the text cursor would
    // stay after its region is gone.
    EXPECT_EQ(tester.window().cursor(), MouseCursor::basic);
}

// Takes the focus when tapped and logs keys and text.
class Field : public StatefulWidget {
public:
    Field(std::string name, Log* log) : name(std::move(name)), log(log) {}
    std::unique_ptr<StateBase> createState() const override;
    const std::string name;
    Log* const log;
};

class FieldState : public State<Field> {
public:
    // The handlers are set once and capture this. They read widget() when called, so they use the
    // name and log of the current configuration.
    void initState() override {
        node.onKey = [this](const KeyEvent& e) {
            widget().log->push_back(widget().name + " key " + toString(e.key));
            return true;
        };
        node.onText = [this](const TextInputEvent& e) {
            widget().log->push_back(widget().name + " text " + e.utf8);
        };
        node.onFocusChange = [this](bool focused) {
            widget().log->push_back(widget().name + (focused ? " focused" : " blurred"));
        };
    }
    WidgetPtr build(BuildContext& context) override {
        // The tap comes after build has returned, so the captured context must stay valid for as
        // long as the detector is in the tree.
        return std::make_shared<GestureDetector>(
            GestureHandlers{.onTap = [this, &context] { requestFocus(node, context); }},
            filled(colors::white));
    }
    // Owned by the state and destroyed with it, which is how the focus is given up when the field
    // leaves the tree.
    FocusNode node;
};

std::unique_ptr<StateBase> Field::createState() const {
    return std::make_unique<FieldState>();
}

TEST(Keyboard, KeysAndTextGoToTheFocusedNode) {
    Log log;
    WidgetTester tester({200, 100});
    tester.pumpWidget(stack({at(0, 0, 100, 100, std::make_shared<Field>("a", &log)),
                             at(100, 0, 100, 100, std::make_shared<Field>("b", &log))}));
    // Without a focused node the key is dropped and not held back for the field that takes the
    // focus later.
    tester.sendKey(KeyEvent::Key::enter);
    EXPECT_TRUE(log.empty()) << "nobody has the focus";

    tester.tap({10, 10});
    tester.enterText("hi");
    // Moving the focus tells the old node first and the new one second, as the order of "a
    // blurred" and "b focused" shows.
    tester.tap({110, 10});
    tester.sendKey(KeyEvent::Key::left);
    EXPECT_EQ(log,
              (Log{"a focused", "a text hi", "a blurred", "b focused", "b key KeyEvent.Key.left"}));

    log.clear();
    // Removes the field that has the focus. The log stays empty to the end, so a node that is
    // destroyed is not told that it was blurred.
    tester.pumpWidget(SizedBox::shrink());
    EXPECT_EQ(tester.binding().focusedNode(), nullptr) << "a destroyed node gives the focus up";
    tester.enterText("x");
    EXPECT_TRUE(log.empty());
}

TEST(Keyboard, AKeyFilterSeesEveryKeyFirstAndKeepsWhatItTakes) {
    Log log;
    WidgetTester tester({100, 100});
    tester.pumpWidget(std::make_shared<Field>("a", &log));
    tester.tap({10, 10});
    // Drops the "a focused" entry of the tap, which is needed only to give the keys a receiver.
    log.clear();
    // Returning true keeps the key from the focused node. So f1 leaves only the filter's entry,
    // while left is logged by the filter and then by the field.
    tester.binding().setKeyFilter([&log](const KeyEvent& event) {
        log.push_back("filter " + toString(event.key));
        return event.key == KeyEvent::Key::f1;
    });

    tester.sendKey(KeyEvent::Key::f1);
    tester.sendKey(KeyEvent::Key::left);
    // Removes the filter, so the second f1 reaches the field with no filter entry before it.
    tester.binding().setKeyFilter(nullptr);
    tester.sendKey(KeyEvent::Key::f1);
    EXPECT_EQ(log, (Log{"filter KeyEvent.Key.f1", "filter KeyEvent.Key.left",
                        "a key KeyEvent.Key.left", "a key KeyEvent.Key.f1"}));
}

}  // namespace
}  // namespace tk
