/*
 * Drives render boxes directly, without widgets, to pin down when layout runs again, how children
 * join and leave a parent, the order of hit testing and painting, and what a PipelineOwner
 * repaints or records as changed. TestBox counts its layouts and RecordingCanvas logs fills, so
 * expectations compare counter differences or logged rectangles. Tree supplies a three-level chain
 * attached to an owner and laid out by it. The hit-test and paint tests build unattached boxes
 * instead and must call layout first, since both steps use the sizes it sets.
 */
#include "toolkit/rendering/render_box.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "tests/toolkit/rendering/flagged_constraints.h"
#include "toolkit/core/error_report.h"
#include "toolkit/core/errors.h"
#include "toolkit/painting/canvas.h"
#include "toolkit/rendering/hit_test.h"
#include "toolkit/rendering/pipeline_owner.h"

namespace tk {
namespace {

using test::FlaggedConstraints;

// A leaf that wants a fixed size and counts its layouts; it paints itself
// as a rectangle of its colour and takes hits when solid.
class TestBox : public RenderBox {
public:
    explicit TestBox(Size preferred = {10, 10}, Color color = colors::black, bool solid = true)
        : preferred(preferred), color(color), solid(solid) {}

    void paint(Canvas& canvas, Offset offset) override {
        canvas.fillRect(Rect::fromOffsetSize(offset, size()), color);
        paintChildren(canvas, offset);
    }

    Size preferred;
    Color color;
    bool solid;
    int layouts = 0;

protected:
    // The size comes from preferred alone, so children never change it. usesChildSize is only what
    // the box tells its children, which lets a test vary that claim without altering the result.
    void performLayout() override {
        ++layouts;
        for (const RenderBoxPtr& child : children()) {
            // Without childConstraints a child gets this box's own limits with the minimums
            // dropped: a root under loose 100 by 100 hands on loose 100 by 100.
            child->layout(childConstraints.value_or(constraints().loosen()), usesChildSize);
            if (againTightly) {
                child->layout(BoxConstraints::tight(child->size()), usesChildSize);
            }
        }
        setSize(constraints().constrain(preferred));
    }
    // A box that is not solid can still join a hit path, but only through a child that was hit.
    bool hitTestSelf(Offset) override { return solid; }

public:
    bool usesChildSize = true;
    std::optional<BoxConstraints> childConstraints;
    // Lays every child out once more, tightly at the size it took.
    bool againTightly = false;
};

// Logs the rectangles it is asked to fill.
class RecordingCanvas : public Canvas {
public:
    // Holds the open saves, not the number of calls, so it is back at 0 once each save has its
    // restore.
    void save() override { ++saves; }
    void restore() override { --saves; }
    int saveCount() const override { return saves; }
    // Translations are dropped, so a logged rectangle shows only the offsets handed down through
    // paint.
    void translate(Offset) override {}
    void clipRect(const Rect&) override {}
    void clipRRect(const Rect&, double) override {}
    void fillRect(const Rect& rect, Color color) override { fills.push_back({rect, color}); }
    void fillPath(const Path&, Color) override {}
    void strokePath(const Path&, Color, double) override {}
    void drawText(const TextLayout&, Offset) override {}
    void drawImage(const Image&, const Rect&) override {}
    void blurRect(const Rect&, double) override {}

    std::vector<std::pair<Rect, Color>> fills;
    int saves = 0;
};

struct Tree {
    PipelineOwner owner;
    std::shared_ptr<TestBox> root = std::make_shared<TestBox>(Size{100, 100});
    std::shared_ptr<TestBox> child = std::make_shared<TestBox>(Size{40, 40});
    std::shared_ptr<TestBox> leaf = std::make_shared<TestBox>(Size{10, 10});

    // The chain is complete before the owner gets it, and the constraints are set before the
    // flush. Tests therefore start from a laid-out tree and measure later layouts as differences.
    Tree() {
        child->addChild(leaf);
        root->addChild(child);
        owner.setRoot(root);
        owner.setRootConstraints(BoxConstraints::loose({100, 100}));
        owner.flushLayout();
    }
};

TEST(RenderBoxLayout, EqualConstraintsAndACleanSubtreeSkipTheWork) {
    Tree tree;
    // Fixes what the child passes to the leaf, whatever the child itself receives. Without it the
    // 90 by 100 layout below would reach the leaf as new constraints and lay it out too.
    tree.child->childConstraints = BoxConstraints::loose({20, 20});
    tree.child->markNeedsLayout();
    tree.owner.flushLayout();
    const int root = tree.root->layouts;
    const int child = tree.child->layouts;
    const int leaf = tree.leaf->layouts;

    // The root loosens its own loose 100 by 100, so these are the very constraints the child had
    // in the last flush.
    tree.child->layout(BoxConstraints::loose({100, 100}), true);
    EXPECT_EQ(tree.child->layouts - child, 0) << "equal constraints, nothing dirty";

    tree.child->layout(BoxConstraints::loose({90, 100}), true);
    EXPECT_EQ(tree.child->layouts - child, 1) << "other constraints";
    EXPECT_EQ(tree.leaf->layouts - leaf, 0) << "the leaf's own constraints did not change";

    // The mark has to travel up two levels, as each parent uses its child's size. The child's 2 is
    // the 90 by 100 layout plus this one, the root's 1 is this flush alone.
    tree.leaf->markNeedsLayout();
    tree.owner.flushLayout();
    EXPECT_EQ(tree.leaf->layouts - leaf, 1);
    EXPECT_EQ(tree.child->layouts - child, 2) << "the child uses the leaf's size";
    EXPECT_EQ(tree.root->layouts - root, 1) << "the root uses the child's size";
}

TEST(RenderBoxLayout, ASubclassFlagInTheConstraintsCountsAsAChange) {
    TestBox box;
    const BoxConstraints limits = BoxConstraints::loose({50, 50});
    // The limits stay at 0 to 50 throughout, so only the flag, and at the end the type, can cause
    // another layout. The second call repeats the first and adds none.
    box.layout(FlaggedConstraints(limits, false));
    box.layout(FlaggedConstraints(limits, false));
    EXPECT_EQ(box.layouts, 1);
    box.layout(FlaggedConstraints(limits, true));
    EXPECT_EQ(box.layouts, 2);
    box.layout(limits);
    EXPECT_EQ(box.layouts, 3) << "plain constraints differ from flagged ones with the same limits";
}

TEST(RenderBoxLayout, AChildWhoseSizeTheParentIgnoresIsLaidOutAlone) {
    struct Case {
        const char* name;
        bool parentUsesSize;
        BoxConstraints childConstraints;
        // Counts the setup layout as the first: 1 means the root was left alone after the child
        // changed, 2 that it ran once more.
        int parentLayouts;
        bool againTightly = false;
    };
    const Case cases[] = {
        {"size used, loose", true, BoxConstraints::loose({100, 100}), 2},
        {"size ignored", false, BoxConstraints::loose({100, 100}), 1},
        {"tight constraints", true, BoxConstraints::tight({40, 40}), 1},
        // The tight size came from the child, whose new size the parent
        // must hear of.
        {"loose, then tight at the size it gave", true, BoxConstraints::loose({100, 100}), 2,
         true},
    };
    for (const Case& c : cases) {
        Tree tree;
        // The root's settings take effect only when it lays out its child, so the flush must come
        // before the count is taken.
        tree.root->usesChildSize = c.parentUsesSize;
        tree.root->childConstraints = c.childConstraints;
        tree.root->againTightly = c.againTightly;
        tree.root->markNeedsLayout();
        tree.owner.flushLayout();
        const int rootLayouts = tree.root->layouts;
        // Loose constraints let the child shrink from 40 to 30. Tight ones of 40 by 40 hold it at
        // 40, so the root has nothing new to learn.
        tree.child->preferred = {30, 30};
        tree.child->markNeedsLayout();
        tree.owner.flushLayout();
        EXPECT_EQ(tree.root->layouts - rootLayouts + 1, c.parentLayouts) << c.name;
        // Even where the root did not run, the child itself was laid out by the flush.
        EXPECT_FALSE(tree.child->needsLayout()) << c.name;
    }
}

TEST(RenderBoxLayout, ChildrenAreAdoptedDroppedAndReorderedAsAWhole) {
    Tree tree;
    auto other = std::make_shared<TestBox>();
    // The list replaces the old one whole: the child stays, now second, and the new box is adopted
    // from outside the tree.
    tree.root->setChildren({other, tree.child});
    EXPECT_EQ(other->parent(), tree.root.get());
    EXPECT_EQ(other->depth(), 1);
    EXPECT_TRUE(other->attached());
    EXPECT_TRUE(tree.root->needsLayout());
    tree.owner.flushLayout();

    tree.root->setChildren({other, tree.child});
    EXPECT_FALSE(tree.root->needsLayout()) << "the same list changes nothing";

    // Leaving the child out drops it. The Tree still owns it and the leaf, so both can be asked
    // about their state afterwards.
    tree.root->setChildren({other});
    EXPECT_EQ(tree.child->parent(), nullptr);
    EXPECT_FALSE(tree.child->attached());
    EXPECT_FALSE(tree.leaf->attached()) << "a dropped child takes its subtree along";
}

TEST(RenderBoxHitTest, ChildrenAreTestedInReversePaintOrderUntilOneIsHit) {
    auto root = std::make_shared<TestBox>(Size{100, 100}, colors::white, false);
    auto bottom = std::make_shared<TestBox>(Size{50, 50});
    auto top = std::make_shared<TestBox>(Size{30, 30});
    auto hollow = std::make_shared<TestBox>(Size{80, 80}, colors::white, false);
    root->setChildren({bottom, top, hollow});
    root->layout(BoxConstraints::loose({100, 100}));
    // TestBox never places its children, so offsets are set by hand once layout is done; the
    // others stay at the origin.
    top->parentData().offset = {20, 20};

    // Gives the boxes hit, the innermost first and the root last.
    const auto path = [&](Offset position) {
        HitTestResult result(position);
        root->hitTest(result, position);
        std::vector<RenderBox*> boxes;
        for (const HitTestEntry& entry : result.path()) {
            boxes.push_back(entry.target.get());
        }
        return boxes;
    };
    // The point lies in all three children. The hollow box is last in the list and so asked first,
    // but it refuses; top then takes the hit, which keeps bottom from being asked. The root joins
    // through its child although it is not solid.
    EXPECT_EQ(path({25, 25}), (std::vector<RenderBox*>{top.get(), root.get()}));
    EXPECT_EQ(path({5, 5}), (std::vector<RenderBox*>{bottom.get(), root.get()}));
    EXPECT_TRUE(path({70, 70}).empty()) << "only a hollow box lies there";

    HitTestResult result({25, 25});
    root->hitTest(result, {25, 25});
    // The origin is top's corner in the root's coordinates, not the point that was pressed.
    EXPECT_EQ(result.path().front().origin, (Offset{20, 20}));
}

TEST(RenderBoxPaint, ChildrenArePaintedInOrderAtTheirOffsets) {
    auto root = std::make_shared<TestBox>(Size{100, 100}, Color(0xFF000001));
    auto first = std::make_shared<TestBox>(Size{10, 10}, Color(0xFF000002));
    auto second = std::make_shared<TestBox>(Size{10, 10}, Color(0xFF000003));
    root->setChildren({first, second});
    root->layout(BoxConstraints::loose({100, 100}));
    first->parentData().offset = {5, 0};
    second->parentData().offset = {0, 7};

    RecordingCanvas canvas;
    // Offsets add up from the one passed here: the first child lands at 1 + 5, 1 + 0 and the
    // second at 1 + 0, 1 + 7.
    root->paint(canvas, {1, 1});
    ASSERT_EQ(canvas.fills.size(), 3u);
    EXPECT_EQ(canvas.fills[0].first, Rect::fromLTWH(1, 1, 100, 100));
    EXPECT_EQ(canvas.fills[1].first, Rect::fromLTWH(6, 1, 10, 10));
    EXPECT_EQ(canvas.fills[2].first, Rect::fromLTWH(1, 8, 10, 10));
    // The paint offset plays no part here: the point 1, 1 plus the box's offset 0, 7 gives 1, 8,
    // which only happens to equal the corner painted above.
    EXPECT_EQ(second->localToGlobal({1, 1}), (Offset{1, 8}));
}

TEST(PipelineOwner, PaintsOnlyWhenSomethingAskedForIt) {
    Tree tree;
    tree.owner.flushLayout();
    std::vector<uint32_t> pixels(100 * 100);
    const PixelTarget target{pixels.data(), 100, 100, 100};
    EXPECT_EQ(tree.owner.flushPaint(target, 1), (std::vector<PixelRect>{{0, 0, 100, 100}}))
        << "the first frame paints everything";
    // Painting uses up the request, so a second flush with no new mark returns no rectangles.
    EXPECT_TRUE(tree.owner.flushPaint(target, 1).empty());
    tree.leaf->markNeedsPaint();
    EXPECT_FALSE(tree.owner.flushPaint(target, 1).empty());
}

// Thousands of scattered changes between two frames are kept as fewer,
// coarser places; a press must still find every place that changed, and one
// outside all of them still counts.
TEST(PipelineOwner, ManyChangesStillCoverEveryPlaceThatChanged) {
    PipelineOwner owner;
    // Lays out 100 columns by 10 rows, 10 apart and 5 wide. Change 234 sits at 340, 20 and is
    // probed below at 342, 22.
    for (int i = 0; i < 1000; ++i) {
        owner.recordChange(Rect::fromLTWH(10 * (i % 100), 10 * (i / 100), 5, 5));
    }
    for (int i = 0; i < 1000; ++i) {
        const Offset inside{10.0 * (i % 100) + 2, 10.0 * (i / 100) + 2};
        ASSERT_TRUE(owner.changedSinceShown(inside)) << "change " << i;
    }
    // The grid ends at 995, 95, so this point is far from every change even when neighbours are
    // merged.
    EXPECT_FALSE(owner.changedSinceShown({2000, 2000}));
    owner.forgetChanges();
    EXPECT_FALSE(owner.changedSinceShown({2, 2}));
}

TEST(RenderBox, AChildThatFailsToPaintIsReportedAndShownAsAnErrorBox) {
    // Throws only after it has painted, with a save and a clip still open, so the caller has both
    // a half-done paint and a canvas state to clean up.
    struct Failing : TestBox {
        using TestBox::TestBox;
        void paint(Canvas& canvas, Offset offset) override {
            canvas.save();
            canvas.clipRect({0, 0, 1, 1});
            TestBox::paint(canvas, offset);
            throw StateError("broken painter");
        }
    };
    std::vector<std::string> reports;
    const ErrorHandler previous =
        setErrorHandler([&](const ErrorReport& report) { reports.push_back(report.message); });
    auto root = std::make_shared<TestBox>(Size{100, 100}, Color(0xFF000001));
    auto failing = std::make_shared<Failing>(Size{10, 10}, Color(0xFF000002));
    auto after = std::make_shared<TestBox>(Size{10, 10}, Color(0xFF000003));
    root->setChildren({failing, after});
    root->layout(BoxConstraints::loose({100, 100}));
    after->parentData().offset = {20, 0};

    RecordingCanvas canvas;
    root->paint(canvas, {});
    // Put back before the checks, because the handler refers to the local reports and a failing
    // ASSERT leaves the test early.
    setErrorHandler(previous);
    EXPECT_EQ(reports, std::vector<std::string>{"broken painter"});
    EXPECT_EQ(canvas.saves, 0) << "the failed paint's save is undone";
    // The four fills are the root, the failing box's own fill from before its throw, the error box
    // and the sibling. What was painted before the throw is not taken back.
    ASSERT_EQ(canvas.fills.size(), 4u);
    EXPECT_EQ(canvas.fills[2].first, Rect::fromLTWH(0, 0, 10, 10)) << "the error box";
    EXPECT_NE(canvas.fills[2].second, Color(0xFF000002));
    EXPECT_EQ(canvas.fills[3].second, Color(0xFF000003)) << "the sibling after it still paints";
}

}  // namespace
}  // namespace tk
