/*
 * Decides which pointer-aware boxes join a hit path and passes events on to their callbacks. A hit
 * test returns whether boxes beneath are shut out, and separately adds boxes to the result; the
 * behaviors and the absorbing box differ in how they combine the two. Handler sets are shared and
 * replaced whole.
 */
#include "toolkit/rendering/pointer_boxes.h"

#include "toolkit/rendering/hit_test.h"
#include "toolkit/rendering/pipeline_owner.h"

namespace tk {

bool RenderBehaviorBox::hitTest(HitTestResult& result, Offset position) {
    if (!size().contains(position)) {
        return false;
    }
    const bool hit = hitTestChildren(result, position) || hitTestSelf(position);
    // A translucent box with nothing hit inside it adds itself yet returns false, so the caller
    // goes on to what lies beneath. Children were tested first, so their entries precede this one.
    if (hit || _behavior == HitTestBehavior::translucent) {
        result.add(*this, position);
    }
    return hit;
}

bool RenderAbsorbPointer::hitTest(HitTestResult& result, Offset position) {
    if (!_absorbing || !_absorbing()) {
        return RenderBox::hitTest(result, position);
    }
    // The child's entries go into a scratch result that is dropped; only whether it was hit
    // counts. Where it was not, nothing is absorbed.
    HitTestResult unused(result.position());
    if (!RenderBox::hitTest(unused, position)) {
        return false;
    }
    result.add(*this, position);
    return true;
}

bool RenderBehaviorBox::hitTestSelf(Offset) {
    return _behavior == HitTestBehavior::opaque;
}

void RenderPointerListener::handleEvent(const PointerEvent& event, const HitTestEntry&) {
    // Held for the call, which may hand this box new handlers.
    const PointerHandlersPtr handlers = _handlers;
    const PointerHandler* handler = nullptr;
    switch (event.kind) {
        case PointerEventKind::down:
            handler = &handlers->onPointerDown;
            break;
        case PointerEventKind::move:
            handler = &handlers->onPointerMove;
            break;
        case PointerEventKind::up:
            handler = &handlers->onPointerUp;
            break;
        case PointerEventKind::cancel:
            handler = &handlers->onPointerCancel;
            break;
        case PointerEventKind::hover:
            handler = &handlers->onPointerHover;
            break;
        case PointerEventKind::scroll:
            handler = &handlers->onPointerSignal;
            break;
    }
    if (handler != nullptr && *handler) {
        (*handler)(event);
    }
}

void RenderMouseRegion::setHandlers(MouseRegionHandlersPtr handlers) {
    // Compared before the move below replaces the old set. A box outside a tree has no owner to
    // ask for a frame.
    const bool cursorChanged = handlers->cursor != _handlers->cursor;
    _handlers = std::move(handlers);
    if (cursorChanged && owner() != nullptr) {
        owner()->requestVisualUpdate();
    }
}

}  // namespace tk
