#pragma once

#include <any>
#include <functional>
#include <optional>
#include <vector>

#include "toolkit/rendering/pointer_boxes.h"
#include "toolkit/widgets/framework.h"

// Drag and drop: a Draggable carries a value of type T; while it is dragged
// its feedback follows the pointer in the nearest Overlay, and the
// DragTarget<T> under the pointer (found by hit testing, deepest first) is
// asked whether it takes the value. Releasing over a target that said yes
// drops the value there.
namespace tk {

// How a drag ended.
struct DraggableDetails {
    bool wasAccepted = false;
    Offset offset;  // the feedback's top-left corner in window coordinates
};

struct DraggableCallbacks {
    std::function<void()> onDragStarted;
    // After every drag, before one of the two below.
    std::function<void(const DraggableDetails&)> onDragEnd;
    // Released where no target accepted the data, or the pointer was cancelled.
    std::function<void(Offset offset)> onDraggableCanceled;
    // Dropped on a target that accepted the data, after its onAccept.
    std::function<void()> onDragCompleted;
};

// The part of Draggable<T> that does not depend on T.
//
// The child stays in place. A press that moves further than the drag slop
// starts a drag; the feedback floats above everything in the nearest
// Overlay (StateError when there is none), held at feedbackAnchor, by
// default at the point of the child that was pressed. A drag outlives the
// Draggable: when the widget leaves the tree mid-drag, the drag goes on and
// still calls back the callbacks of its last widget.
class DraggableBase : public StatefulWidget {
public:
    DraggableBase(std::any data, WidgetPtr child, WidgetPtr feedback, DraggableCallbacks callbacks,
                  std::optional<Offset> feedbackAnchor, KeyPtr key);
    std::unique_ptr<StateBase> createState() const override;

    const std::any data;
    const WidgetPtr child;
    const WidgetPtr feedback;
    const DraggableCallbacks callbacks;
    const std::optional<Offset> feedbackAnchor;
};

template <typename T>
class Draggable final : public DraggableBase {
public:
    Draggable(T data, WidgetPtr child, WidgetPtr feedback, DraggableCallbacks callbacks = {},
              std::optional<Offset> feedbackAnchor = {}, KeyPtr key = nullptr)
        : DraggableBase(std::any(std::move(data)), std::move(child), std::move(feedback),
                        std::move(callbacks), feedbackAnchor, std::move(key)) {}
};

template <typename T>
struct DragTargetDetails {
    T data;
    Offset offset;  // the feedback's top-left corner in window coordinates
};

template <typename T>
struct DragTargetCallbacks {
    // Asked when a drag enters; none accepts every T.
    std::function<bool(const T&)> onWillAccept;
    std::function<void(const T&)> onAccept;
    // A drag that entered went elsewhere or ended without dropping here.
    std::function<void(const T&)> onLeave;
    std::function<void(const DragTargetDetails<T>&)> onMove;
};

class DragTargetState;

// The part of DragTarget<T> that does not depend on T. Its state keeps the
// data of the drags over it, which it accepted (candidates) or refused.
class DragTargetBase : public StatefulWidget {
public:
    DragTargetBase(HitTestBehavior hitTestBehavior, KeyPtr key);
    std::unique_ptr<StateBase> createState() const override;

    const HitTestBehavior hitTestBehavior;

protected:
    friend class DragTargetState;

    // A drag's data of another type than the target's is refused, and
    // reported neither to the callbacks nor to the builder.
    virtual bool willAccept(const std::any& data) const = 0;
    virtual void accept(const std::any& data) const = 0;
    virtual void leave(const std::any& data) const = 0;
    virtual void move(const std::any& data, Offset offset) const = 0;
    virtual WidgetPtr buildWith(BuildContext& context, const std::vector<std::any>& candidates,
                                const std::vector<std::any>& rejected) const = 0;
};

// Where a Draggable<T> can be dropped. The builder shows the data of the
// drags over it that it accepted and refused. By default the target is hit
// anywhere in its bounds and lets hits through to what lies beneath.
template <typename T>
class DragTarget final : public DragTargetBase {
public:
    using Builder = std::function<WidgetPtr(BuildContext&, const std::vector<T>& candidates,
                                            const std::vector<T>& rejected)>;

    explicit DragTarget(Builder builder, DragTargetCallbacks<T> callbacks = {},
                        HitTestBehavior hitTestBehavior = HitTestBehavior::translucent,
                        KeyPtr key = nullptr)
        : DragTargetBase(hitTestBehavior, std::move(key)),
          builder(std::move(builder)),
          callbacks(std::move(callbacks)) {}

    const Builder builder;
    const DragTargetCallbacks<T> callbacks;

protected:
    bool willAccept(const std::any& data) const override {
        const T* value = std::any_cast<T>(&data);
        return value != nullptr && (!callbacks.onWillAccept || callbacks.onWillAccept(*value));
    }
    void accept(const std::any& data) const override { _call(callbacks.onAccept, data); }
    void leave(const std::any& data) const override { _call(callbacks.onLeave, data); }
    void move(const std::any& data, Offset offset) const override {
        const T* value = std::any_cast<T>(&data);
        if (value != nullptr && callbacks.onMove) {
            callbacks.onMove(DragTargetDetails<T>{*value, offset});
        }
    }
    WidgetPtr buildWith(BuildContext& context, const std::vector<std::any>& candidates,
                        const std::vector<std::any>& rejected) const override {
        return builder(context, _valuesOf(candidates), _valuesOf(rejected));
    }

private:
    static void _call(const std::function<void(const T&)>& callback, const std::any& data) {
        const T* value = std::any_cast<T>(&data);
        if (value != nullptr && callback) {
            callback(*value);
        }
    }
    static std::vector<T> _valuesOf(const std::vector<std::any>& data) {
        std::vector<T> values;
        for (const std::any& item : data) {
            if (const T* value = std::any_cast<T>(&item)) {
                values.push_back(*value);
            }
        }
        return values;
    }
};

}  // namespace tk
