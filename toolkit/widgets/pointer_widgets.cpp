/*
 * Connects pointer and mouse handlers to the render boxes that receive the events. Creation and
 * update pass on the same two values, handlers and behavior, so an existing box ends up configured
 * like a new one.
 */
#include "toolkit/widgets/pointer_widgets.h"

namespace tk {

Listener::Listener(PointerHandlers handlers, WidgetPtr child, HitTestBehavior behavior, KeyPtr key)
    : RenderObjectWidget(std::move(key), {std::move(child)}),
      handlers(std::move(handlers)),
      behavior(behavior) {}

RenderBoxPtr Listener::createRenderObject(BuildContext&) const {
    return std::make_shared<RenderPointerListener>(handlers, behavior);
}

void Listener::updateRenderObject(BuildContext&, RenderBox& renderObject) const {
    auto& listener = static_cast<RenderPointerListener&>(renderObject);
    // The handlers are handed over on every update, because a rebuilt widget usually brings new
    // closures and the box would otherwise go on calling the old ones.
    listener.setHandlers(handlers);
    listener.setBehavior(behavior);
}

MouseRegion::MouseRegion(MouseRegionHandlers handlers, WidgetPtr child, HitTestBehavior behavior,
                         KeyPtr key)
    : RenderObjectWidget(std::move(key), {std::move(child)}),
      handlers(std::move(handlers)),
      behavior(behavior) {}

RenderBoxPtr MouseRegion::createRenderObject(BuildContext&) const {
    return std::make_shared<RenderMouseRegion>(handlers, behavior);
}

void MouseRegion::updateRenderObject(BuildContext&, RenderBox& renderObject) const {
    auto& region = static_cast<RenderMouseRegion&>(renderObject);
    region.setHandlers(handlers);
    region.setBehavior(behavior);
}

}  // namespace tk
