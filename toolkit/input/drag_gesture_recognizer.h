#pragma once

#include <deque>
#include <functional>

#include "toolkit/input/gesture_recognizer.h"

namespace tk {

enum class DragAxis { horizontal, vertical, free };

std::string toString(DragAxis axis);

using DragDownDetails = GesturePosition;
using DragStartDetails = GesturePosition;

struct DragUpdateDetails {
    Offset delta;  // since the previous update (or the start); zero across the axis
    Offset globalPosition;
    Offset localPosition;
};

struct DragEndDetails {
    Offset velocity;  // logical pixels per second, zero across the axis
};

// A primary press that moves along an axis.
//
// onDown runs on the press. The drag starts when the pointer moves further
// than gestureSlop() along the axis (the recognizer then claims the arena),
// or when the recognizer wins the arena without moving, e.g. as its only
// member. onStart reports the position at that moment; each later move with
// a non-zero component along the axis gives onUpdate. Every started drag
// ends with exactly one onEnd, on release or cancel (then with zero
// velocity). A press that ends before the drag starts gives onCancel: on
// release the recognizer gives the gesture up, so a press released without
// moving is left to a competing tap.
class DragGestureRecognizer : public GestureRecognizer {
public:
    DragGestureRecognizer(GestureContext& context, DragAxis axis);

    DragAxis axis() const { return _axis; }

    std::function<void(const DragDownDetails&)> onDown;
    std::function<void(const DragStartDetails&)> onStart;
    std::function<void(const DragUpdateDetails&)> onUpdate;
    std::function<void(const DragEndDetails&)> onEnd;
    std::function<void()> onCancel;

protected:
    void didAddPointer(const PointerEvent& down) override;
    void handleEvent(const PointerEvent& event) override;
    void didWin() override;
    void didLose() override;

private:
    enum class State { ready, possible, accepted };
    struct Sample {
        Duration time;
        Offset position;
    };

    Offset _alongAxis(Offset offset) const;
    bool _pastSlop() const;
    void _start();
    void _update(const PointerEvent& event);
    void _end(Offset velocity);
    void _remember(const PointerEvent& event);
    Offset _velocity() const;

    DragAxis _axis;
    State _state = State::ready;
    PointerDeviceKind _device = PointerDeviceKind::mouse;
    Offset _initialPosition;
    GesturePosition _last;     // the latest position seen
    Offset _reportedPosition;  // global position of the latest onStart/onUpdate
    std::deque<Sample> _samples;
};

}  // namespace tk
