/*
 * Drives simulated pointer events through a small scene and checks where a dragged panel lands and
 * how the drop zones look on the way. DropScene pumps a DropProbe, which shows three drag handles
 * above a view of panel A and a view of the group (C, D). A drag runs from a handle to a point in
 * the window; the result is read from the layout as text, the highlight from pixels, and the
 * switching of the zones from the DockingDrag model. A drop disposes the areas the probe shows, so
 * each drop gets a new scene.
 */
#include "dock/widgets/drop_widget.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dock/widgets/draggable_widget.h"
#include "tests/dock/layout/layout_fixture.h"
#include "toolkit/controls/overlay.h"
#include "toolkit/testing/widget_tester.h"
#include "toolkit/widgets/basic.h"
#include "toolkit/widgets/text.h"

namespace dock {
namespace {

using test::describe;

constexpr tk::Color kPlain = tk::colors::white;
// The red part 0x9E is below darkAt's limit of 0xA0, so a handle itself reads as dark; the points
// sampled for highlights all lie in the views, from y = 100 down.
constexpr tk::Color kHandle{0xFF9E9E9E};

tk::WidgetPtr filled(tk::Color color) {
    return std::make_shared<tk::DecoratedBox>(tk::BoxDecoration{.color = color});
}

tk::WidgetPtr at(tk::Rect rect, tk::WidgetPtr child) {
    return std::make_shared<tk::Positioned>(
        tk::PositionedEdges{
            .left = rect.left, .top = rect.top, .width = rect.width(), .height = rect.height()},
        std::move(child));
}

// How a view under test is given its space.
using Host = std::function<tk::WidgetPtr(tk::WidgetPtr view)>;

// Drag handles for the panels A, B and C above a view of panel A and a view of
// the group (C, D), both always wrapped in their drop zones. The tree is
// Row(A, B, Tabs(C, D)).
class DropProbe : public DraggableWidget {
public:
    static constexpr tk::Rect kHandleA = tk::Rect::fromLTWH(10, 10, 40, 20);
    static constexpr tk::Rect kHandleB = tk::Rect::fromLTWH(60, 10, 40, 20);
    static constexpr tk::Rect kHandleC = tk::Rect::fromLTWH(110, 10, 40, 20);
    // A corner without a size, because the host passed to the probe decides how big this view
    // becomes.
    static constexpr tk::Offset kItemView{0, 100};
    static constexpr tk::Rect kGroupView = tk::Rect::fromLTWH(300, 100, 200, 100);

    DropProbe(std::shared_ptr<DockingDrag> dragModel, std::shared_ptr<DockingLayout> layout,
              std::shared_ptr<DockingRow> firstTree, Host itemHost)
        : DraggableWidget(std::move(dragModel)),
          layout(std::move(layout)),
          firstTree(std::move(firstTree)),
          itemHost(std::move(itemHost)) {}

    tk::WidgetPtr build(tk::BuildContext&) const override {
        // The areas of the first tree: after a drop they are disposed, and
        // the probe goes on showing them.
        const auto& children = firstTree->children();
        // The casts are unchecked and rely on the first tree having two panels and then a group,
        // as DropScene builds it.
        auto a = std::static_pointer_cast<DockingItem>(children[0]);
        auto b = std::static_pointer_cast<DockingItem>(children[1]);
        auto group = std::static_pointer_cast<DockingTabs>(children[2]);
        // At most 200 x 100, as big as the host allows.
        auto content = std::make_shared<tk::ConstrainedBox>(tk::BoxConstraints(0, 200, 0, 100),
                                                            tk::SizedBox::expand(filled(kPlain)));
        // Only left and top are given, so the size is left to the host, which may be a fixed box
        // or a row without a width limit.
        auto itemView = std::make_shared<tk::Positioned>(
            tk::PositionedEdges{.left = kItemView.dx, .top = kItemView.dy},
            itemHost(DropWidget::item(layout, a, content)));
        return std::make_shared<tk::Stack>(std::vector<tk::WidgetPtr>{
            itemView,
            at(kGroupView, DropWidget::tabs(layout, group, filled(kPlain))),
            at(kHandleA, buildDraggable(a, filled(kHandle))),
            at(kHandleB, buildDraggable(b, filled(kHandle))),
            at(kHandleC, buildDraggable(group->children()[0], filled(kHandle))),
        });
    }

    const std::shared_ptr<DockingLayout> layout;
    const std::shared_ptr<DockingRow> firstTree;
    const Host itemHost;
};

Host sized(double width, double height) {
    return [=](tk::WidgetPtr view) { return std::make_shared<tk::SizedBox>(width, height, view); };
}

// One window with its layout and drag model. Members are initialised in the order of their
// declaration, so the four panels must stay above firstTree and firstTree above layout. The
// lambdas keep the scene's address, so a scene must stay where it was built.
struct DropScene {
    explicit DropScene(Host itemHost = sized(200, 100), std::optional<std::string> nameOfA = "A")
        : a(test::item(std::move(nameOfA))) {
        tester.pumpWidget(std::make_shared<tk::Overlay>(std::vector<tk::OverlayEntryPtr>{
            std::make_shared<tk::OverlayEntry>([this, itemHost](tk::BuildContext&) {
                return std::make_shared<DropProbe>(dragModel, layout, firstTree, itemHost);
            })}));
        // Added after the first pump, so the count holds only what the drag itself causes.
        dragModel->addListener([this] { ++dragNotifications; });
    }

    // Presses the handle and moves the pointer to `to` without releasing.
    void dragTo(tk::Rect handle, tk::Offset to) {
        // The pointer first shifts by 12 pixels, still inside the 40 wide handle, and only then
        // jumps to the target, so the drag does not begin as one single leap.
        tester.down(handle.center());
        tester.moveTo(handle.center() + tk::Offset{12, 0});
        tester.moveTo(to);
    }
    void dropAt(tk::Rect handle, tk::Offset to) {
        dragTo(handle, to);
        tester.up();
    }
    // The feedback hides what lies under the pointer: look just below it.
    bool darkBelowPointer(tk::Offset pointer) const { return darkAt(pointer + tk::Offset{0, 15}); }
    bool darkAt(tk::Offset point) const {
        // The pixel is laid out as alpha, red, green, blue. White (0xFF) and the feedback's grey
        // (0xE0) count as light; only red values below 0xA0 count as dark.
        const uint32_t red = (tester.pixel(int(point.dx), int(point.dy)) >> 16) & 0xFF;
        return red < 0xA0;
    }

    tk::WidgetTester tester{{600, 300}};
    std::shared_ptr<DockingItem> a;
    std::shared_ptr<DockingItem> b = test::item("B");
    std::shared_ptr<DockingItem> c = test::item("C");
    std::shared_ptr<DockingItem> d = test::item("D");
    std::shared_ptr<DockingRow> firstTree = test::row({a, b, test::tabs({c, d})});
    std::shared_ptr<DockingLayout> layout = std::make_shared<DockingLayout>(firstTree);
    std::shared_ptr<DockingDrag> dragModel = std::make_shared<DockingDrag>();
    int dragNotifications = 0;
};

struct ZoneCase {
    tk::Offset point;  // in the view of panel A
    std::string tree;  // after dropping C there
};

// Drops panel C at each point in a scene of its own, since a drop rebuilds the layout while the
// probe keeps showing the old areas.
void expectZones(const Host& host, const std::vector<ZoneCase>& cases) {
    for (const ZoneCase& zone : cases) {
        SCOPED_TRACE("drop at " + std::to_string(zone.point.dx) + ", " +
                     std::to_string(zone.point.dy));
        DropScene scene(host);
        scene.dropAt(DropProbe::kHandleC, DropProbe::kItemView + zone.point);
        EXPECT_EQ(describe(*scene.layout), zone.tree);
        EXPECT_TRUE(scene.tester.errors().empty());
    }
}

// The feedback's grey box.
const tk::Finder kFeedbackFinder("the feedback", [](const tk::Element& element) {
    const auto* box = dynamic_cast<const tk::DecoratedBox*>(&element.widget());
    return box != nullptr && box->decoration.color == tk::Color(0xFFE0E0E0);
});

// C leaves Tabs(C, D), so the group shrinks to D in all five trees. Beside A, the new Row(C, A)
// merges into the root row; above or below A, the column stays nested.
const std::string kLeft = "Row(C, A, B, D)";
const std::string kRight = "Row(A, C, B, D)";
const std::string kTop = "Row(Column(C, A), B, D)";
const std::string kBottom = "Row(Column(A, C), B, D)";
const std::string kCenter = "Row(Tabs(A, C), B, D)";

// Points half a pixel either side of a border pin it down: 30 percent of 200 is 60, so x = 59.5 is
// left and 60.5 is centre; 30 percent of 100 is 30 for the bands. At (5, 5) both left and top
// would fit, and top wins.
TEST(DropWidgetTest, SideZonesTakeThirtyPercentAndCoverTheCentre) {
    // 200 x 100: sides 60 wide, bands 30 high; the centre is the middle 80 x 40,
    // and the bands win in the corners.
    expectZones(sized(200, 100), {
                                     {{1, 50}, kLeft},
                                     {{59.5, 50}, kLeft},
                                     {{60.5, 50}, kCenter},
                                     {{139.5, 50}, kCenter},
                                     {{140.5, 50}, kRight},
                                     {{199, 50}, kRight},
                                     {{100, 1}, kTop},
                                     {{100, 29.5}, kTop},
                                     {{100, 30.5}, kCenter},
                                     {{100, 69.5}, kCenter},
                                     {{100, 70.5}, kBottom},
                                     {{100, 99}, kBottom},
                                     {{5, 5}, kTop},
                                     {{195, 95}, kBottom},
                                 });
}

// A pair of side zones needs at least 30 pixels left between them. At 75 wide the two sides take
// 45 and leave 30, so they stay; at 74 they would leave 29.6 and are dropped. Width and height are
// judged apart, so the 74 wide view still has its top zone.
TEST(DropWidgetTest, ViewsTooSmallOrUnboundedLoseTheirSideZones) {
    SCOPED_TRACE("74 wide: no left and right zones");
    expectZones(sized(74, 100), {{{2, 50}, kCenter}, {{72, 50}, kCenter}, {{37, 2}, kTop}});
    SCOPED_TRACE("75 wide: the middle keeps exactly 30");
    expectZones(sized(75, 100), {{{2, 50}, kLeft}, {{73, 50}, kRight}, {{37, 50}, kCenter}});
    SCOPED_TRACE("200 x 74: no top and bottom zones");
    expectZones(sized(200, 74), {{{100, 2}, kCenter}, {{100, 72}, kCenter}, {{2, 37}, kLeft}});
    SCOPED_TRACE("unbounded width, 100 high: no left and right zones");
    // The row sets no width limit for its child, so there is no width to take 30 percent of. The
    // content's own cap makes the view 200 wide, which is why x = 198 still hits it.
    const Host unboundedWidth = [](tk::WidgetPtr view) {
        return std::make_shared<tk::SizedBox>(
            300.0, 100.0,
            std::make_shared<tk::Row>(std::vector<tk::WidgetPtr>{view},
                                      tk::MainAxisAlignment::start, tk::CrossAxisAlignment::start));
    };
    expectZones(unboundedWidth, {{{2, 50}, kCenter}, {{198, 50}, kCenter}, {{100, 2}, kTop}});
}

TEST(DropWidgetTest, AZoneTakesAnyPanelButItsOwnAndNotATabIntoItsOwnGroup) {
    struct Case {
        const char* what;
        tk::Rect handle;
        tk::Offset point;
        bool taken;
        std::string tree;  // after the release
    };
    const tk::Offset itemCentre = DropProbe::kItemView + tk::Offset{100, 50};
    const tk::Offset itemLeft = DropProbe::kItemView + tk::Offset{10, 50};
    const tk::Offset groupCentre = DropProbe::kGroupView.center();
    // The group spans x = 300 to 500, so its right zone starts at 440; the centre plus 90 is 490,
    // well inside it.
    const tk::Offset groupRight = groupCentre + tk::Offset{90, 0};
    const std::string unchanged = "Row(A, B, Tabs(C, D))";
    // C beside its own group is a real move: the group dissolves to D, and Row(D, C) merges into
    // the root row.
    const std::vector<Case> cases = {
        {"A onto its own centre", DropProbe::kHandleA, itemCentre, false, unchanged},
        {"A onto its own left side", DropProbe::kHandleA, itemLeft, false, unchanged},
        {"B onto A", DropProbe::kHandleB, itemLeft, true, "Row(B, A, Tabs(C, D))"},
        {"C into its own group", DropProbe::kHandleC, groupCentre, false, unchanged},
        {"C beside its own group", DropProbe::kHandleC, groupRight, true, "Row(A, B, D, C)"},
        {"B into the group", DropProbe::kHandleB, groupCentre, true, "Row(A, Tabs(C, D, B))"},
    };
    for (const Case& drag : cases) {
        SCOPED_TRACE(drag.what);
        DropScene scene;
        scene.dragTo(drag.handle, drag.point);
        EXPECT_EQ(scene.darkBelowPointer(drag.point), drag.taken) << "highlight";
        scene.tester.up();
        EXPECT_EQ(describe(*scene.layout), drag.tree);
        EXPECT_FALSE(scene.darkAt(drag.point)) << "the highlight outlives the drag";
        EXPECT_TRUE(scene.tester.errors().empty());
    }
}

TEST(DropWidgetTest, OnlyTheZoneUnderThePointerDarkensWhileTheDragMovesOn) {
    DropScene scene;
    const tk::Offset view = DropProbe::kItemView;
    scene.dragTo(DropProbe::kHandleB, view + tk::Offset{10, 50});
    // The left zone is 60 wide, so 59 is just inside it and 61 already belongs to the centre.
    EXPECT_TRUE(scene.darkAt(view + tk::Offset{59, 50}));
    EXPECT_FALSE(scene.darkAt(view + tk::Offset{61, 50}));
    // The feedback starts 20 pixels left of the pointer, at 80, so the point at 10 is not covered
    // by it.
    scene.tester.moveTo(view + tk::Offset{100, 50});
    EXPECT_TRUE(scene.darkBelowPointer(view + tk::Offset{100, 50}));
    EXPECT_TRUE(scene.darkAt(view + tk::Offset{10, 50})) << "the centre zone spans the whole view";
    scene.tester.moveTo(DropProbe::kGroupView.center() + tk::Offset{0, 120});
    EXPECT_FALSE(scene.darkAt(view + tk::Offset{100, 50}));
    scene.tester.up();
    EXPECT_EQ(describe(*scene.layout), "Row(A, B, Tabs(C, D))");
}

// The drop zones are shown exactly while enable is true: it must fall back at
// the end of every drag, whether a zone took the panel or not.
TEST(DraggableWidgetTest, EveryDragSwitchesTheDropZonesOnAndOffAgain) {
    struct Case {
        const char* what;
        std::function<void(DropScene&)> end;
        std::string tree;
    };
    const std::vector<Case> cases = {
        {"dropped on a zone", [](DropScene& s) { s.tester.up(); }, "Row(B, A, Tabs(C, D))"},
        {"released outside every zone",
         [](DropScene& s) {
             s.tester.moveTo({580, 280});
             s.tester.up();
         },
         "Row(A, B, Tabs(C, D))"},
        {"released over a zone that refuses",
         [](DropScene& s) {
             s.tester.moveTo(DropProbe::kGroupView.center());
             s.tester.moveTo(DropProbe::kItemView + tk::Offset{100, 50});
             s.tester.cancel();
         },
         "Row(A, B, Tabs(C, D))"},
    };
    for (const Case& drag : cases) {
        SCOPED_TRACE(drag.what);
        DropScene scene;
        scene.tester.down(DropProbe::kHandleB.center());
        EXPECT_FALSE(scene.dragModel->enable()) << "a press alone starts no drag";
        scene.dragTo(DropProbe::kHandleB, DropProbe::kItemView + tk::Offset{10, 50});
        EXPECT_TRUE(scene.dragModel->enable());
        // The pointer has moved more than once by now, but the model notifies only when the drag
        // starts and, below, when it ends.
        EXPECT_EQ(scene.dragNotifications, 1);
        drag.end(scene);
        EXPECT_FALSE(scene.dragModel->enable());
        EXPECT_EQ(scene.dragNotifications, 2);
        EXPECT_EQ(describe(*scene.layout), drag.tree);
    }
}

TEST(DraggableWidgetTest, TheFeedbackIsOneLineThirtyToOneHundredFiftyWideHeldAtTwentyTwenty) {
    struct Case {
        std::optional<std::string> name;
        double width;
    };
    const std::vector<Case> cases = {
        {"A name far too long to fit into one hundred and fifty pixels", 150},
        {std::nullopt, 30},
        {"", 30},
    };
    for (const Case& feedback : cases) {
        SCOPED_TRACE(feedback.name.value_or("(none)"));
        DropScene scene(sized(200, 100), feedback.name);
        tk::WidgetTester& tester = scene.tester;
        const tk::Offset pointer{300, 240};
        scene.dragTo(DropProbe::kHandleA, pointer);
        const tk::Rect box = tester.rectOf(kFeedbackFinder);
        EXPECT_EQ(box.width(), feedback.width);
        // With the top edge 20 above the pointer and a height of label plus 8, the box ends less
        // than 15 below the pointer for a label under 27 high; darkBelowPointer depends on that.
        EXPECT_EQ(box.topLeft(), (pointer - tk::Offset{20, 20}));
        const tk::Rect label =
            tester.rectOf(tk::Finder("the feedback's label", [](const tk::Element& element) {
                const tk::Widget& widget = element.widget();
                if (typeid(widget) != typeid(tk::Text)) {
                    return false;
                }
                const tk::Widget& parent = element.parent()->widget();
                return typeid(parent) == typeid(tk::Padding);
            }));
        EXPECT_LE(label.right, box.right - 4) << "the name is cut inside the padding";
        EXPECT_EQ(label.top, box.top + 4);
        EXPECT_EQ(box.height(), label.height() + 8);
        EXPECT_EQ(tester.pixel(int(box.left), int(box.top)), 0xFF000000) << "black border";
        // Two pixels in, the border has ended and the grey fill shows.
        EXPECT_EQ(tester.pixel(int(box.left) + 2, int(box.top) + 2), 0xFFE0E0E0);
        tester.up();
        EXPECT_FALSE(tester.exists(kFeedbackFinder));
    }
}

}  // namespace
}  // namespace dock
