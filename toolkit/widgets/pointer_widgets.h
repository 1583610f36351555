#pragma once

#include "toolkit/rendering/pointer_boxes.h"
#include "toolkit/widgets/render_object_widget.h"

namespace tk {

// Calls its handlers with the raw pointer events whose hit path holds it;
// positions are local to it (PointerEvent::localPosition).
class Listener : public RenderObjectWidget {
public:
    Listener(PointerHandlers handlers, WidgetPtr child,
             HitTestBehavior behavior = HitTestBehavior::deferToChild, KeyPtr key = nullptr);
    // Handlers that a state keeps from one build to the next, which spares
    // making and handing over new ones at every rebuild. Throws ArgumentError
    // when they are null.
    Listener(PointerHandlersPtr handlers, WidgetPtr child,
             HitTestBehavior behavior = HitTestBehavior::deferToChild, KeyPtr key = nullptr);
    RenderBoxPtr createRenderObject(BuildContext& context) const override;
    void updateRenderObject(BuildContext& context, RenderBox& renderObject) const override;

    const PointerHandlersPtr handlers;
    const HitTestBehavior behavior;
};

// A hover region: enter, hover and exit of the mouse, and the cursor shown
// while the mouse is over it (unless a region above sets one).
class MouseRegion : public RenderObjectWidget {
public:
    MouseRegion(MouseRegionHandlers handlers, WidgetPtr child,
                HitTestBehavior behavior = HitTestBehavior::opaque, KeyPtr key = nullptr);
    // Kept handlers, as for Listener. Throws ArgumentError when they are null.
    MouseRegion(MouseRegionHandlersPtr handlers, WidgetPtr child,
                HitTestBehavior behavior = HitTestBehavior::opaque, KeyPtr key = nullptr);
    RenderBoxPtr createRenderObject(BuildContext& context) const override;
    void updateRenderObject(BuildContext& context, RenderBox& renderObject) const override;

    const MouseRegionHandlersPtr handlers;
    const HitTestBehavior behavior;
};

}  // namespace tk
