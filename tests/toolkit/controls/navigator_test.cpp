/*
 * Drives a Navigator through a simulated window and checks three things together: what the push's
 * future answers, which routes remain, and what the screen shows or lets through to the page
 * below. Pushing or showing a dialog yields a future that an Answer listens to; a pop, a barrier
 * tap, a removal or the loss of the navigator completes it. Changes to the stack reach the screen
 * with the next pump, so the tests pump between changing the stack and looking. The home page logs
 * its taps, which exposes any tap that slips through a dialog.
 */
#include "toolkit/controls/navigator.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "tests/toolkit/controls/context_probe.h"
#include "toolkit/controls/app_shell.h"
#include "toolkit/controls/dialog.h"
#include "toolkit/testing/widget_tester.h"
#include "toolkit/widgets/basic.h"
#include "toolkit/widgets/gesture_detector.h"
#include "toolkit/widgets/text.h"

namespace tk {
namespace {

using Log = std::vector<std::string>;

// Doubles as a probe: a pixel of exactly this colour means nothing covers the home page, and a
// darker one means a barrier lies over it.
constexpr Color kHomeColor{0xFF90CAF9};

// Returns the base pointer, so lambdas that end in make() serve as page builders without a
// declared return type. Braced lists cannot be deduced through the forwarded arguments, which is
// why callers spell out types such as BoxDecoration.
template <typename W, typename... Args>
WidgetPtr make(Args&&... args) {
    return std::make_shared<W>(std::forward<Args>(args)...);
}

// A home page filling the window that logs the taps it gets.
WidgetPtr home(Log& log) {
    // The handler keeps a reference, so log has to outlive the taps the page can get.
    return make<GestureDetector>(GestureHandlers{.onTap = [&log] { log.push_back("home"); }},
                                 make<DecoratedBox>(BoxDecoration{.color = kHomeColor}));
}

// An action of a dialog: its label, which pops the dialog with result.
WidgetPtr action(BuildContext& context, const std::string& label, std::string result) {
    NavigatorState* navigator = &Navigator::of(context);
    // The result is popped as a std::string, so the dialog must have been shown with that answer
    // type; pop() throws on another.
    return make<GestureDetector>(
        GestureHandlers{.onTap = [navigator, result] { navigator->pop(result); }},
        make<Text>(label));
}

// The name goes into each text and result, so stacked dialogs can be told apart: alert("A") shows
// "Title A", and its "Yes A" pops "yes A".
WidgetBuilder alert(std::string name) {
    return [name](BuildContext& context) -> WidgetPtr {
        return make<AlertDialog>(
            make<Text>("Title " + name), make<Text>("Content " + name),
            std::vector<WidgetPtr>{action(context, "No " + name, "no " + name),
                                   action(context, "Yes " + name, "yes " + name)});
    };
}

// Records what a future answered, once it has.
template <typename T>
struct Answer {
    // The callback captures this, so an Answer must stay alive at the same address until its
    // future has answered.
    explicit Answer(const Future<std::optional<T>>& future) {
        future.then([this](const std::optional<T>& value) {
            done = true;
            result = value;
        });
    }
    // Needed beside result, because a route that closes without a result also leaves result empty.
    bool done = false;
    std::optional<T> result;
};

// An app with the tappable home page at the bottom of the stack, so the route count of an idle
// fixture is 1.
class NavigatorTest : public testing::Test {
protected:
    void SetUp() override { tester.pumpWidget(make<WidgetsApp>(home(log), "", navigatorKey)); }

    NavigatorState& navigator() { return *navigatorKey->currentStateAs<NavigatorState>(); }

    WidgetTester tester{{400, 300}};
    GlobalKeyPtr navigatorKey = makeGlobalKey();
    Log log;
};

TEST_F(NavigatorTest, APushedPageAnswersThePopThatTakesItOff) {
    struct Case {
        const char* name;
        std::any popped;
        std::optional<int> expected;
    };
    // An empty std::any stands for a pop without a result and must come out as an empty optional,
    // not as an error.
    const Case cases[] = {{"with a result", 42, 42}, {"without a result", {}, std::nullopt}};
    for (const Case& c : cases) {
        // The type given to push() fixes what pop() may later hand over for this route.
        Answer<int> answer(navigator().push<int>(
            std::make_shared<PageRoute>([](BuildContext&) { return make<Text>("Second page"); })));
        tester.pump();
        EXPECT_TRUE(tester.exists(find::text("Second page"))) << c.name;
        EXPECT_TRUE(navigator().canPop()) << c.name;

        navigator().pop(c.popped);
        tester.pump();
        EXPECT_TRUE(answer.done) << c.name;
        EXPECT_EQ(answer.result, c.expected) << c.name;
        EXPECT_FALSE(tester.exists(find::text("Second page"))) << c.name;
        EXPECT_EQ(tester.pixel(10, 10), kHomeColor.value) << c.name << ": home shows again";
    }
    EXPECT_TRUE(tester.errors().empty());
}

TEST_F(NavigatorTest, AResultOfTheWrongTypeLeavesTheRouteInPlace) {
    Answer<int> answer(navigator().push<int>(
        std::make_shared<PageRoute>([](BuildContext&) { return make<Text>("Second page"); })));
    tester.pump();
    // The type is checked before the route is taken off: the page stays, its future stays open,
    // and the pop with 7 below can still answer it.
    EXPECT_THROW(navigator().pop(std::string("seven")), ArgumentError);
    tester.pump();
    EXPECT_FALSE(answer.done);
    EXPECT_TRUE(tester.exists(find::text("Second page")));

    navigator().pop(7);
    tester.pump();
    EXPECT_EQ(answer.result, 7);
}

TEST_F(NavigatorTest, ARouteCanBeOnOneNavigatorOnlyOnce) {
    auto route = std::make_shared<PageRoute>([](BuildContext&) { return make<Text>("Page"); });
    navigator().push(route);
    EXPECT_THROW(navigator().push(route), StateError);
    // The home page and the route pushed once; the refused push added no second entry.
    EXPECT_EQ(navigator().routes().size(), 2u);
}

TEST(Navigator, PoppingAnEmptyStackIsAStateError) {
    WidgetTester tester({100, 100});
    const GlobalKeyPtr key = makeGlobalKey();
    // A null home leaves the stack empty, whereas the fixture has its home page on it.
    tester.pumpWidget(make<Navigator>(nullptr, key));
    auto* navigator = key->currentStateAs<NavigatorState>();
    ASSERT_NE(navigator, nullptr);
    EXPECT_THROW(navigator->pop(), StateError);
}

TEST_F(NavigatorTest, TheBarrierTakesEveryTapAndDismissesOnlyADismissibleDialog) {
    for (const bool dismissible : {true, false}) {
        log.clear();
        Answer<std::string> answer(showDialog<std::string>(navigator(), alert("A"), dismissible));
        tester.pump();
        ASSERT_TRUE(tester.exists(find::text("Title A")));

        // The tap lands on the card, not the barrier, so it must neither dismiss the dialog nor
        // reach the page.
        tester.tap(find::text("Content A"));
        EXPECT_TRUE(tester.exists(find::text("Title A"))) << "a tap on the card dismissed it";

        // This corner lies outside the centred card, so the tap hits the barrier.
        tester.tap({5, 5});
        EXPECT_TRUE(log.empty()) << "the page below got a tap";
        EXPECT_EQ(tester.exists(find::text("Title A")), !dismissible);
        EXPECT_EQ(answer.done, dismissible);
        // Empty whether the dialog was dismissed or is still open; the check on done is the one
        // that separates the cases.
        EXPECT_EQ(answer.result, std::nullopt);
        // The dialog that withstood the tap must go, or the last tap of the test would hit its
        // barrier instead of the page.
        if (!dismissible) {
            navigator().pop();
            tester.pump();
        }
    }
    tester.tap({5, 5});
    EXPECT_EQ(log, Log{"home"}) << "without a dialog the page gets taps again";
}

// A double click delivered in one batch, before the frame that the first
// click's pop schedules: the second click must reach nothing the user did
// not see, neither the barrier of the dialog below nor its action that lies
// where the top one's was, nor the page.
TEST_F(NavigatorTest, ASecondClickQueuedAfterADialogClosedAnswersNothingBelow) {
    struct Case {
        std::string what;
        // A function rather than an offset, since the place of "Yes B" is not known until the
        // dialogs have been laid out inside the loop.
        std::function<Offset()> where;
        std::optional<std::string> topAnswer;
    };
    const std::vector<Case> cases = {
        {"on the barrier", [] { return Offset{5, 5}; }, std::nullopt},
        {"on the action", [this] { return tester.centerOf(find::text("Yes B")); }, "yes B"},
    };
    for (const Case& c : cases) {
        Answer<std::string> below(showDialog<std::string>(navigator(), alert("A")));
        Answer<std::string> top(showDialog<std::string>(navigator(), alert("B")));
        tester.pump();
        tester.tapInOneBatch(c.where());
        EXPECT_TRUE(top.done) << c.what;
        // The first click of the pair answers B: with nothing on the barrier, with "yes B" on the
        // action.
        EXPECT_EQ(top.result, c.topAnswer) << c.what;
        EXPECT_FALSE(below.done) << c.what << ": the second click answered the dialog below";
        EXPECT_TRUE(tester.exists(find::text("Title A"))) << c.what;

        // Now that a frame has shown A on top, the same kind of click counts. It dismisses A by
        // its barrier, which also empties the stack down to the home page for the next case.
        tester.tap({5, 5});
        EXPECT_TRUE(below.done) << c.what << ": a click after the frame is taken";
        EXPECT_TRUE(log.empty()) << c.what << ": the page got a click";
    }
    EXPECT_TRUE(tester.errors().empty());
}

TEST_F(NavigatorTest, DialogsStackInOrderOfArrivalAndEachAnswersItsOwnPop) {
    Answer<std::string> first(showDialog<std::string>(navigator(), alert("A")));
    Answer<std::string> second(showDialog<std::string>(navigator(), alert("B")));
    tester.pump();
    // Index 0 is the home page, 1 is A and 2 is B, the latest push being the current route.
    ASSERT_EQ(navigator().routes().size(), 3u);
    EXPECT_TRUE(navigator().routes()[2]->isCurrent());

    // B lies exactly over A, so the place of A's action belongs to B's.
    tester.tap(find::text("Yes A"));
    EXPECT_EQ(second.result, "yes B");
    EXPECT_FALSE(first.done);
    EXPECT_FALSE(tester.exists(find::text("Title B")));
    EXPECT_TRUE(tester.exists(find::text("Title A")));

    // With B gone the same layout belongs to A, so its own action answers it, independently of
    // what B answered.
    tester.tap(find::text("No A"));
    EXPECT_EQ(first.result, "no A");
    EXPECT_FALSE(tester.exists(find::text("Title A")));
    EXPECT_TRUE(tester.errors().empty());
}

TEST_F(NavigatorTest, ARouteTakenFromBelowAnswersNothingAndLeavesTheTopOneAsItWas) {
    Answer<std::string> first(showDialog<std::string>(navigator(), alert("A")));
    Answer<std::string> second(showDialog<std::string>(navigator(), alert("B")));
    tester.pump();
    // Holding the shared pointer keeps the route object alive after its removal, so it can still
    // be asked whether it is active and be passed to removeRoute() again.
    const RoutePtr below = navigator().routes()[1];
    navigator().removeRoute(*below);
    tester.pump();
    EXPECT_TRUE(first.done);
    EXPECT_EQ(first.result, std::nullopt);
    EXPECT_FALSE(below->isActive());
    EXPECT_FALSE(second.done);
    EXPECT_FALSE(tester.exists(find::text("Title A")));

    // B still works after the route under it has gone, and its answer is its own.
    tester.tap(find::text("Yes B"));
    EXPECT_EQ(second.result, "yes B");
    ASSERT_EQ(navigator().routes().size(), 1u);
    tester.tap({5, 5});
    EXPECT_EQ(log, Log{"home"}) << "a barrier stayed";
    // Removing a route that has already left does nothing; in particular it must not take the home
    // page, now the last entry.
    navigator().removeRoute(*below);
    EXPECT_EQ(navigator().routes().size(), 1u) << "a route gone already takes nothing else";
    EXPECT_TRUE(tester.errors().empty());
}

TEST(Navigator, RoutesLeftOnTheStackAnswerNothingWhenTheNavigatorGoes) {
    WidgetTester tester({200, 200});
    const GlobalKeyPtr key = makeGlobalKey();
    tester.pumpWidget(make<Navigator>(make<Text>("Home"), key));
    Answer<int> answer(showDialog<int>(*key->currentStateAs<NavigatorState>(),
                                       [](BuildContext&) { return make<Text>("Dialog"); }));
    tester.pump();
    // Replacing the whole tree disposes of the navigator with the dialog still open. The future
    // must complete with an empty result, or whoever waits for it would wait for ever.
    tester.pumpWidget(make<Text>("No navigator"));
    EXPECT_TRUE(answer.done);
    EXPECT_EQ(answer.result, std::nullopt);
}

TEST(Navigator, OfAContextWithoutANavigatorIsAStateError) {
    WidgetTester tester({100, 100});
    std::string message;
    tester.pumpWidget(make<ContextProbe>([&](BuildContext& context) {
        // The lookup runs during the build, and the exception is caught there to read its message,
        // which names the type of the widget that asked.
        try {
            Navigator::of(context);
        } catch (const StateError& e) {
            message = e.what();
        }
    }));
    EXPECT_EQ(message, "No Navigator found above tk::ContextProbe.");
}

TEST(WidgetsApp, ProvidesItsLocaleTextStyleAndNavigatorToItsHome) {
    WidgetTester tester({200, 100});
    const GlobalKeyPtr navigatorKey = makeGlobalKey();
    std::optional<Locale> locale;
    NavigatorState* navigator = nullptr;
    TextStyle style;
    // Both probes write to the same variables when built, so after the second pumpWidget() the
    // values come from the new home's context.
    const auto probe = [&](const std::string& label) {
        return make<ContextProbe>(
            [&](BuildContext& context) {
                locale = Localizations::localeOf(context);
                navigator = &Navigator::of(context);
                style = DefaultTextStyle::of(context);
            },
            make<Text>(label));
    };
    tester.pumpWidget(make<WidgetsApp>(probe("first"), "", navigatorKey));
    ASSERT_TRUE(locale.has_value());
    EXPECT_EQ(locale->toString(), "en_US");
    EXPECT_EQ(navigator, navigatorKey->currentStateAs<NavigatorState>());
    EXPECT_EQ(style.color, colors::grey900);

    // A new shell with a new home keeps its navigator and shows the new home.
    tester.pumpWidget(make<WidgetsApp>(probe("second"), "Title", navigatorKey));
    EXPECT_TRUE(tester.exists(find::text("second")));
    EXPECT_FALSE(tester.exists(find::text("first")));
    // The same state object as the key finds, so the routes on the stack survive a change of the
    // shell's title or home.
    EXPECT_EQ(navigator, navigatorKey->currentStateAs<NavigatorState>());
}

TEST(WidgetsApp, NeedsASupportedLocale) {
    EXPECT_THROW(WidgetsApp(nullptr, "", nullptr, {}), ArgumentError);
    // A locale without a country prints no underscore, unlike "en_US" above.
    EXPECT_EQ((Locale{"de", ""}).toString(), "de");
}

TEST_F(NavigatorTest, ADialogIsAWhiteCardCentredOverADarkBarrier) {
    showDialog<std::string>(navigator(), alert("A"));
    tester.pump();
    // The card is located by the CustomPaint that draws it, and the later measurements are taken
    // from this rectangle.
    const Rect card = tester.rectOf(find::byType<CustomPaint>());
    const std::string path = testing::TempDir() + "dialog_scene.png";
    tester.writePng(path);

    const Rect title = tester.rectOf(find::text("Title A"));
    const Rect yes = tester.rectOf(find::text("Yes A"));
    const Rect no = tester.rectOf(find::text("No A"));
    EXPECT_LT(title.bottom, tester.rectOf(find::text("Content A")).top);
    EXPECT_LT(no.right, yes.left) << "actions in order";
    EXPECT_NEAR(card.right - yes.right, 24, 0.5) << "actions at the bottom right";
    EXPECT_NEAR(card.bottom - yes.bottom, 24, 0.5);

    // The lowest byte of a pixel is its blue channel. The home colour has 0xF9 there, so a
    // translucent dark barrier must give something between 0 and 0xF9, both excluded.
    const uint32_t barrier = tester.pixel(5, 5);
    EXPECT_LT(barrier & 0xFF, kHomeColor.blue()) << "the page is darkened";
    EXPECT_GT(barrier & 0xFF, 0u) << "but still shows through";
    const int middleY = int(card.center().dy);
    // Four pixels in from the left edge at half height is inside the card and far from its round
    // corners.
    EXPECT_EQ(tester.pixel(int(card.left) + 4, middleY), 0xFFFFFFFFu) << "the card is white";
    EXPECT_EQ(tester.pixel(int(card.left), int(card.top)), barrier) << "its corners are round";
    // The picture is deleted unless KEEP_PNG is set in the environment; set it to look at the
    // rendered scene after a run.
    if (std::getenv("KEEP_PNG") == nullptr) {
        std::remove(path.c_str());
    }
}

}  // namespace
}  // namespace tk
