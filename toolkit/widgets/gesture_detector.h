#pragma once

#include <functional>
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

    bool anyTap() const { return onTapDown || onTapUp || onTap || onTapCancel; }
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

    const GestureHandlers handlers;
    const WidgetPtr child;
    const std::optional<HitTestBehavior> behavior;
};

}  // namespace tk
