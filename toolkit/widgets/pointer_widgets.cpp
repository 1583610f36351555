/*
 * Connects Listener and MouseRegion to their render boxes. Both hold their handlers through a
 * shared pointer that is never null after construction, and pass it with the hit test behavior to
 * the box, at creation and on each update.
 */
#include "toolkit/widgets/pointer_widgets.h"

#include "toolkit/core/errors.h"

namespace tk {

// Moves the handlers into a new shared object and delegates, so the null check in the other
// constructor can't fail on this path.
Listener::Listener(PointerHandlers handlers, WidgetPtr child, HitTestBehavior behavior, KeyPtr key)
    : Listener(std::make_shared<const PointerHandlers>(std::move(handlers)), std::move(child),
               behavior, std::move(key)) {}

Listener::Listener(PointerHandlersPtr handlers, WidgetPtr child, HitTestBehavior behavior,
                   KeyPtr key)
    : RenderObjectWidget(std::move(key), std::move(child)),
      handlers(std::move(handlers)),
      behavior(behavior) {
    // The this-> matters: the bare name is the parameter, which has been moved from and is empty
    // by now, so testing it would throw every time.
    if (!this->handlers) {
        throw ArgumentError("A listener needs its handlers");
    }
}

RenderBoxPtr Listener::createRenderObject(BuildContext&) const {
    return std::make_shared<RenderPointerListener>(handlers, behavior);
}

// Both values are handed over on each update, since the box still has those of the previous
// widget.
void Listener::updateRenderObject(BuildContext&, RenderBox& renderObject) const {
    auto& listener = static_cast<RenderPointerListener&>(renderObject);
    listener.setHandlers(handlers);
    listener.setBehavior(behavior);
}

// Wraps the handlers afresh at each construction; a caller that rebuilds often can pass a kept
// pointer to the other constructor instead.
MouseRegion::MouseRegion(MouseRegionHandlers handlers, WidgetPtr child, HitTestBehavior behavior,
                         KeyPtr key)
    : MouseRegion(std::make_shared<const MouseRegionHandlers>(std::move(handlers)),
                  std::move(child), behavior, std::move(key)) {}

MouseRegion::MouseRegion(MouseRegionHandlersPtr handlers, WidgetPtr child, HitTestBehavior behavior,
                         KeyPtr key)
    : RenderObjectWidget(std::move(key), std::move(child)),
      handlers(std::move(handlers)),
      behavior(behavior) {
    // Tests the member, as the parameter of the same name was emptied by the move above.
    if (!this->handlers) {
        throw ArgumentError("A mouse region needs its handlers");
    }
}

RenderBoxPtr MouseRegion::createRenderObject(BuildContext&) const {
    return std::make_shared<RenderMouseRegion>(handlers, behavior);
}

void MouseRegion::updateRenderObject(BuildContext&, RenderBox& renderObject) const {
    auto& region = static_cast<RenderMouseRegion&>(renderObject);
    region.setHandlers(handlers);
    region.setBehavior(behavior);
}

}  // namespace tk
