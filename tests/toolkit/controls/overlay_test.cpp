/*
 * Builds overlays out of filled layers and small badges, then tells by pixels and logged taps
 * which entry is painted and which is hit. Entries are changed through the overlay state behind a
 * global key or through the entries themselves, and a pumped frame brings the change to the
 * window. The last test moves a child off stage and back and counts how often its state is
 * created, to show that hiding it does not discard it.
 */
#include "toolkit/controls/overlay.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/toolkit/controls/context_probe.h"
#include "toolkit/testing/widget_tester.h"
#include "toolkit/widgets/basic.h"
#include "toolkit/widgets/gesture_detector.h"
#include "toolkit/widgets/offstage.h"

namespace tk {
namespace {

using Log = std::vector<std::string>;

// Three opaque, distinct colours, so that a single pixel tells which layer is on top at that
// place.
constexpr Color kRed{0xFFE53935};
constexpr Color kGreen{0xFF43A047};
constexpr Color kBlue{0xFF1E88E5};

// A layer filled with color that logs its taps under name.
OverlayEntryPtr layer(Log& log, const std::string& name, std::function<Color()> color) {
    // The colour comes from a function that is called in each build, so a test can change a
    // variable and see it after the entry is rebuilt. The log is held by reference and must
    // outlive the entry.
    return std::make_shared<OverlayEntry>([&log, name, color](BuildContext&) {
        return std::make_shared<GestureDetector>(
            GestureHandlers{.onTap = [&log, name] { log.push_back(name); }},
            std::make_shared<DecoratedBox>(BoxDecoration{.color = color()}));
    });
}

// A small square at (10, 10) that logs its taps under name.
OverlayEntryPtr badge(Log& log, const std::string& name, Color color) {
    // Positioned keeps the badge from filling the overlay: it covers 10 to 30 both ways, so (15,
    // 15) hits it and (50, 50) misses it.
    return std::make_shared<OverlayEntry>([&log, name, color](BuildContext&) {
        return std::make_shared<Positioned>(
            PositionedEdges{.left = 10, .top = 10, .width = 20, .height = 20},
            std::make_shared<GestureDetector>(
                GestureHandlers{.onTap = [&log, name] { log.push_back(name); }},
                std::make_shared<DecoratedBox>(BoxDecoration{.color = color})));
    });
}

TEST(Overlay, PaintsItsLayersBottomUpAndHitsThemTopDown) {
    WidgetTester tester({100, 100});
    Log log;
    Color bottomColor = kRed;
    // Reads bottomColor by reference, which lets the test recolour the layer later.
    const OverlayEntryPtr bottom = layer(log, "bottom", [&] { return bottomColor; });
    const OverlayEntryPtr top = badge(log, "top", kBlue);
    const GlobalKeyPtr key = makeGlobalKey();
    tester.pumpWidget(std::make_shared<Overlay>(std::vector<OverlayEntryPtr>{bottom, top}, key));
    EXPECT_EQ(tester.pixel(15, 15), kBlue.value);
    EXPECT_EQ(tester.pixel(50, 50), kRed.value) << "the layer fills the overlay";
    tester.tap({15, 15});
    tester.tap({50, 50});
    EXPECT_EQ(log, (Log{"top", "bottom"}));

    // Inserted just above the bottom layer: over it, under the badge.
    auto& overlay = *key->currentStateAs<OverlayState>();
    // The second argument names the entry to insert above, which gives the order bottom, middle,
    // top.
    overlay.insert(layer(log, "middle", [] { return kGreen; }), bottom.get());
    tester.pump();
    EXPECT_EQ(tester.pixel(15, 15), kBlue.value);
    EXPECT_EQ(tester.pixel(50, 50), kGreen.value);

    top->remove();
    // Index 1 is the middle layer, as it was inserted right above the bottom one.
    overlay.entries()[1]->remove();
    bottomColor = kBlue;
    // The overlay cannot know that bottomColor has changed, so the entry has to be marked for a
    // rebuild.
    bottom->markNeedsBuild();
    tester.pump();
    EXPECT_EQ(overlay.entries(), std::vector<OverlayEntryPtr>{bottom});
    EXPECT_EQ(tester.pixel(15, 15), kBlue.value) << "the badge is gone, the bottom rebuilt";
    log.clear();
    // The bottom layer now has the same blue as the badge had, so it takes a tap to show which of
    // the two is there.
    tester.tap({15, 15});
    EXPECT_EQ(log, Log{"bottom"});
}

// Each refused call must leave the list of entries untouched, which the one check at the end
// covers for all of them.
TEST(Overlay, RefusesWhatItCannotDoAndKeepsItsEntries) {
    WidgetTester tester({100, 100});
    Log log;
    const OverlayEntryPtr inside = badge(log, "inside", kBlue);
    const OverlayEntryPtr outside = badge(log, "outside", kRed);
    const GlobalKeyPtr key = makeGlobalKey();
    tester.pumpWidget(std::make_shared<Overlay>(std::vector<OverlayEntryPtr>{inside}, key));
    auto& overlay = *key->currentStateAs<OverlayState>();

    EXPECT_THROW(overlay.insert(inside), StateError) << "already in the overlay";
    EXPECT_THROW(overlay.insert(badge(log, "new", kRed), outside.get()), ArgumentError)
        << "above an entry of no overlay";
    // The entry is in no overlay yet, so it is its being listed twice that is refused.
    EXPECT_THROW(overlay.insertAll({outside, outside}), ArgumentError) << "one entry twice";
    EXPECT_THROW(outside->remove(), StateError) << "removing an entry of no overlay";
    EXPECT_THROW(OverlayEntry(nullptr), ArgumentError);
    EXPECT_EQ(overlay.entries(), std::vector<OverlayEntryPtr>{inside});
}

TEST(Overlay, OfAContextWithoutAnOverlayIsAStateError) {
    WidgetTester tester({100, 100});
    std::string message;
    OverlayState* found = nullptr;
    const auto probe = std::make_shared<ContextProbe>([&](BuildContext& context) {
        try {
            found = &Overlay::of(context);
        } catch (const StateError& e) {
            message = e.what();
        }
    });
    // First the probe stands alone, with no overlay above it, and its builder catches the error.
    tester.pumpWidget(probe);
    EXPECT_EQ(message, "No Overlay found above tk::ContextProbe.");

    const GlobalKeyPtr key = makeGlobalKey();
    // The same probe is now built inside an entry, so the lookup finds the overlay that hosts it.
    tester.pumpWidget(std::make_shared<Overlay>(
        std::vector<OverlayEntryPtr>{
            std::make_shared<OverlayEntry>([&](BuildContext&) { return probe; })},
        key));
    EXPECT_EQ(found, key->currentStateAs<OverlayState>());
}

// Counts its own creations, to tell a kept state from a new one.
class Counter : public StatefulWidget {
public:
    // Holds a pointer to the test's counter, which has to outlive the widget and its state.
    explicit Counter(int* created) : created(created) {}
    std::unique_ptr<StateBase> createState() const override;
    int* const created;
};

class CounterState : public State<Counter> {
public:
    // Runs once for each state object and not for each build, so the counter tells how many states
    // there have been.
    void initState() override { ++*widget().created; }
    WidgetPtr build(BuildContext&) override {
        return std::make_shared<DecoratedBox>(BoxDecoration{.color = kGreen});
    }
};

// Defined down here because make_unique needs the complete CounterState.
std::unique_ptr<StateBase> Counter::createState() const {
    return std::make_unique<CounterState>();
}

TEST(Offstage, KeepsTheChildsStateAndLayoutButNotItsPaintOrHits) {
    WidgetTester tester({100, 100});
    int created = 0;
    Log log;
    // The key sits on the widget inside the Offstage, so the test can measure that child while it
    // is hidden.
    const KeyPtr childKey = makeValueKey(std::string("child"));
    // Both variants have the same widget types in the same places and differ in the flag alone,
    // which is what allows the child's state to be kept.
    const auto scene = [&](bool offstage) -> WidgetPtr {
        std::vector<WidgetPtr> layers = {
            std::make_shared<GestureDetector>(
                GestureHandlers{.onTap = [&] { log.push_back("below"); }},
                std::make_shared<DecoratedBox>(BoxDecoration{.color = kRed})),
            std::make_shared<Positioned>(
                PositionedEdges{.left = 0, .top = 0, .width = 60, .height = 60},
                std::make_shared<Offstage>(
                    offstage, std::make_shared<GestureDetector>(
                                  GestureHandlers{.onTap = [&] { log.push_back("child"); }},
                                  std::make_shared<Counter>(&created), std::nullopt, childKey)))};
        return std::make_shared<Stack>(std::move(layers), Alignment::topLeft, StackFit::expand);
    };
    struct Step {
        bool offstage;
        uint32_t pixel;
        const char* tapped;
    };
    // Shown, hidden and shown again: the point (30, 30) lies in the child's 60 x 60 square, so it
    // gives green and "child" when shown, and red and "below" when the hidden child lets paint and
    // taps through.
    for (const Step& step : {Step{false, kGreen.value, "child"}, Step{true, kRed.value, "below"},
                             Step{false, kGreen.value, "child"}}) {
        log.clear();
        tester.pumpWidget(scene(step.offstage));
        EXPECT_EQ(tester.pixel(30, 30), step.pixel) << "offstage " << step.offstage;
        EXPECT_EQ(tester.sizeOf(find::byKey(childKey)), (Size{60, 60})) << "laid out all along";
        tester.tap({30, 30});
        EXPECT_EQ(log, Log{step.tapped}) << "offstage " << step.offstage;
    }
    EXPECT_EQ(created, 1) << "the child's state lived through it all";
}

}  // namespace
}  // namespace tk
