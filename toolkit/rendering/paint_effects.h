#pragma once

#include "toolkit/rendering/render_box.h"

namespace tk {

// Paints its child into a layer of its own (see isRepaintBoundary).
class RenderRepaintBoundary : public RenderBox {
public:
    bool isRepaintBoundary() const override { return true; }
};

// While offstage the child is still laid out (so that it is ready to come
// back at once), but the box takes no room, paints nothing and takes no
// hits. Nothing under it is shown, so nothing under it asks for frames.
class RenderOffstage : public RenderBox {
public:
    explicit RenderOffstage(bool offstage) : _offstage(offstage) {}

    bool offstage() const { return _offstage; }
    void setOffstage(bool offstage);

    void paint(Canvas& canvas, Offset offset) override;
    bool hitTest(HitTestResult& result, Offset position) override;
    bool showsChild(const RenderBox&) const override { return !_offstage; }

protected:
    void performLayout() override;

private:
    bool _offstage;
};

// Blurs what was painted beneath it inside its bounds, then paints its
// child over the blur. The blur is computed when it is composited and kept
// while nothing beneath it changes.
class RenderBackdropBlur : public RenderBox {
public:
    // Throws ArgumentError for a sigma that is negative or not finite.
    explicit RenderBackdropBlur(double sigma);

    double sigma() const { return _sigma; }
    void setSigma(double sigma);

    void paint(Canvas& canvas, Offset offset) override;

private:
    double _sigma;
};

}  // namespace tk
