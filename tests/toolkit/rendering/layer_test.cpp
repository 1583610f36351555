#include "toolkit/rendering/layer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "toolkit/painting/canvas.h"
#include "toolkit/painting/text_layout.h"
#include "toolkit/rendering/paint_effects.h"
#include "toolkit/rendering/pipeline_owner.h"

namespace tk {
namespace {

constexpr Color kWhite{0xFFFFFFFF};
constexpr Color kRed{0xFFFF0000};
constexpr Color kBlue{0xFF0000FF};
constexpr Color kGreen{0xFF00FF00};

// A box of a fixed size at a fixed place in its parent, filled with its
// colour, that counts its paints.
class Patch : public RenderBox {
public:
    Patch(Rect rect, Color color, bool boundary = false)
        : rect(rect), color(color), boundary(boundary) {}

    bool isRepaintBoundary() const override { return boundary; }
    void paint(Canvas& canvas, Offset offset) override {
        ++paints;
        canvas.fillRect(Rect::fromOffsetSize(offset, size()), color);
        paintChildren(canvas, offset);
    }
    void recolor(Color newColor) {
        color = newColor;
        markNeedsPaint();
    }

    Rect rect;
    Color color;
    bool boundary;
    int paints = 0;

protected:
    // Other boxes fill this one.
    void performLayout() override {
        for (const RenderBoxPtr& child : children()) {
            const auto* p = dynamic_cast<const Patch*>(child.get());
            const Rect place = p != nullptr ? p->rect : Rect::fromOffsetSize({}, rect.size());
            child->layout(BoxConstraints::tight(place.size()));
            child->parentData().offset = place.topLeft();
        }
        setSize(rect.size());
    }
};

// A 100 x 100 window whose pixels stay between frames, like a back buffer.
struct Window {
    explicit Window(RenderBoxPtr root) {
        owner.setRoot(std::move(root));
        owner.setRootConstraints(BoxConstraints::tight({100, 100}));
    }
    std::vector<PixelRect> frame() {
        owner.flushLayout();
        return owner.flushPaint({pixels.data(), 100, 100, 100}, 1.0);
    }
    uint32_t at(int x, int y) const { return pixels[size_t(y) * 100 + x]; }

    int visualUpdates = 0;
    PipelineOwner owner{[this] { ++visualUpdates; }};
    std::vector<uint32_t> pixels = std::vector<uint32_t>(100 * 100, 0xFF123456);
};

std::shared_ptr<Patch> patch(Rect rect, Color color, bool boundary = false) {
    return std::make_shared<Patch>(rect, color, boundary);
}

TEST(RepaintBoundary, APaintInsideRepaintsAndCompositesOnlyItsLayer) {
    auto root = patch({0, 0, 100, 100}, kWhite);
    auto boundary = patch({10, 20, 40, 30}, kRed, true);
    auto inside = patch({5, 0, 10, 10}, kBlue);
    auto beside = patch({60, 60, 70, 70}, kGreen);
    boundary->addChild(inside);
    root->setChildren({boundary, beside});
    Window window(root);
    EXPECT_EQ(window.frame(), (std::vector<PixelRect>{{0, 0, 100, 100}}));

    inside->recolor(kGreen);
    EXPECT_EQ(window.frame(), (std::vector<PixelRect>{{10, 20, 40, 30}}))
        << "only the boundary's rectangle changed";
    EXPECT_EQ(root->paints, 1) << "the root's layer is kept";
    EXPECT_EQ(boundary->paints, 2);
    EXPECT_EQ(window.at(16, 21), kGreen.value);
    EXPECT_EQ(window.at(11, 21), kRed.value);
    EXPECT_EQ(window.at(65, 65), kGreen.value) << "the root's content is composited as it was";

    beside->recolor(kBlue);
    EXPECT_EQ(window.frame(), (std::vector<PixelRect>{{0, 0, 100, 100}}));
    EXPECT_EQ(boundary->paints, 2) << "the boundary's layer is composited as it was";
    EXPECT_EQ(window.at(65, 65), kBlue.value);
    EXPECT_EQ(window.at(16, 21), kGreen.value);

    EXPECT_TRUE(window.frame().empty()) << "nothing asked for a paint";
}

TEST(RepaintBoundary, WhatItsParentPaintsAfterItStaysAboveIt) {
    auto root = patch({0, 0, 100, 100}, kWhite);
    auto boundary = patch({10, 10, 50, 50}, kRed, true);
    auto above = patch({30, 30, 70, 70}, kBlue);
    root->setChildren({boundary, above});
    Window window(root);
    window.frame();
    EXPECT_EQ(window.at(40, 40), kBlue.value);

    boundary->recolor(kGreen);
    window.frame();
    EXPECT_EQ(window.at(40, 40), kBlue.value) << "the overlap still shows the later paint";
    EXPECT_EQ(window.at(20, 20), kGreen.value);
}

TEST(RepaintBoundary, ABoundaryThatIsNotShownAsksForNoFrameUntilItIsShownAgain) {
    auto root = patch({0, 0, 100, 100}, kWhite);
    auto offstage = std::make_shared<RenderOffstage>(true);
    auto boundary = patch({0, 0, 30, 30}, kRed, true);
    offstage->addChild(boundary);
    root->addChild(offstage);
    Window window(root);
    window.frame();
    EXPECT_EQ(window.at(5, 5), kWhite.value);

    const int updates = window.visualUpdates;
    boundary->recolor(kGreen);
    EXPECT_EQ(window.visualUpdates, updates) << "a hidden boundary asked for a frame";
    EXPECT_TRUE(window.frame().empty());
    EXPECT_EQ(boundary->paints, 0);

    offstage->setOffstage(false);
    window.frame();
    EXPECT_EQ(window.at(5, 5), kGreen.value) << "shown again with what changed meanwhile";
}

TEST(RepaintBoundary, AMovedBoundaryIsCompositedWhereItWentAndClearedWhereItWas) {
    auto root = patch({0, 0, 100, 100}, kWhite);
    auto boundary = patch({0, 0, 20, 20}, kRed, true);
    root->addChild(boundary);
    Window window(root);
    window.frame();

    boundary->rect = {50, 50, 70, 70};
    root->markNeedsLayout();
    window.frame();
    EXPECT_EQ(window.at(5, 5), kWhite.value);
    EXPECT_EQ(window.at(55, 55), kRed.value);
    EXPECT_EQ(boundary->paints, 1) << "moving does not paint it again";
}

// Two stripes under a blur, and a boundary above the blur that keeps
// changing, as a progress bar in a dialog over a blurred page.
struct BlurScene {
    BlurScene() {
        auto blur = std::make_shared<RenderBackdropBlur>(3);
        blur->addChild(above);
        // The blur box takes its child's size: a frame over the whole window.
        above->addChild(bar);
        blurBox = blur;
        overBlur->addChild(blur);
        root->setChildren({stripe, overBlur});
    }

    std::shared_ptr<Patch> root = patch({0, 0, 100, 100}, kWhite);
    std::shared_ptr<Patch> stripe = patch({0, 0, 50, 100}, kBlue);
    std::shared_ptr<Patch> overBlur = patch({0, 0, 100, 100}, Color(0x00000000), true);
    std::shared_ptr<Patch> above = patch({0, 0, 100, 100}, Color(0x00000000));
    std::shared_ptr<Patch> bar = patch({10, 90, 90, 94}, kRed, true);
    std::shared_ptr<RenderBox> blurBox;
};

TEST(BackdropBlur, KeepsItsBlurWhileNothingBeneathChangesAndBlursAgainWhenItDoes) {
    BlurScene scene;
    Window window(scene.root);
    window.frame();
    const uint32_t edge = window.at(50, 50);
    EXPECT_NE(edge, kBlue.value);
    EXPECT_NE(edge, kWhite.value) << "the stripe's edge is blurred";

    for (Color color : {kGreen, kRed, kBlue}) {
        scene.bar->recolor(color);
        EXPECT_EQ(window.frame(), (std::vector<PixelRect>{{10, 90, 90, 94}}));
        EXPECT_EQ(window.at(50, 50), edge) << "blurred twice, or not at all";
        EXPECT_EQ(window.at(20, 92), color.value);
    }

    scene.stripe->recolor(kGreen);
    window.frame();
    EXPECT_EQ(window.at(10, 50), kGreen.value) << "the blur shows the new backdrop";
    EXPECT_NE(window.at(50, 50), edge);
    EXPECT_EQ(window.at(20, 92), kBlue.value) << "the bar still shows above the blur";
}

}  // namespace
}  // namespace tk

namespace tk {
namespace {

// Fills a part of itself, which may change, and paints its children above.
class PartFill : public RenderBox {
public:
    PartFill(Rect area, Color color, bool boundary)
        : area(area), color(color), boundary(boundary) {}

    bool isRepaintBoundary() const override { return boundary; }
    void paint(Canvas& canvas, Offset offset) override {
        canvas.fillRect(area.shift(offset), color);
        paintChildren(canvas, offset);
    }
    void refill(Rect newArea, Color newColor) {
        area = newArea;
        color = newColor;
        markNeedsPaint();
    }

    Rect area;
    Color color;
    bool boundary;
};

// A layer that painted a whole opaque background keeps no trace of it once
// it paints less: what it no longer covers is transparent again, in the
// window's back buffer for the root and in the layer for a boundary.
TEST(RepaintBoundary, WhatALayerNoLongerPaintsIsClearedFromItsPixels) {
    for (bool root : {true, false}) {
        auto part = std::make_shared<PartFill>(Rect{0, 0, 100, 100}, kRed, !root);
        auto top = root ? RenderBoxPtr(part) : patch({0, 0, 100, 100}, kWhite);
        if (!root) {
            top->addChild(part);
        }
        Window window(top);
        window.frame();
        EXPECT_EQ(window.at(80, 50), kRed.value);

        part->refill({0, 0, 50, 100}, kBlue);
        window.frame();
        const char* name = root ? "root" : "boundary";
        EXPECT_EQ(window.at(20, 50), kBlue.value) << name;
        EXPECT_EQ(window.at(80, 50), root ? 0u : kWhite.value) << name << ": nothing there";
    }
}

// The root paints straight into the back buffer; what goes over it there
// must not cost it its own pixels, and a new back buffer gets them again.
TEST(RepaintBoundary, TheRootsPixelsSurviveWhatIsCompositedOverThemAndANewBackBuffer) {
    auto root = patch({0, 0, 100, 100}, kWhite);
    // A boundary that paints only its child, so the root shows through.
    auto boundary = std::make_shared<PartFill>(Rect{}, colors::transparent, true);
    auto inside = patch({0, 0, 10, 10}, kBlue);
    boundary->addChild(inside);
    root->addChild(boundary);
    Window window(root);
    window.frame();
    EXPECT_EQ(window.at(50, 50), kWhite.value);

    inside->recolor(kGreen);
    window.frame();
    EXPECT_EQ(window.at(5, 5), kGreen.value);
    EXPECT_EQ(window.at(50, 50), kWhite.value) << "the root's pixels beneath the boundary";
    EXPECT_EQ(root->paints, 1);

    for (bool withBoundary : {true, false}) {
        root->setChildren(withBoundary ? std::vector<RenderBoxPtr>{boundary}
                                       : std::vector<RenderBoxPtr>{});
        root->markNeedsPaint();
        window.frame();
        std::fill(window.pixels.begin(), window.pixels.end(), 0xFF123456);
        window.owner.invalidateTarget();
        window.frame();
        EXPECT_EQ(window.at(50, 50), kWhite.value)
            << (withBoundary ? "with" : "without") << " a boundary over the root";
        EXPECT_EQ(window.at(5, 5), withBoundary ? kGreen.value : kWhite.value);
    }
}

// A line of text drawn under a clip rect, both given relative to the box.
class ClippedText : public RenderBox {
public:
    ClippedText(Rect clip, Offset at) : clip(clip), at(at) {}

    void paint(Canvas& canvas, Offset offset) override {
        canvas.save();
        canvas.clipRect(clip.shift(offset));
        canvas.drawText(text, offset + at);
        canvas.restore();
    }

    TextLayout text{"Child 3", {.color = kBlue, .fontSize = 13.0}};
    Rect clip;
    Offset at;

protected:
    void performLayout() override { setSize(constraints().biggest()); }
};

// Text that the clip hides is skipped; text that shows a single row of its
// pixels is drawn, whatever the translation and the pixel ratio.
TEST(LayerCanvas, DrawsTheTextThatTheClipShowsAndOnlyThat) {
    const Rect clip{20, 30, 80, 70};
    struct Case {
        const char* name;
        Offset at;
        bool shows;
    } cases[] = {
        {"inside", {25, 40}, true},
        {"its lower glyphs below the clip's top", {25, 20}, true},
        {"beyond the clip's right edge but for its first glyph", {76, 40}, true},
        {"above the clip", {25, -10}, false},
        {"left of the clip", {-40, 40}, false},
    };
    // The text's box lies at (10, 20) in the window, inside a boundary of
    // its own or in the root's layer.
    const Rect shown = clip.shift({10, 20});
    for (auto [ratio, boundary] : {std::pair{1.0, false}, {2.0, false}, {2.0, true}}) {
        for (const Case& c : cases) {
            auto root = patch({0, 0, 100, 100}, kWhite);
            auto holder = patch({10, 20, 100, 100}, kWhite, boundary);
            holder->addChild(std::make_shared<ClippedText>(clip, c.at));
            root->addChild(holder);
            PipelineOwner owner([] {});
            owner.setRoot(root);
            owner.setRootConstraints(BoxConstraints::tight({100, 100}));
            owner.flushLayout();
            const int side = int(100 * ratio);
            std::vector<uint32_t> pixels(size_t(side) * side, 0);
            owner.flushPaint({pixels.data(), side, side, side}, ratio);

            int inside = 0, outside = 0;
            for (int y = 0; y < side; ++y) {
                for (int x = 0; x < side; ++x) {
                    if (pixels[size_t(y) * side + x] == kWhite.value) {
                        continue;
                    }
                    const Offset logical{(x + 0.5) / ratio, (y + 0.5) / ratio};
                    ++(shown.contains(logical) ? inside : outside);
                }
            }
            const auto where = [&] {
                return std::string(c.name) + " at ratio " + std::to_string(int(ratio)) +
                       (boundary ? " in a boundary" : "");
            };
            EXPECT_EQ(inside > 0, c.shows) << where();
            EXPECT_EQ(outside, 0) << where();
        }
    }
}

}  // namespace
}  // namespace tk

namespace tk {
namespace {

using PaintFn = std::function<void(Canvas&, const Rect&)>;

// Paints what it is told over its whole size.
class Scripted : public RenderBox {
public:
    Scripted(PaintFn paintFn, bool boundary) : paintFn(std::move(paintFn)), boundary(boundary) {}

    bool isRepaintBoundary() const override { return boundary; }
    void paint(Canvas& canvas, Offset offset) override {
        paintFn(canvas, Rect::fromOffsetSize(offset, size()));
    }

    PaintFn paintFn;
    bool boundary;
};

// A layer over the whole window that covers what lies beneath it, partly or
// wholly, must composite to the very pixels that painting everything in one
// layer gives: beneath it the root's fill (which changes in the second
// frame), above it a patch the root paints after it.
TEST(RepaintBoundary, ALayerOverOthersShowsWhatItLeavesUncoveredAsOneLayerWould) {
    const struct {
        const char* name;
        PaintFn paint;
    } cases[] = {
        {"an opaque fill", [](Canvas& c, const Rect& r) { c.fillRect(r, kWhite); }},
        {"a translucent fill", [](Canvas& c, const Rect& r) { c.fillRect(r, Color(0x80000000)); }},
        {"an opaque fill in a rounded clip",
         [](Canvas& c, const Rect& r) {
             c.save();
             c.clipRRect(r, 20);
             c.fillRect(r, kWhite);
             c.restore();
         }},
        {"an opaque fill of the left half",
         [](Canvas& c, const Rect& r) {
             c.fillRect({r.left, r.top, 50, r.bottom}, kWhite);
         }},
        {"an opaque fill ending inside a pixel",
         [](Canvas& c, const Rect& r) {
             c.fillRect({r.left, r.top, r.right, 50.5}, kWhite);
         }},
        {"an opaque fill over a translucent one",
         [](Canvas& c, const Rect& r) {
             c.fillRect(r, Color(0x80000000));
             c.fillRect({10, 10, 90, 90}, kWhite);
         }},
    };
    for (const auto& c : cases) {
        std::vector<uint32_t> frames[2][2];
        for (bool boundary : {false, true}) {
            auto root = patch({0, 0, 100, 100}, kRed);
            root->setChildren(
                {std::make_shared<Scripted>(c.paint, boundary), patch({40, 40, 60, 60}, kBlue)});
            Window window(root);
            window.frame();
            frames[boundary][0] = window.pixels;
            root->recolor(kGreen);
            window.frame();
            frames[boundary][1] = window.pixels;
        }
        for (int frame : {0, 1}) {
            const auto [flat, layered] =
                std::mismatch(frames[false][frame].begin(), frames[false][frame].end(),
                              frames[true][frame].begin());
            if (flat != frames[false][frame].end()) {
                const auto at = flat - frames[false][frame].begin();
                ADD_FAILURE() << c.name << ", frame " << frame << ": pixel (" << at % 100 << ", "
                              << at / 100 << ") is " << std::hex << *layered << " instead of "
                              << *flat;
            }
        }
    }
}

}  // namespace
}  // namespace tk
