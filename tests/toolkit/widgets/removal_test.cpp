// Content that leaves the tree: its states are disposed in the build that
// removes it, its render boxes are freed after the frame is presented, and
// nothing that happens in between (a frame, input, a GlobalKey taking a part
// of it elsewhere, the window closing) reaches what is gone.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "toolkit/controls/progress_indicator.h"
#include "toolkit/rendering/deferred_teardown.h"
#include "toolkit/testing/widget_tester.h"
#include "toolkit/widgets/basic.h"
#include "toolkit/widgets/pointer_widgets.h"
#include "toolkit/widgets/text.h"

namespace tk {
namespace {

using Log = std::vector<std::string>;

constexpr Color kBackground{0xFF00FF00};
constexpr Color kPanel{0xFFFF0000};

// A red panel with a hover region, a pointer listener, a progress bar along
// its top and a label at its bottom. Its handlers reach the log through the state, so that a
// handler called after dispose reads freed memory.
class Panel : public StatefulWidget {
public:
    Panel(std::string name, Log& log, KeyPtr key = nullptr)
        : StatefulWidget(std::move(key)), name(std::move(name)), log(log) {}
    std::unique_ptr<StateBase> createState() const override;

    const std::string name;
    Log& log;
};

class PanelState : public State<Panel> {
public:
    void dispose() override { write("disposed"); }

    WidgetPtr build(BuildContext&) override {
        const auto record = [this](const PointerEvent& e) { write(toString(e.kind)); };
        return std::make_shared<Stack>(
            std::vector<WidgetPtr>{
                std::make_shared<MouseRegion>(
                    MouseRegionHandlers{
                        .onEnter = [this](const PointerEvent&) { write("entered"); },
                        .onExit = [this](const PointerEvent&) { write("left"); }},
                    std::make_shared<Listener>(
                        PointerHandlers{.onPointerDown = record,
                                        .onPointerMove = record,
                                        .onPointerUp = record},
                        std::make_shared<DecoratedBox>(BoxDecoration{.color = kPanel}),
                        HitTestBehavior::opaque)),
                std::make_shared<Positioned>(PositionedEdges{.left = 0, .top = 0, .right = 0},
                                             std::make_shared<LinearProgressIndicator>()),
                std::make_shared<Positioned>(PositionedEdges{.left = 4, .bottom = 4},
                                             std::make_shared<Text>(widget().name)),
            },
            Alignment::topLeft, StackFit::expand);
    }

private:
    void write(const std::string& what) { widget().log.push_back(widget().name + " " + what); }
};

std::unique_ptr<StateBase> Panel::createState() const {
    return std::make_unique<PanelState>();
}

WidgetPtr at(double left, WidgetPtr child, KeyPtr key = nullptr) {
    return std::make_shared<Positioned>(
        PositionedEdges{.left = left, .top = 0, .width = 100, .height = 100}, std::move(child),
        std::move(key));
}

// A green window that logs presses, with the panel over its top-left corner.
WidgetPtr window(Log& log, bool withPanel) {
    const auto record = [&log](const PointerEvent& e) {
        log.push_back("background " + toString(e.kind));
    };
    std::vector<WidgetPtr> children{std::make_shared<Listener>(
        PointerHandlers{.onPointerDown = record, .onPointerUp = record},
        std::make_shared<DecoratedBox>(BoxDecoration{.color = kBackground}),
        HitTestBehavior::opaque)};
    if (withPanel) {
        children.push_back(at(0, std::make_shared<Panel>("panel", log)));
    }
    return std::make_shared<Stack>(std::move(children), Alignment::topLeft, StackFit::expand);
}

PointerEvent mouse(PointerEventKind kind, Offset position) {
    return {.kind = kind,
            .pointer = WidgetTester::kMousePointer,
            .buttons = kind == PointerEventKind::down || kind == PointerEventKind::move ? 1 : 0,
            .position = position,
            .localPosition = position};
}

class RemovalTest : public ::testing::Test {
protected:
    // Removes the panel and draws the frame, leaving the loop's tasks (the
    // teardown among them) to run later.
    void removePanel() {
        binding.runApp(window(log, false));
        binding.drawFrame();
        ASSERT_TRUE(binding.buildOwner().teardown().pending());
    }

    Log log;
    WidgetTester tester{{200, 200}};
    WidgetsBinding& binding = tester.binding();
};

TEST_F(RemovalTest, DisposedInTheBuildThatRemovesItGoneFromTheFrameAndThenFreed) {
    tester.pumpWidget(window(log, true));
    ASSERT_EQ(tester.pixel(50, 50), kPanel.value);
    log.clear();

    binding.runApp(window(log, false));
    EXPECT_EQ(log, Log{"panel disposed"});
    binding.drawFrame();
    EXPECT_TRUE(binding.buildOwner().teardown().pending());
    EXPECT_EQ(tester.pixel(50, 50), kBackground.value) << "its boxes live, unseen";
    EXPECT_EQ(tester.pixel(50, 1), kBackground.value) << "nor its progress bar";

    const int frames = binding.paintedFrameCount();
    tester.pump(std::chrono::seconds(1));
    EXPECT_FALSE(binding.buildOwner().teardown().pending());
    EXPECT_EQ(binding.paintedFrameCount(), frames) << "the removed bar asks for no frame";
    EXPECT_EQ(log, Log{"panel disposed"});
    EXPECT_TRUE(tester.errors().empty());
}

TEST_F(RemovalTest, InputBeforeTheTeardownReachesOnlyWhatIsThereNow) {
    tester.pumpWidget(window(log, true));
    tester.hover({50, 50});
    tester.down({50, 50});  // the pointer's hit path holds the panel's boxes
    ASSERT_EQ(log, (Log{"panel entered", "panel PointerEventKind.down"}));
    log.clear();

    removePanel();
    for (const PointerEvent& event :
         {mouse(PointerEventKind::move, {60, 60}), mouse(PointerEventKind::up, {60, 60}),
          mouse(PointerEventKind::hover, {150, 150}), mouse(PointerEventKind::down, {50, 50}),
          mouse(PointerEventKind::up, {50, 50})}) {
        tester.window().injectPointer(event);
    }
    tester.pump();
    EXPECT_FALSE(binding.buildOwner().teardown().pending());
    EXPECT_EQ(log, (Log{"panel disposed", "background PointerEventKind.down",
                        "background PointerEventKind.up"}));
    EXPECT_TRUE(tester.errors().empty());
}

// The keyed panel leaves a column that is removed whole in the same frame:
// its boxes go to the new place, and the teardown of the old column must
// leave them there.
TEST_F(RemovalTest, AGlobalKeyTakesItsPanelOutOfASubtreeThatIsTornDown) {
    const GlobalKeyPtr key = makeGlobalKey();
    const auto column = [&](std::vector<WidgetPtr> children) {
        return std::make_shared<Column>(std::move(children));
    };
    const WidgetPtr keyed =
        std::make_shared<SizedBox>(100.0, 50.0, std::make_shared<Panel>("moved", log, key));
    tester.pumpWidget(std::make_shared<Stack>(std::vector<WidgetPtr>{
        at(0, column({keyed, std::make_shared<Panel>("left behind", log)}), makeValueKey(1)),
        at(100, column({}), makeValueKey(2))}));
    RenderBox* box = key->currentRenderBox();
    auto* state = key->currentStateAs<PanelState>();
    log.clear();

    binding.runApp(
        std::make_shared<Stack>(std::vector<WidgetPtr>{at(100, column({keyed}), makeValueKey(2))}));
    binding.drawFrame();
    ASSERT_TRUE(binding.buildOwner().teardown().pending());
    tester.pump();

    EXPECT_EQ(log, Log{"left behind disposed"});
    ASSERT_EQ(key->currentRenderBox(), box);
    EXPECT_EQ(key->currentStateAs<PanelState>(), state);
    EXPECT_TRUE(box->attached());
    EXPECT_EQ(box->localToGlobal(), (Offset{100, 0}));
    EXPECT_EQ(tester.pixel(150, 25), kPanel.value);
    EXPECT_EQ(tester.pixel(50, 25), 0xFFFFFFFF) << "the window's background where it was";

    tester.hover({150, 25});
    EXPECT_EQ(log, (Log{"left behind disposed", "moved entered"}));
    EXPECT_TRUE(tester.errors().empty());
}

TEST(Removal, TheWindowClosesWhileTheTeardownIsPending) {
    for (bool framed : {false, true}) {
        SCOPED_TRACE(framed ? "after the removing frame" : "before it");
        Log log;
        {
            WidgetTester tester({200, 200});
            tester.pumpWidget(window(log, true));
            tester.down({50, 50});
            tester.binding().runApp(window(log, false));
            if (framed) {
                tester.binding().drawFrame();
            }
            ASSERT_TRUE(tester.binding().buildOwner().teardown().pending());
        }
        EXPECT_EQ(log, (Log{"panel PointerEventKind.down", "panel entered", "panel disposed"}));
    }
}

}  // namespace
}  // namespace tk
