#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "toolkit/input/drag_gesture_recognizer.h"
#include "toolkit/input/tap_gesture_recognizer.h"
#include "toolkit/rendering/pointer_boxes.h"
#include "toolkit/widgets/framework.h"

namespace tk {

struct DragHandlers {
    std::function<void(const DragDownDetails&)> onDown;
    std::function<void(const DragStartDetails&)> onStart;
    std::function<void(const DragUpdateDetails&)> onUpdate;
    std::function<void(const DragEndDetails&)> onEnd;
    std::function<void()> onCancel;

    bool any() const { return onDown || onStart || onUpdate || onEnd || onCancel; }
};

struct GestureHandlers {
    std::function<void(const TapDownDetails&)> onTapDown;
    std::function<void(const TapUpDetails&)> onTapUp;
    std::function<void()> onTap;
    std::function<void()> onTapCancel;
    DragHandlers horizontalDrag;
    DragHandlers verticalDrag;
    DragHandlers pan;  // free drag

    bool anyDrag() const { return horizontalDrag.any() || verticalDrag.any() || pan.any(); }
};

// Recognizes taps and drags on its child: one recognizer per kind of
// gesture that has a handler, all competing in the gesture arena for each
// press. Without a behavior it takes hits only where its child is hit (or
// anywhere in its bounds when it has no child).
class GestureDetector : public StatefulWidget {
public:
    GestureDetector(GestureHandlers handlers, WidgetPtr child,
                    std::optional<HitTestBehavior> behavior = {}, KeyPtr key = nullptr);
    std::unique_ptr<StateBase> createState() const override;

    bool anyTap() const { return onTapDown || onTapUp || onTap || onTapCancel; }

    // The tap handlers live in the widget; the drag handlers, which few
    // detectors have, in a record of their own, null without any. Buttons and
    // tabs make a detector at every rebuild, and the empty drag slots made up
    // three quarters of its size.
    const std::function<void(const TapDownDetails&)> onTapDown;
    const std::function<void(const TapUpDetails&)> onTapUp;
    const std::function<void()> onTap;
    const std::function<void()> onTapCancel;
    const std::shared_ptr<const GestureHandlers> dragHandlers;
    const WidgetPtr child;
    const std::optional<HitTestBehavior> behavior;
};

}  // namespace tk
