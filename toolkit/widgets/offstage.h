#pragma once

#include <functional>

#include "toolkit/widgets/render_object_widget.h"

namespace tk {

// While offstage, the child stays in the tree with its state and is still
// laid out (so it is ready to come back at once), but it takes no room, is
// not painted and takes no pointer hits; its animations and textures ask
// for no frames.
class Offstage : public RenderObjectWidget {
public:
    explicit Offstage(bool offstage, WidgetPtr child, KeyPtr key = nullptr);
    RenderBoxPtr createRenderObject(BuildContext& context) const override;
    void updateRenderObject(BuildContext& context, RenderBox& renderObject) const override;

    const bool offstage;
};

// Paints its child into a layer of its own, which is kept while nothing in
// the child changes, and is composited again when the rest changes: for a
// part that changes often (or never) beside a busy rest.
class RepaintBoundary : public RenderObjectWidget {
public:
    explicit RepaintBoundary(WidgetPtr child, KeyPtr key = nullptr);
    RenderBoxPtr createRenderObject(BuildContext& context) const override;
};

// Paints its child but takes no pointer hits, so they reach what lies
// beneath it; for things that float above the content, like drag feedback.
class IgnorePointer : public RenderObjectWidget {
public:
    explicit IgnorePointer(WidgetPtr child, KeyPtr key = nullptr);
    RenderBoxPtr createRenderObject(BuildContext& context) const override;
};

// A press on its child goes nowhere while absorbing answers true (asked at
// each press); for content that must not be answered yet.
class AbsorbPointer : public RenderObjectWidget {
public:
    AbsorbPointer(std::function<bool()> absorbing, WidgetPtr child, KeyPtr key = nullptr);
    RenderBoxPtr createRenderObject(BuildContext& context) const override;
    void updateRenderObject(BuildContext& context, RenderBox& renderObject) const override;

    const std::function<bool()> absorbing;
};

}  // namespace tk
