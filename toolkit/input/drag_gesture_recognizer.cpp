/*
 * Turns pointer events into a drag: onDown at the press, then either onCancel or onStart, updates
 * and onEnd. A press enters the possible state; moving past the slop asks for acceptance through
 * resolve, and the drag starts only in didWin. Positions are sampled throughout, so that the
 * release can compute a velocity from the latest ones.
 */
#include "toolkit/input/drag_gesture_recognizer.h"

#include <chrono>

#include "toolkit/core/enum_text.h"

namespace tk {
namespace {

// Velocity looks at the motion of the last 100 ms only: a pointer that
// rested before its release ends the drag at rest.
constexpr Duration kVelocityWindow = std::chrono::milliseconds(100);
// Bounds the memory of a long drag. With events 1 ms apart, 20 samples span 19 ms, so the velocity
// then rests on less than the full window.
constexpr size_t kMaxSamples = 20;

}  // namespace

std::string toString(DragAxis axis) {
    static constexpr std::array<std::string_view, 3> names = {"horizontal", "vertical", "free"};
    return enumText("DragAxis", names, axis);
}

DragGestureRecognizer::DragGestureRecognizer(GestureContext& context, DragAxis axis)
    : GestureRecognizer(context), _axis(axis) {}

void DragGestureRecognizer::didAddPointer(const PointerEvent& down) {
    _state = State::possible;
    _device = down.device;
    _initialPosition = down.position;
    _last = positionOf(down);
    _samples.clear();
    _remember(down);
    invokeCallback("onDown", onDown, _last);
}

void DragGestureRecognizer::handleEvent(const PointerEvent& event) {
    switch (event.kind) {
        case PointerEventKind::move:
            _remember(event);
            _last = positionOf(event);
            if (_state == State::accepted) {
                _update(event);
            } else if (_state == State::possible && _pastSlop()) {
                resolve(GestureDisposition::accepted);  // starts in didWin
            }
            break;
        case PointerEventKind::up:
        case PointerEventKind::cancel:
            // The release is sampled too: its time is what shows that the pointer rested before
            // it.
            _remember(event);
            if (_state == State::accepted) {
                // A cancelled pointer still ends a started drag with onEnd, but at zero velocity.
                _end(event.kind == PointerEventKind::up ? _velocity() : Offset{});
            } else {
                // Released before the drag started: what remains is a tap.
                resolve(GestureDisposition::rejected);  // cancels in didLose
            }
            break;
        default:
            break;
    }
}

// There is no slop test here: a win that arrives before the pointer has moved far starts the drag
// as well.
void DragGestureRecognizer::didWin() {
    if (_state == State::possible) {
        _start();
    }
}

void DragGestureRecognizer::didLose() {
    // Once the drag has started or ended, a loss must not add an onCancel to the callbacks already
    // made.
    if (_state != State::possible) {
        return;
    }
    _state = State::ready;
    stopRouting();
    invokeCallback("onCancel", onCancel);
}

Offset DragGestureRecognizer::_alongAxis(Offset offset) const {
    switch (_axis) {
        case DragAxis::horizontal:
            return {offset.dx, 0};
        case DragAxis::vertical:
            return {0, offset.dy};
        case DragAxis::free:
            break;
    }
    return offset;
}

bool DragGestureRecognizer::_pastSlop() const {
    // Measured from the press and along the axis only: for a horizontal drag, a move of (3, 40)
    // counts as 3.
    return _alongAxis(_last.globalPosition - _initialPosition).distance() > gestureSlop(_device);
}

void DragGestureRecognizer::_start() {
    _state = State::accepted;
    // Updates count from here, not from the press, so the motion spent crossing the slop is not
    // reported. If the drag starts at x = 20 and the next move is to 25, the first delta is 5.
    _reportedPosition = _last.globalPosition;
    invokeCallback("onStart", onStart, _last);
}

void DragGestureRecognizer::_update(const PointerEvent& event) {
    const Offset delta = _alongAxis(event.position - _reportedPosition);
    // Moves on even when nothing is reported, so each delta covers just the step since the
    // previous event.
    _reportedPosition = event.position;
    if (delta == Offset{}) {
        return;
    }
    invokeCallback("onUpdate", onUpdate,
                   DragUpdateDetails{delta, event.position, event.localPosition});
}

void DragGestureRecognizer::_end(Offset velocity) {
    _state = State::ready;
    stopRouting();
    invokeCallback("onEnd", onEnd, DragEndDetails{_alongAxis(velocity)});
}

void DragGestureRecognizer::_remember(const PointerEvent& event) {
    _samples.push_back({event.timeStamp, event.position});
    if (_samples.size() > kMaxSamples) {
        _samples.pop_front();
    }
}

// Average velocity per second between the newest sample and the oldest one within the window. For
// samples at 0, 150 and 200 ms the one at 150 is used, and 10 units since then give 200. There
// must be at least one sample, which handleEvent ensures by remembering the event first.
Offset DragGestureRecognizer::_velocity() const {
    const Sample& newest = _samples.back();
    const Sample* oldest = &newest;
    for (const Sample& sample : _samples) {
        if (newest.time - sample.time <= kVelocityWindow) {
            oldest = &sample;
            break;
        }
    }
    const double seconds = std::chrono::duration<double>(newest.time - oldest->time).count();
    // Happens when the newest sample is alone in the window, as after a rest, or when the times
    // are equal; dividing would fail.
    if (seconds <= 0) {
        return {};
    }
    return (newest.position - oldest->position) * (1 / seconds);
}

}  // namespace tk
