#include "toolkit/rendering/layer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "toolkit/painting/cairo_canvas.h"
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
    EXPECT_EQ(window.frame(), (std::vector<PixelRect>{{15, 20, 20, 30}}))
        << "only the changed box's pixels changed";
    EXPECT_EQ(root->paints, 1) << "the root's layer is kept";
    EXPECT_EQ(boundary->paints, 3) << "a walk to find the changed pixels, then their paint";
    EXPECT_EQ(window.at(16, 21), kGreen.value);
    EXPECT_EQ(window.at(11, 21), kRed.value);
    EXPECT_EQ(window.at(65, 65), kGreen.value) << "the root's content is composited as it was";

    beside->recolor(kBlue);
    EXPECT_EQ(window.frame(), (std::vector<PixelRect>{{60, 60, 70, 70}}));
    EXPECT_EQ(boundary->paints, 3) << "the boundary's layer is composited as it was";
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

// A boundary moved to a shallower boundary, as a panel's surface moved into
// the maximized area: its former parent, deeper, is painted after its new one
// in the same frame, while its layer still lists the moved boundary.
TEST(RepaintBoundary, ABoundaryMovedUpKeepsAskingForPaintsWhereItWent) {
    auto root = patch({0, 0, 100, 100}, kWhite);
    auto near = patch({0, 0, 50, 50}, kBlue, true);
    auto holder = patch({50, 50, 100, 100}, kBlue);
    auto far = patch({0, 0, 50, 50}, kGreen, true);
    auto moved = patch({0, 0, 20, 20}, kRed, true);
    far->addChild(moved);
    holder->addChild(far);
    root->setChildren({near, holder});
    Window window(root);
    window.frame();
    EXPECT_EQ(window.at(55, 55), kRed.value);

    near->addChild(moved);
    window.frame();
    EXPECT_EQ(window.at(5, 5), kRed.value);
    EXPECT_EQ(window.at(55, 55), kGreen.value);

    for (const Color color : {kWhite, kBlue, kGreen}) {
        const int updates = window.visualUpdates;
        moved->recolor(color);
        EXPECT_GT(window.visualUpdates, updates) << "a shown boundary asked for no frame";
        window.frame();
        EXPECT_EQ(window.at(5, 5), color.value) << "the moved boundary shows a stale paint";
    }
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

// A boundary in front of the whole window paints straight into the back
// buffer while it covers all of it, over the root's pixels there. Frame after
// frame the window must show what one layer shows: when it covers all, when
// it leaves the root showing again, when the root paints again beneath it,
// and after a new back buffer.
TEST(RepaintBoundary, ABoundaryInFrontOfTheWindowShowsWhatOneLayerShows) {
    const Rect whole{0, 0, 100, 100};
    struct Step {
        const char* name;
        std::function<void(Patch& root, PartFill& front, Window& window)> change;
    };
    const Step steps[] = {
        {"first frame", [](Patch&, PartFill&, Window&) {}},
        {"a new fill over all", [&](Patch&, PartFill& f, Window&) { f.refill(whole, kBlue); }},
        {"a fill of the left half",
         [](Patch&, PartFill& f, Window&) {
             f.refill({0, 0, 50, 100}, kGreen);
         }},
        {"all covered again", [&](Patch&, PartFill& f, Window&) { f.refill(whole, kWhite); }},
        {"the root painted again", [](Patch& r, PartFill&, Window&) { r.recolor(kGreen); }},
        {"all covered after that", [&](Patch&, PartFill& f, Window&) { f.refill(whole, kBlue); }},
        {"a new back buffer",
         [](Patch&, PartFill&, Window& w) {
             std::fill(w.pixels.begin(), w.pixels.end(), 0xFF654321);
             w.owner.invalidateTarget();
         }},
        {"a fill of the top half",
         [](Patch&, PartFill& f, Window&) {
             f.refill({0, 0, 100, 50}, kRed);
         }},
    };
    std::vector<std::vector<uint32_t>> frames[2];
    for (bool boundary : {false, true}) {
        auto root = patch(whole, kRed);
        auto front = std::make_shared<PartFill>(whole, kWhite, boundary);
        root->addChild(front);
        Window window(root);
        for (const Step& step : steps) {
            step.change(*root, *front, window);
            window.frame();
            frames[boundary].push_back(window.pixels);
        }
    }
    for (size_t i = 0; i < std::size(steps); ++i) {
        const auto [flat, layered] = std::mismatch(frames[false][i].begin(), frames[false][i].end(),
                                                   frames[true][i].begin());
        if (flat != frames[false][i].end()) {
            const auto at = flat - frames[false][i].begin();
            ADD_FAILURE() << steps[i].name << ": pixel (" << at % 100 << ", " << at / 100 << ") is "
                          << std::hex << *layered << " instead of " << *flat;
        }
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

// A layer that starts with an opaque background over all of itself paints
// that background only where the drawing after it leaves it showing. Its
// pixels must be those of painting the background first, whatever comes
// after it: drawing that blends with it, drawing that hides it, a second
// background, or so many boxes that the layer gives up keeping count.
TEST(LayerCanvas, ABackgroundUnderTheRestGivesThePixelsOfPaintingItFirst) {
    const TextLayout text{"Child 3", {.color = kBlue, .fontSize = 13.0}};
    Path triangle;
    triangle.moveTo(10, 10);
    triangle.lineTo(90, 20);
    triangle.lineTo(30, 80);
    triangle.close();
    const struct {
        const char* name;
        std::function<void(Canvas&)> paint;
    } cases[] = {
        {"a translucent fill",
         [](Canvas& c) {
             c.fillRect({10, 10, 60, 60}, Color(0x80000000));
         }},
        {"an opaque fill ending inside pixels",
         [](Canvas& c) {
             c.fillRect({10.5, 10.25, 60.5, 60.75}, kRed);
         }},
        {"an opaque fill in a rounded clip",
         [](Canvas& c) {
             c.save();
             c.clipRRect({5, 5, 95, 95}, 20);
             c.fillRect({0, 0, 100, 100}, kRed);
             c.restore();
         }},
        {"text",
         [&](Canvas& c) {
             c.drawText(text, {12, 30});
         }},
        {"text over an opaque fill",
         [&](Canvas& c) {
             c.fillRect({0, 20, 100, 60}, kGreen);
             c.drawText(text, {12, 30});
         }},
        {"a path and a stroke",
         [&](Canvas& c) {
             c.fillPath(triangle, kRed);
             c.strokePath(triangle, Color(0x800000FF), 3);
         }},
        {"a second background and a fill over it",
         [](Canvas& c) {
             c.fillRect({0, 0, 100, 100}, kGreen);
             c.fillRect({30, 30, 70, 70}, Color(0x80FF0000));
         }},
        {"a translated, clipped fill",
         [](Canvas& c) {
             c.save();
             c.translate({20, 20});
             c.clipRect({0, 0, 30, 30});
             c.fillRect({-10, -10, 50, 50}, Color(0xC0FF0000));
             c.restore();
         }},
        {"a checkerboard of small boxes",
         [](Canvas& c) {
             for (int y = 0; y < 100; y += 10) {
                 for (int x = (y / 10) % 2 * 5; x < 100; x += 10) {
                     c.fillRect(Rect::fromLTWH(x, y, 5, 5), x % 20 == 0 ? kRed : Color(0x8000FF00));
                 }
             }
         }},
    };
    for (const auto& c : cases) {
        std::vector<uint32_t> expected(100 * 100, 0);
        {
            CairoCanvas plain(expected.data(), 100, 100, 100, 1.0);
            plain.fillRect({0, 0, 100, 100}, kWhite);
            c.paint(plain);
            plain.flush();
        }
        Layer layer;
        LayerCanvas canvas(layer, 100, 100, 1.0);
        canvas.fillRect({0, 0, 100, 100}, kWhite);
        c.paint(canvas);
        canvas.finish();
        ASSERT_EQ(layer.pieces().size(), 1u) << c.name;
        const std::vector<uint32_t> painted(layer.pieces().front().surface->pixels.begin(),
                                            layer.pieces().front().surface->pixels.end());
        const auto [want, got] = std::mismatch(expected.begin(), expected.end(), painted.begin());
        if (want != expected.end()) {
            const auto at = want - expected.begin();
            ADD_FAILURE() << c.name << ": pixel (" << at % 100 << ", " << at / 100 << ") is "
                          << std::hex << *got << " instead of " << *want;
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

// A square picture of one colour, opaque when the colour is.
Image picture(uint32_t argb, int side) {
    return {side, side, side,
            std::make_shared<const std::vector<uint32_t>>(size_t(side) * size_t(side), argb),
            argb >> 24 == 0xFF};
}

// Places patches where they say and paints nothing of its own.
class Holder : public RenderBox {
public:
    // Its patches want other places.
    void replace() { markNeedsChildLayout(); }

protected:
    void performLayout() override {
        for (const RenderBoxPtr& child : children()) {
            const Rect place = static_cast<const Patch&>(*child).rect;
            child->layout(BoxConstraints::tight(place.size()));
            child->parentData().offset = place.topLeft();
        }
        setSize(constraints().biggest());
    }
};

// A frame repaints the pixels that changed, and those show what a paint of
// everything shows.
TEST(RepaintBoundary, AChangeRepaintsOnlyThePixelsItChanged) {
    using Change = std::function<void(Holder&, Patch& a, Patch& b)>;
    const struct {
        const char* name;
        Change change;
        std::vector<PixelRect> changed;
    } cases[] = {
        {"a patch recoloured", [](Holder&, Patch&, Patch& b) { b.recolor(kGreen); },
         {{50, 50, 70, 70}}},
        {"a patch moved by its parent",
         [](Holder& holder, Patch&, Patch& b) {
             b.rect = b.rect.shift({20, 0});
             holder.replace();
         },
         {{50, 50, 70, 70}, {70, 50, 90, 70}}},
        {"a patch taken out",
         [](Holder& holder, Patch& a, Patch&) { holder.setChildren({a.shared_from_this()}); },
         {{50, 50, 70, 70}}},
        {"the patches' order turned",
         [](Holder& holder, Patch& a, Patch& b) {
             holder.setChildren({b.shared_from_this(), a.shared_from_this()});
         },
         {{0, 0, 100, 100}}},
    };
    for (const auto& c : cases) {
        auto holder = std::make_shared<Holder>();
        auto a = patch({10, 10, 60, 60}, kRed);
        auto b = patch({50, 50, 70, 70}, kBlue);
        holder->setChildren({a, b});
        Window window(holder);
        window.frame();
        c.change(*holder, *a, *b);
        EXPECT_EQ(window.frame(), c.changed) << c.name;
        const std::vector<uint32_t> shown = window.pixels;
        holder->markNeedsPaint();
        window.frame();
        EXPECT_EQ(window.pixels, shown) << c.name << ": not what a paint of everything shows";
    }
}

// A layer over the whole window that covers what lies beneath it, partly or
// wholly, must composite to the very pixels that painting everything in one
// layer gives: beneath it a fill (which changes in the second frame), above
// it a patch painted after it.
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
        {"an opaque picture", [](Canvas& c, const Rect& r) { c.drawImage(picture(kWhite.value, 100), r); }},
        {"an opaque picture scaled up",
         [](Canvas& c, const Rect& r) { c.drawImage(picture(kWhite.value, 10), r); }},
        {"an opaque picture ending inside a pixel",
         [](Canvas& c, const Rect& r) {
             c.drawImage(picture(kWhite.value, 100), {r.left, r.top, r.right, r.bottom - 0.4});
         }},
        {"a translucent picture",
         [](Canvas& c, const Rect& r) { c.drawImage(picture(0x80000000, 100), r); }},
    };
    // The fill beneath is the root's, painted straight into the back buffer,
    // or that of a boundary of its own over the root, composited there.
    for (const auto& c : cases) {
        for (bool beneathInLayer : {false, true}) {
            std::vector<uint32_t> frames[2][2];
            for (bool boundary : {false, true}) {
                auto beneath = patch({0, 0, 100, 100}, kRed, boundary && beneathInLayer);
                beneath->setChildren({std::make_shared<Scripted>(c.paint, boundary),
                                      patch({40, 40, 60, 60}, kBlue)});
                RenderBoxPtr root = beneath;
                if (beneathInLayer) {
                    root = patch({0, 0, 100, 100}, kWhite);
                    root->setChildren({beneath});
                }
                Window window(root);
                window.frame();
                frames[boundary][0] = window.pixels;
                beneath->recolor(kGreen);
                window.frame();
                frames[boundary][1] = window.pixels;
            }
            for (int frame : {0, 1}) {
                const auto [flat, layered] =
                    std::mismatch(frames[false][frame].begin(), frames[false][frame].end(),
                                  frames[true][frame].begin());
                if (flat != frames[false][frame].end()) {
                    const auto at = flat - frames[false][frame].begin();
                    ADD_FAILURE() << c.name << (beneathInLayer ? " over a layer" : "")
                                  << ", frame " << frame << ": pixel (" << at % 100 << ", "
                                  << at / 100 << ") is " << std::hex << *layered << " instead of "
                                  << *flat;
                }
            }
        }
    }
}

// A patch that keeps itself and its children inside its own box, as the
// layer of a repaint boundary does. It may show a picture over its fill, as
// a texture view does, or hide with its children, as offstage content does.
class ClippedPatch : public RenderBox {
public:
    ClippedPatch(Rect rect, Color color, bool boundary)
        : rect(rect), color(color), boundary(boundary) {}

    bool isRepaintBoundary() const override { return boundary; }
    void paint(Canvas& canvas, Offset offset) override {
        if (hidden) {
            return;
        }
        const Rect box = Rect::fromOffsetSize(offset, size());
        canvas.save();
        canvas.clipRect(box);
        canvas.fillRect(box, color);
        if (!picture.isEmpty()) {
            canvas.drawImage(picture, box);
        }
        paintChildren(canvas, offset);
        canvas.restore();
    }

    Rect rect;
    Color color;
    bool boundary;
    bool hidden = false;
    Image picture;

protected:
    void performLayout() override {
        for (const RenderBoxPtr& child : children()) {
            const Rect place = static_cast<const ClippedPatch&>(*child).rect;
            child->layout(BoxConstraints::tight(place.size()));
            child->parentData().offset = place.topLeft();
        }
        setSize(rect.size());
    }
};

// The same tree twice: with repaint boundaries where chance put them, and
// without any, which paints everything in one layer each frame.
class TwinTrees {
public:
    explicit TwinTrees(std::mt19937& random) : _random(random) {
        _add(Rect{0, 0, 100, 100}, false);
        for (int i = 0; i < 12; ++i) {
            _add(_randomRect(), _chance(2));
            _attach(i + 1, _randomParentOf(i + 1));
        }
        _layered.emplace(_nodes[0].layered);
        _flat.emplace(_nodes[0].flat);
    }

    // One to three changes, as one frame may bring.
    std::string change() {
        std::string done;
        for (int n = 1 + int(_random() % 3); n > 0; --n) {
            const int node = 1 + int(_random() % (_nodes.size() - 1));
            switch (_random() % 6) {
                case 0: {
                    const Color color = kPalette[_random() % std::size(kPalette)];
                    done +=
                        _repaint(node, "recolour", [&](ClippedPatch& box) { box.color = color; });
                    break;
                }
                case 1: {
                    const Rect rect = _randomRect();
                    _both(node, [&](ClippedPatch& box) {
                        box.rect = rect;
                        if (box.parent() != nullptr) {
                            box.parent()->markNeedsLayout();
                        }
                    });
                    done += "resize " + std::to_string(node) + "; ";
                    break;
                }
                case 2: {
                    const int parent = _randomParentOf(node);
                    _detach(node);
                    _attach(node, parent);
                    done += "move " + std::to_string(node) + " to " + std::to_string(parent) + "; ";
                    break;
                }
                case 3:
                    done += _repaint(node, "hide or show",
                                     [](ClippedPatch& box) { box.hidden = !box.hidden; });
                    break;
                case 4: {
                    const Image picture = _randomPicture();
                    done += _repaint(node, "new picture in",
                                     [&](ClippedPatch& box) { box.picture = picture; });
                    break;
                }
                default:
                    _detach(node);
                    done += "take out " + std::to_string(node) + "; ";
            }
        }
        return done;
    }

    // The first pixel where the layered tree's frame differs from the flat
    // one's, or nothing.
    std::optional<std::string> frameDifference() {
        _layered->frame();
        _nodes[0].flat->markNeedsPaint();
        _flat->frame();
        for (size_t i = 0; i < _layered->pixels.size(); ++i) {
            if (_layered->pixels[i] != _flat->pixels[i]) {
                std::ostringstream text;
                text << "pixel (" << i % 100 << ", " << i / 100 << ") is " << std::hex
                     << _layered->pixels[i] << " instead of " << _flat->pixels[i];
                return text.str();
            }
        }
        return std::nullopt;
    }

private:
    struct Node {
        std::shared_ptr<ClippedPatch> layered;
        std::shared_ptr<ClippedPatch> flat;
        int parent = -1;
    };
    static constexpr Color kPalette[] = {kRed, kGreen, kBlue, kWhite, Color(0xFF808080)};

    bool _chance(int oneIn) { return _random() % oneIn == 0; }
    Rect _randomRect() {
        const auto at = [&] { return double(_random() % 80); };
        const double left = at(), top = at();
        return {left, top, left + 5 + double(_random() % 60), top + 5 + double(_random() % 60)};
    }
    // Solid, so that scaling it changes no pixel's colour.
    Image _randomPicture() {
        const int width = 1 + int(_random() % 8), height = 1 + int(_random() % 8);
        const Color color = kPalette[_random() % std::size(kPalette)];
        return {width, height, width,
                std::make_shared<const std::vector<uint32_t>>(size_t(width) * height, color.value)};
    }
    void _add(Rect rect, bool boundary) {
        const Color color = kPalette[_nodes.size() % std::size(kPalette)];
        _nodes.push_back({std::make_shared<ClippedPatch>(rect, color, boundary),
                          std::make_shared<ClippedPatch>(rect, color, false)});
    }
    bool _isWithin(int node, int ancestor) const {
        for (int at = node; at != -1; at = _nodes[at].parent) {
            if (at == ancestor) {
                return true;
            }
        }
        return false;
    }
    // Any node in the tree but node and those beneath it.
    int _randomParentOf(int node) {
        for (;;) {
            const int parent = int(_random() % _nodes.size());
            if (!_isWithin(parent, node) && _isWithin(parent, 0)) {
                return parent;
            }
        }
    }
    template <typename Change>
    void _both(int node, Change&& change) {
        change(*_nodes[node].layered);
        change(*_nodes[node].flat);
    }
    // Changes what node paints in both trees; says what it did.
    template <typename Change>
    std::string _repaint(int node, const std::string& what, Change&& change) {
        _both(node, [&](ClippedPatch& box) {
            change(box);
            box.markNeedsPaint();
        });
        return what + " " + std::to_string(node) + "; ";
    }
    void _attach(int node, int parent) {
        const size_t at = _random() % (_nodes[parent].layered->children().size() + 1);
        _nodes[node].parent = parent;
        for (auto member : {&Node::layered, &Node::flat}) {
            std::vector<RenderBoxPtr> children = (_nodes[parent].*member)->children();
            children.insert(children.begin() + long(at), _nodes[node].*member);
            (_nodes[parent].*member)->setChildren(std::move(children));
        }
    }
    void _detach(int node) {
        if (_nodes[node].parent == -1) {
            return;
        }
        for (auto member : {&Node::layered, &Node::flat}) {
            (_nodes[_nodes[node].parent].*member)->removeChild(*(_nodes[node].*member));
        }
        _nodes[node].parent = -1;
    }

    std::mt19937& _random;
    std::vector<Node> _nodes;
    std::optional<Window> _layered;
    std::optional<Window> _flat;
};

// Boxes recoloured, resized, moved under other boxes, taken out, hidden and
// given new pictures, a few in each frame, must show through their layers the very pixels that
// painting the whole tree in one layer shows.
TEST(RepaintBoundary, RandomChangesShowWhatOneLayerShows) {
    for (unsigned seed = 0; seed < 1000; ++seed) {
        std::mt19937 random(seed);
        TwinTrees trees(random);
        std::string history;
        for (int frame = 0; frame < 40; ++frame) {
            if (const auto difference = trees.frameDifference()) {
                FAIL() << "seed " << seed << ", frame " << frame << ": " << *difference
                       << "\nafter: " << history;
            }
            history += "\n" + trees.change();
        }
    }
}

}  // namespace
}  // namespace tk
