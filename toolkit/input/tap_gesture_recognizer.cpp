/*
 * Recognizes a press and release that stay near one point. A tap needs both the arena's win and
 * the up event, which come in either order: didWin and the up branch each record theirs and call
 * _checkUp, which acts once both are there. Completed and failed taps alike end in _finish, which
 * resets the state and drops the route.
 */
#include "toolkit/input/tap_gesture_recognizer.h"

namespace tk {

void TapGestureRecognizer::didAddPointer(const PointerEvent& down) {
    _down = positionOf(down);
    _up.reset();
    _won = false;
    _sentDown = false;
}

void TapGestureRecognizer::handleEvent(const PointerEvent& event) {
    switch (event.kind) {
        case PointerEventKind::move:
            // Measured from the down point, not from the last move; a distance of exactly 18 is
            // still a tap.
            if ((event.position - _down.globalPosition).distance() > kTouchSlop) {
                _giveUp();
            }
            break;
        case PointerEventKind::up:
            _up = positionOf(event);
            // The pointer stays tracked while the arena is undecided, so a later win can still
            // complete the tap.
            stopRouting();
            _checkUp();
            break;
        case PointerEventKind::cancel:
            _giveUp();
            break;
        default:
            break;
    }
}

void TapGestureRecognizer::didWin() {
    _won = true;
    _checkDown();
    _checkUp();
}

void TapGestureRecognizer::didLose() {
    _finish(true);
}

void TapGestureRecognizer::_giveUp() {
    if (isInArena()) {
        resolve(GestureDisposition::rejected);  // continues in didLose
    } else {
        // After a win the arena has no verdict left to send, so the tap is ended directly.
        _finish(true);
    }
}

void TapGestureRecognizer::_checkDown() {
    if (_sentDown) {
        return;
    }
    _sentDown = true;
    invokeCallback("onTapDown", onTapDown, _down);
}

void TapGestureRecognizer::_checkUp() {
    if (!_won || !_up) {
        return;
    }
    const TapUpDetails up = *_up;
    invokeCallback("onTapUp", onTapUp, up);
    invokeCallback("onTap", onTap);
    _finish(false);
}

void TapGestureRecognizer::_finish(bool cancelled) {
    // Without a reported onTapDown there is nothing for the owner to undo.
    if (cancelled && _sentDown) {
        invokeCallback("onTapCancel", onTapCancel);
    }
    _sentDown = false;
    _won = false;
    _up.reset();
    stopRouting();
}

}  // namespace tk
