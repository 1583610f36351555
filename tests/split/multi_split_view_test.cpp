/*
 * Drives a split view through a simulated window and checks where its panes and dividers land,
 * what a drag does to them, and when weights flow back to the controller. The fixture puts the
 * view on a background box, sizes the window, and reads the render boxes back as spans along the
 * axis shown last. Two kinds of state matter: pixel sizes cached by the view and weights held by
 * the controller. A drag changes the sizes at once, while the weights follow on release. Tests
 * that need a view without cached sizes pass a different key, which gives it new state.
 */
#include "split/multi_split_view.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "split/divider_widget.h"
#include "toolkit/rendering/render_box.h"
#include "toolkit/testing/widget_tester.h"
#include "toolkit/widgets/basic.h"

namespace split {
namespace {

using tk::Axis;
using tk::Offset;
using tk::Rect;
using tk::WidgetPtr;

// A span along the view's axis: [start, end).
struct Span {
    double start;
    double end;
    bool operator==(const Span&) const = default;
};

// Lets a failed match print a span as 0..146. It has to live in the namespace of Span, since
// GoogleTest finds it by argument-dependent lookup.
std::ostream& operator<<(std::ostream& out, const Span& span) {
    return out << span.start << ".." << span.end;
}

// Pane i takes colour i, so a view built by the fixture can have at most four panes.
constexpr tk::Color kPaneColors[] = {tk::Color(0xFFE53935), tk::Color(0xFF43A047),
                                     tk::Color(0xFF1E88E5), tk::Color(0xFFFDD835)};
constexpr tk::Color kBackground{0xFF202020};

std::shared_ptr<MultiSplitViewController> controllerOf(const std::vector<double>& weights) {
    std::vector<Area> areas;
    for (double weight : weights) {
        areas.emplace_back(Area::Values{.weight = weight});
    }
    return std::make_shared<MultiSplitViewController>(std::move(areas));
}

// An area without a weight appears as -1, so a comparison with real weights fails visibly.
std::vector<double> weightsOf(const MultiSplitViewController& controller) {
    std::vector<double> weights;
    for (const Area& area : controller.areas()) {
        weights.push_back(area.weight().value_or(-1));
    }
    return weights;
}

// A split view of coloured panes over a dark background, in a window whose
// extent along the axis is `extent` and 60 pixels across. Counts the weight
// change reports.
class SplitViewTest : public testing::Test {
protected:
    // The framework matches the new view with the mounted one by type and key. With an equal key,
    // or none both times, the view's state lives on with its cached sizes; a different key starts
    // afresh.
    void show(Axis axis, double extent, int panes,
              std::shared_ptr<MultiSplitViewController> controller, tk::KeyPtr key = nullptr) {
        _axis = axis;
        tester.window().resize(axis == Axis::horizontal ? tk::Size{extent, 60}
                                                        : tk::Size{60, extent});
        tester.pumpWidget(std::make_shared<tk::DecoratedBox>(
            tk::BoxDecoration{.color = kBackground},
            view(axis, panes, std::move(controller), std::move(key))));
    }

    WidgetPtr view(Axis axis, int panes, std::shared_ptr<MultiSplitViewController> controller,
                   tk::KeyPtr key = nullptr) {
        std::vector<WidgetPtr> children;
        for (int i = 0; i < panes; ++i) {
            children.push_back(
                std::make_shared<tk::DecoratedBox>(tk::BoxDecoration{.color = kPaneColors[i]}));
        }
        return std::make_shared<MultiSplitView>(
            axis, std::move(children), std::move(controller),
            [this] {
                ++reports;
                if (onReport) {
                    onReport();
                }
            },
            std::move(key));
    }

    // The pane boxes, or the divider boxes, in order along the axis.
    template <typename W>
    std::vector<Span> spansOf() const {
        std::vector<Span> spans;
        for (tk::Element* element : tester.findAll(tk::find::byType<W>())) {
            const tk::RenderBox& box = *element->findRenderObject();
            const Rect rect = Rect::fromOffsetSize(box.localToGlobal(), box.size());
            spans.push_back(_axis == Axis::horizontal ? Span{rect.left, rect.right}
                                                      : Span{rect.top, rect.bottom});
        }
        return spans;
    }
    // The background is a decorated box too, found first.
    std::vector<Span> panes() const {
        // Holds only for trees pumped by show(). Without the background box the erase would drop a
        // real pane; the test that pumps a column of views counts dividers only.
        std::vector<Span> spans = spansOf<tk::DecoratedBox>();
        spans.erase(spans.begin());
        return spans;
    }
    std::vector<Span> dividers() const { return spansOf<DividerWidget>(); }

    std::vector<double> paneSizes() const {
        std::vector<double> sizes;
        for (const Span& span : panes()) {
            sizes.push_back(span.end - span.start);
        }
        return sizes;
    }

    Offset along(double position) const {
        // 30 is the middle of the 60 pixels that show() gives the window across the axis.
        return _axis == Axis::horizontal ? Offset{position, 30} : Offset{30, position};
    }

    tk::WidgetTester tester;
    int reports = 0;
    // Runs inside the view's report callback, so it sees the controller and the layout as they are
    // at that moment.
    std::function<void()> onReport;

private:
    Axis _axis = Axis::horizontal;
};

struct PlacementCase {
    std::string name;
    Axis axis;
    double extent;
    std::vector<double> weights;
    std::vector<Span> panes;
    std::vector<Span> dividers;
};

// Dividers are 10 wide. In 420 pixels two of them leave 400, which the weights split into 100, 100
// and 200. In 301 pixels one leaves 291, so each half is 145.5 and the inner edges fall on half
// pixels: the first pane's end is expected at 146, the divider from 145.5 to 155.5 as 145..156,
// and the second pane's start at 155 or 156 depending on the axis.
TEST_F(SplitViewTest, PlacesPanesAndDividersAlongTheAxis) {
    const std::vector<PlacementCase> cases = {
        {"horizontal halves of 301, all floored",
         Axis::horizontal,
         301,
         {0.5, 0.5},
         {{0, 146}, {155, 301}},
         {{145, 156}}},
        {"vertical halves of 301, the last pane rounded",
         Axis::vertical,
         301,
         {0.5, 0.5},
         {{0, 146}, {156, 301}},
         {{145, 156}}},
        {"three panes of 420",
         Axis::horizontal,
         420,
         {0.25, 0.25, 0.5},
         {{0, 100}, {110, 210}, {220, 420}},
         {{100, 110}, {210, 220}}},
        {"a single pane fills the view", Axis::vertical, 200, {1}, {{0, 200}}, {}},
    };
    for (const PlacementCase& c : cases) {
        SCOPED_TRACE(c.name);
        show(c.axis, c.extent, static_cast<int>(c.weights.size()), controllerOf(c.weights));
        EXPECT_THAT(panes(), testing::ElementsAreArray(c.panes));
        EXPECT_THAT(dividers(), testing::ElementsAreArray(c.dividers));
    }
    // Across the axis every box spans the whole view.
    show(Axis::horizontal, 301, 2, controllerOf({0.5, 0.5}));
    for (tk::Element* element : tester.findAll(tk::find::byType<DividerWidget>())) {
        EXPECT_EQ(element->findRenderObject()->size().height, 60);
    }
}

// A pane count that differs from the number of weights makes the view rewrite them, as a later
// test shows. Zero panes are the exception: both weights stay, no divider is built, and the centre
// pixel is the background.
TEST_F(SplitViewTest, WithoutChildrenShowsAnEmptyBoxAndLeavesTheControllerAlone) {
    const auto controller = controllerOf({0.2, 0.3});
    show(Axis::horizontal, 300, 0, controller);
    EXPECT_THAT(weightsOf(*controller), testing::ElementsAre(0.2, 0.3));
    EXPECT_TRUE(dividers().empty());
    EXPECT_EQ(tester.pixel(150, 30), kBackground.value);
}

// A pane with a state of its own, told apart by the object.
class StatefulPane : public tk::StatefulWidget {
public:
    using tk::StatefulWidget::StatefulWidget;
    std::unique_ptr<tk::StateBase> createState() const override;
};

class StatefulPaneState : public tk::State<StatefulPane> {
public:
    WidgetPtr build(tk::BuildContext&) override { return tk::SizedBox::expand(); }
};

std::unique_ptr<tk::StateBase> StatefulPane::createState() const {
    return std::make_unique<StatefulPaneState>();
}

// The box that places a pane is matched by the pane's key, but the key is the
// pane's alone: a global key may stand on one widget only.
TEST_F(SplitViewTest, APanesKeyStaysOnThePaneAndItsStateFollowsItAcrossPanes) {
    const tk::GlobalKeyPtr global = tk::makeGlobalKey();
    const tk::KeyPtr value = tk::makeValueKey(std::string("pane"));
    // Each call passes new widgets and a new controller without areas, while the two key objects
    // stay the same, so only the keys can tie the old states to the new widgets.
    const auto showPanes = [&](bool swapped) {
        std::vector<WidgetPtr> panes{std::make_shared<StatefulPane>(global),
                                     std::make_shared<StatefulPane>(value)};
        if (swapped) {
            std::swap(panes[0], panes[1]);
        }
        tester.pumpWidget(std::make_shared<MultiSplitView>(Axis::horizontal, std::move(panes),
                                                           controllerOf({}), nullptr));
    };
    showPanes(false);
    const tk::StateBase* globalState = global->currentState();
    const tk::StateBase* valueState = &tester.stateOf<StatefulPaneState>(tk::find::byKey(value));
    // With null here, the comparison after the swap could hold trivially.
    ASSERT_NE(globalState, nullptr);
    for (const tk::KeyPtr& key : {tk::KeyPtr(global), value}) {
        std::vector<std::string> keyed;
        for (tk::Element* element : tester.findAll(tk::find::byKey(key))) {
            keyed.push_back(tk::widgetTypeName(element->widget()));
        }
        // Exactly one match is required, so a wrapper that also carried the pane's key would show
        // up as a second entry.
        EXPECT_THAT(keyed, testing::ElementsAre("split::(anonymous namespace)::StatefulPane"))
            << key->toString();
    }

    showPanes(true);
    EXPECT_EQ(global->currentState(), globalState);
    EXPECT_EQ(&tester.stateOf<StatefulPaneState>(tk::find::byKey(value)), valueState);
    EXPECT_GT(global->currentRenderBox()->localToGlobal().dx, 200) << "now the second pane";
    // The message is streamed only when the check fails, and then the list has an entry for
    // front() to return.
    EXPECT_TRUE(tester.errors().empty()) << tester.errors().front().message;
}

TEST_F(SplitViewTest, DividersShowTheResizeCursorOfTheirAxis) {
    show(Axis::horizontal, 420, 3, controllerOf({0.25, 0.25, 0.5}));
    tester.hover({105, 30});
    EXPECT_EQ(tester.window().cursor(), tk::MouseCursor::resizeColumn);
    tester.hover({50, 30});
    EXPECT_EQ(tester.window().cursor(), tk::MouseCursor::basic);

    show(Axis::vertical, 420, 3, controllerOf({0.25, 0.25, 0.5}));
    tester.hover({30, 215});
    EXPECT_EQ(tester.window().cursor(), tk::MouseCursor::resizeRow);
}

struct DragStep {
    double position;  // along the axis
    std::vector<double> sizes;
};

// The first divider of the 420-pixel view lies at 100..110; the drag starts
// in its middle.
TEST_F(SplitViewTest, DraggingADividerMovesSpaceBetweenItsTwoPanesOnly) {
    // Each position counts from the press at 105 and from the sizes at the start of the drag, not
    // from the step before: 125 is +20, giving 120 and 80, although 99 and 101 were shown just
    // before. 400 is +295, but the second pane has only 100 to give, so the result stops at 200
    // and 0. The order of the steps matters for 105, which repeats the result of 104.
    const std::vector<DragStep> steps = {
        {105 - 150, {0, 200, 200}},  // stops at 0 instead of -50 and 250
        {104, {99, 101, 200}},
        {105, {99, 101, 200}},  // exactly at the start: the previous sizes stay
        {125, {120, 80, 200}},
        {400, {200, 0, 200}},
    };
    for (Axis axis : {Axis::horizontal, Axis::vertical}) {
        SCOPED_TRACE(axis == Axis::horizontal ? "horizontal" : "vertical");
        // A view of its own: a view handed a new controller keeps its sizes.
        show(axis, 420, 3, controllerOf({0.25, 0.25, 0.5}),
             tk::makeValueKey(static_cast<int>(axis)));
        tester.down(along(105));
        for (const DragStep& step : steps) {
            SCOPED_TRACE(step.position);
            tester.moveTo(along(step.position));
            EXPECT_THAT(paneSizes(), testing::ElementsAreArray(step.sizes));
        }
        tester.up();
    }
    EXPECT_TRUE(tester.errors().empty());
}

// A second pointer on a divider, beside the tester's mouse.
tk::PointerEvent touch(tk::PointerEventKind kind, Offset position) {
    // The pointer number sets this contact apart from the mouse, so both can be down at once. A
    // release carries no pressed button.
    return {.kind = kind,
            .pointer = 7,
            .device = tk::PointerDeviceKind::touch,
            .buttons = kind == tk::PointerEventKind::up ? 0 : tk::kPrimaryButton,
            .position = position,
            .localPosition = position};
}

// Panes and dividers alternate from one edge of the view to the other,
// without gaps or overlaps beyond the pixel the placement floors away.
void expectFilled(const std::vector<Span>& panes, const std::vector<Span>& dividers,
                  double extent) {
    // Asserted first because the loop reads the pane after each divider; on a mismatch only this
    // helper returns, not the calling test.
    ASSERT_EQ(dividers.size() + 1, panes.size());
    EXPECT_EQ(panes.front().start, 0);
    EXPECT_EQ(panes.back().end, extent);
    for (size_t i = 0; i < dividers.size(); ++i) {
        EXPECT_LE(panes[i].start, panes[i].end) << "pane " << i;
        // The tolerance covers halves such as 145.5, where the pane ends at 146 and the divider
        // starts at 145.
        EXPECT_NEAR(dividers[i].start, panes[i].end, 1) << "divider " << i;
        EXPECT_NEAR(dividers[i].end, panes[i + 1].start, 1) << "divider " << i;
    }
}

// A drag goes on from the sizes it started with; when those are replaced
// under it (another pointer drags the next divider, the panes change, the
// view is resized), it ends and the panes keep filling the view.
TEST_F(SplitViewTest, ADragWhoseSizesAreReplacedEndsAndThePanesStillFillTheView) {
    struct Case {
        std::string name;
        std::function<void()> meanwhile;
        double extent;
    };
    // Shows a view under the same key as the dragged one, so the state in the middle of its drag
    // receives the new panes or extent instead of being discarded.
    const auto replacedBy = [this](int panes, double extent) {
        return [this, panes, extent] {
            show(Axis::horizontal, extent, panes, controllerOf({0.25, 0.25, 0.5}),
                 tk::makeValueKey(1));
        };
    };
    const std::vector<Case> cases = {
        {"a second pointer drags the next divider",
         [this] {
             // In this first case the mouse has already dragged the second divider from 215 to
             // 160, leaving 100, 45 and 255. The first divider still lies at 100..110, so the
             // touch lands on it and changes the first two sizes under the mouse's drag.
             tester.sendPointer(touch(tk::PointerEventKind::down, {105, 30}));
             tester.sendPointer(touch(tk::PointerEventKind::move, {150, 30}));
             tester.sendPointer(touch(tk::PointerEventKind::move, {130, 30}));
         },
         420},
        {"the panes are rebuilt fewer", replacedBy(2, 420), 420},
        {"the view is resized", replacedBy(3, 300), 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        show(Axis::horizontal, 420, 3, controllerOf({0.25, 0.25, 0.5}), tk::makeValueKey(1));
        tester.down({215, 30});
        tester.moveTo({160, 30});
        c.meanwhile();
        // The mouse button is still down. Going on from the old sizes here could put them over the
        // new ones, and the spans would no longer fit the extent or the pane count.
        tester.moveTo({380, 30});
        expectFilled(panes(), dividers(), c.extent);
        tester.up();
        // Sent in each case, also where no touch was pressed; a release without its press has to
        // pass without an error.
        tester.sendPointer(touch(tk::PointerEventKind::up, {130, 30}));
        expectFilled(panes(), dividers(), c.extent);
        EXPECT_TRUE(tester.errors().empty());
    }
}

// Three drags with nothing to move: one runs across the axis, one lies between two panes of size
// 0, and one happens in a view without room for panes.
TEST_F(SplitViewTest, DragsAcrossTheAxisOrBetweenEmptyPanesChangeNothing) {
    show(Axis::horizontal, 420, 3, controllerOf({0.25, 0.25, 0.5}));
    tester.drag({105, 30}, {0, 25});
    EXPECT_THAT(panes(), testing::ElementsAre(Span{0, 100}, Span{110, 210}, Span{220, 420}));

    const auto controller = controllerOf({0, 0, 1});
    // The weights give 0, 0 and 400, so the first divider lies at 0..10 and the drag starts in its
    // middle. The new key matters: the old state would keep its cached 100, 100 and 200.
    show(Axis::horizontal, 420, 3, controller, tk::makeValueKey(2));
    tester.drag({5, 30}, {60, 0});
    EXPECT_THAT(paneSizes(), testing::ElementsAre(0, 0, 400));
    EXPECT_THAT(weightsOf(*controller), testing::ElementsAre(0, 0, 1));
    EXPECT_EQ(reports, 0);

    // No room for the panes at all: their sizes give no weights.
    const auto squeezed = controllerOf({0.5, 0.5});
    // The only divider uses up all 10 pixels and both panes are 0 wide. Taking each size as a
    // share of their sum would divide 0 by 0, so the old weights stay.
    show(Axis::horizontal, 10, 2, squeezed, tk::makeValueKey(3));
    tester.drag({5, 30}, {20, 0});
    EXPECT_THAT(weightsOf(*squeezed), testing::ElementsAre(0.5, 0.5));
    EXPECT_TRUE(tester.errors().empty());
}

// Dragging to 105 - 150 empties the first pane into the second, giving 0, 200 and 200. The release
// turns these into shares of 400: 0, 0.5 and 0.5. The hook copies what it finds during the report,
// because a look after the release could not show that the layout came first.
TEST_F(SplitViewTest, ReleasingWritesTheWeightsBackAndReportsOnceAfterTheLayout) {
    const auto controller = controllerOf({0.25, 0.25, 0.5});
    // What the application sees when it is told: the weights and the panes
    // already laid out with them.
    std::vector<double> seenWeights;
    std::vector<double> seenSizes;
    onReport = [&] {
        seenWeights = weightsOf(*controller);
        seenSizes = paneSizes();
    };
    show(Axis::horizontal, 420, 3, controller);
    EXPECT_EQ(reports, 0) << "the first layout pass only records the weights";

    tester.down({105, 30});
    tester.moveTo({105 - 150, 30});
    EXPECT_THAT(weightsOf(*controller), testing::ElementsAre(0.25, 0.25, 0.5))
        << "a drag step leaves the weights alone";
    tester.up();
    EXPECT_THAT(weightsOf(*controller), testing::ElementsAre(0, 0.5, 0.5));
    EXPECT_EQ(reports, 1);
    EXPECT_THAT(seenWeights, testing::ElementsAre(0, 0.5, 0.5));
    EXPECT_THAT(seenSizes, testing::ElementsAre(0, 200, 200));

    // Layout passes with the same weights stay quiet.
    tester.window().resize({500, 60});
    // 500 pixels less two dividers leave 480, so a weight of 0.5 gives 240. The sizes are worked
    // out anew, but the weights do not change, hence no second report.
    tester.pump();
    EXPECT_EQ(reports, 1);
    EXPECT_THAT(paneSizes(), testing::ElementsAre(0, 240, 240));
}

// The view edits the weights of the same controller in place. Three panes on two weights end at a
// third each, one pane on three ends at 1, and each change is reported once.
TEST_F(SplitViewTest, APaneCountChangeFixesTheWeightsAndReportsThem) {
    const auto controller = controllerOf({0.5, 0.5});
    show(Axis::horizontal, 420, 2, controller);
    show(Axis::horizontal, 420, 2, controller);
    EXPECT_EQ(reports, 0) << "a new configuration with the same weights is not a change";

    show(Axis::horizontal, 420, 3, controller);
    // The doubles are matched exactly; the first two thirds come out one floating-point step above
    // the last.
    EXPECT_THAT(weightsOf(*controller),
                testing::ElementsAre(0.33333333333333337, 0.33333333333333337, 0.3333333333333333));
    EXPECT_EQ(reports, 1);

    show(Axis::horizontal, 420, 1, controller);
    EXPECT_THAT(weightsOf(*controller), testing::ElementsAre(1));
    EXPECT_THAT(panes(), testing::ElementsAre(Span{0, 420}));
    EXPECT_EQ(reports, 2);
}

// Cached sizes outlive a change of controller while the pane count and the extent stay: 420 less
// 10 halves to 205, and that remains although the new weights are 0.25 and 0.75. The report still
// comes, since it goes by weights and not by pixels.
TEST_F(SplitViewTest, ANewControllerWithTheSamePaneCountKeepsTheCachedSizes) {
    const auto original = controllerOf({0.5, 0.5});
    show(Axis::horizontal, 420, 2, original);
    const auto replacement = controllerOf({0.25, 0.75});
    show(Axis::horizontal, 420, 2, replacement);
    EXPECT_THAT(panes(), testing::ElementsAre(Span{0, 205}, Span{215, 420}));
    EXPECT_EQ(reports, 1) << "the new controller's weights differ from the old ones";
    EXPECT_FALSE(original->hasListeners());

    // A notification of the controller drops the cache, and its weights show.
    replacement->notifyListeners();
    tester.pump();
    // 0.25 of 410 is 102.5, so the first pane ends at 103 and the second starts at 112, the floor
    // of 112.5.
    EXPECT_THAT(panes(), testing::ElementsAre(Span{0, 103}, Span{112, 420}));

    // So does a new extent.
    show(Axis::horizontal, 420, 2, original);
    tester.window().resize({830, 60});
    tester.pump();
    EXPECT_THAT(panes(), testing::ElementsAre(Span{0, 410}, Span{420, 830}));
}

// Both views ask for the same controller in one pump. The second is refused with a recorded error,
// not an exception out of pumpWidget, and shows no divider.
TEST_F(SplitViewTest, AControllerServesOneViewAtATime) {
    const auto shared = controllerOf({0.5, 0.5});
    tester.window().resize({400, 200});
    tester.pumpWidget(std::make_shared<tk::Column>(std::vector<WidgetPtr>{
        std::make_shared<tk::Expanded>(view(Axis::horizontal, 2, shared)),
        std::make_shared<tk::Expanded>(view(Axis::horizontal, 2, shared)),
    }));
    const auto errors = tester.takeErrors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].message,
              "It is not allowed to share MultiSplitViewController between MultiSplitView "
              "instances.");
    EXPECT_EQ(dividers().size(), 1u) << "only the first view shows the controller";

    // Once that view has left, another one may take the controller.
    show(Axis::horizontal, 400, 2, shared, tk::makeValueKey(1));
    // The different key keeps this view from inheriting the previous state, so the controller
    // really passes from one state to another.
    show(Axis::horizontal, 400, 2, shared, tk::makeValueKey(2));
    EXPECT_TRUE(tester.errors().empty());
    EXPECT_EQ(dividers().size(), 1u);
}

// An empty child list is allowed, so the first call fails for its controller alone; the second has
// a controller and fails for its null child.
TEST_F(SplitViewTest, RejectsAMissingControllerOrChild) {
    EXPECT_THROW(MultiSplitView(Axis::horizontal, {}, nullptr, nullptr), tk::ArgumentError);
    EXPECT_THROW(MultiSplitView(Axis::horizontal, {nullptr}, controllerOf({}), nullptr),
                 tk::ArgumentError);
}

// SPLIT_VIEW_PNG names a file to write the picture to, for a look at it.
TEST_F(SplitViewTest, DrawsThreeColouredPanesWithTheBackgroundBetweenThem) {
    show(Axis::horizontal, 420, 3, controllerOf({0.25, 0.25, 0.5}));
    for (const auto& [x, color] : std::vector<std::pair<int, tk::Color>>{{50, kPaneColors[0]},
                                                                         {105, kBackground},
                                                                         {150, kPaneColors[1]},
                                                                         {215, kBackground},
                                                                         {400, kPaneColors[2]}}) {
        EXPECT_EQ(tester.pixel(x, 30), color.value) << "at x " << x;
    }
    if (const char* path = std::getenv("SPLIT_VIEW_PNG")) {
        tester.writePng(path);
    }
}

}  // namespace
}  // namespace split
