#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "toolkit/input/mouse_cursor.h"
#include "toolkit/input/pointer_event.h"
#include "toolkit/rendering/hit_test.h"

namespace tk {

class RenderMouseRegion;

// Follows the mouse over the hover regions (RenderMouseRegion) of a render
// tree: tells regions when the mouse enters, moves over and leaves them, and
// picks the cursor of the top-most region under the mouse that sets one
// (MouseCursor::basic when none does). Regions that left the tree are
// forgotten without being told.
class MouseTracker {
public:
    explicit MouseTracker(std::function<void(MouseCursor)> setCursor);

    // A mouse event and the hit path at its position.
    void update(const PointerEvent& event, const std::vector<HitTestEntry>& path);
    // The tree changed under a mouse that did not move: hitTest gives the
    // path at the last position. Only enter, exit and the cursor follow.
    void refresh(const std::function<std::vector<HitTestEntry>(Offset)>& hitTest);

    bool hasMouse() const { return _lastEvent.has_value(); }
    MouseCursor cursor() const { return _cursor; }

private:
    struct Region {
        RenderMouseRegion* box;
        RenderBoxPtr keepAlive;
        Offset origin;
    };

    static std::vector<Region> _regionsOf(const std::vector<HitTestEntry>& path);
    void _apply(const PointerEvent& event, std::vector<Region> regions, bool hover);

    std::function<void(MouseCursor)> _setCursor;
    std::optional<PointerEvent> _lastEvent;
    std::vector<Region> _regions;  // top-most first
    MouseCursor _cursor = MouseCursor::basic;
};

}  // namespace tk
