#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "toolkit/input/mouse_cursor.h"
#include "toolkit/input/pointer_event.h"
#include "toolkit/rendering/render_box.h"

namespace tk {

// How a box that reacts to pointers takes part in hit testing.
enum class HitTestBehavior {
    deferToChild,  // hit only where a child is hit
    opaque,        // hit anywhere in its bounds; boxes beneath are not tested
    translucent,   // hit anywhere in its bounds; boxes beneath are tested too
};

class RenderBehaviorBox : public RenderBox {
public:
    explicit RenderBehaviorBox(HitTestBehavior behavior) : _behavior(behavior) {}
    void setBehavior(HitTestBehavior behavior) { _behavior = behavior; }
    HitTestBehavior behavior() const { return _behavior; }
    bool hitTest(HitTestResult& result, Offset position) override;

protected:
    bool hitTestSelf(Offset position) override;

private:
    HitTestBehavior _behavior;
};

using PointerHandler = std::function<void(const PointerEvent&)>;

// Raw pointer events of the pointers whose hit path holds this box.
struct PointerHandlers {
    PointerHandler onPointerDown;
    PointerHandler onPointerMove;
    PointerHandler onPointerUp;
    PointerHandler onPointerCancel;
    PointerHandler onPointerHover;
    PointerHandler onPointerSignal;  // scroll
};

// Shared by the widgets that hand them on and the box that calls them, so
// that a rebuild hands over a pointer rather than six callbacks.
using PointerHandlersPtr = std::shared_ptr<const PointerHandlers>;

class RenderPointerListener : public RenderBehaviorBox {
public:
    // handlers must not be null.
    RenderPointerListener(PointerHandlersPtr handlers, HitTestBehavior behavior)
        : RenderBehaviorBox(behavior), _handlers(std::move(handlers)) {}
    void setHandlers(PointerHandlersPtr handlers) { _handlers = std::move(handlers); }
    void handleEvent(const PointerEvent& event, const HitTestEntry& entry) override;

private:
    PointerHandlersPtr _handlers;
};

// A hover region: the binding's hover tracking calls these as the mouse
// enters, moves over and leaves it, and shows the cursor of the top-most
// region under the mouse that sets one (none: what lies beneath decides).
struct MouseRegionHandlers {
    PointerHandler onEnter;
    PointerHandler onHover;
    PointerHandler onExit;
    std::optional<MouseCursor> cursor;
};

// Shared like pointer handlers.
using MouseRegionHandlersPtr = std::shared_ptr<const MouseRegionHandlers>;

class RenderMouseRegion final : public RenderBehaviorBox {
public:
    // handlers must not be null.
    RenderMouseRegion(MouseRegionHandlersPtr handlers, HitTestBehavior behavior)
        : RenderBehaviorBox(behavior), _handlers(std::move(handlers)) {}
    void setHandlers(MouseRegionHandlersPtr handlers);
    const MouseRegionHandlers& handlers() const { return *_handlers; }

private:
    MouseRegionHandlersPtr _handlers;
};

// Paints its child but takes no pointer hits, so they reach what lies
// beneath it.
class RenderIgnorePointer : public RenderBox {
public:
    bool hitTest(HitTestResult&, Offset) override { return false; }
};

// While absorbing answers true, a hit on its child stops here: the child
// hears nothing, and neither does what lies beneath. Asked at every hit
// test, so that it may depend on the time.
class RenderAbsorbPointer : public RenderBox {
public:
    explicit RenderAbsorbPointer(std::function<bool()> absorbing)
        : _absorbing(std::move(absorbing)) {}
    void setAbsorbing(std::function<bool()> absorbing) { _absorbing = std::move(absorbing); }
    bool hitTest(HitTestResult& result, Offset position) override;

private:
    std::function<bool()> _absorbing;
};

}  // namespace tk
