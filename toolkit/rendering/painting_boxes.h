#pragma once

#include <memory>

#include "toolkit/painting/box_decoration.h"
#include "toolkit/rendering/render_box.h"

namespace tk {

class Canvas;

// Paints its decoration (fill, then the border sides inside the edges) under
// its child. A decoration with a fill or a border takes pointer hits.
class RenderDecoratedBox : public RenderBox {
public:
    explicit RenderDecoratedBox(const BoxDecoration& decoration) : _decoration(decoration) {}
    void setDecoration(const BoxDecoration& decoration);
    void paint(Canvas& canvas, Offset offset) override;

protected:
    bool hitTestSelf(Offset position) override;

private:
    BoxDecoration _decoration;
};

// Paints the decoration into rect: fill first, top and bottom sides across
// the whole width, left and right sides between them.
void paintBoxDecoration(Canvas& canvas, const Rect& rect, const BoxDecoration& decoration);

// Fills its bounds with the window's background under its children, and
// takes no pointer hits of its own: the root of a tree, and each page, which
// covers the window so that the compositor copies its layer instead of
// blending it over what lies beneath.
class RenderWindowBackground : public RenderBox {
public:
    void paint(Canvas& canvas, Offset offset) override;
};

// Clips its child's painting to its own bounds.
class RenderClipRect : public RenderBox {
public:
    void paint(Canvas& canvas, Offset offset) override;
};

// Draws custom content in the box's coordinates (0, 0 at the top-left).
class CustomPainter {
public:
    virtual ~CustomPainter() = default;
    virtual void paint(Canvas& canvas, Size size) const = 0;
    // Whether this painter draws differently from old, which it replaces.
    virtual bool shouldRepaint(const CustomPainter& old) const = 0;
    // Whether position (in the box) hits the drawing.
    virtual bool hitTest(Offset position, Size size) const;
};

using CustomPainterPtr = std::shared_ptr<const CustomPainter>;

// Paints its painter under its child. Without a child it takes
// preferredSize, brought within its constraints.
class RenderCustomPaint : public RenderBox {
public:
    RenderCustomPaint(CustomPainterPtr painter, Size preferredSize);
    void setPainter(CustomPainterPtr painter);
    void setPreferredSize(Size size);
    void paint(Canvas& canvas, Offset offset) override;

protected:
    void performLayout() override;
    bool hitTestSelf(Offset position) override;

private:
    CustomPainterPtr _painter;
    Size _preferredSize;
};

}  // namespace tk
