/*
 * Ties a recognizer to one pointer through two links, a route for its events and a membership in
 * the arena. addPointer makes both, and each ends on its own: stopRouting cuts the route, and the
 * arena's verdict ends the membership. Only when both are gone is the pointer forgotten, so that a
 * new press can be taken.
 */
#include "toolkit/input/gesture_recognizer.h"

namespace tk {

double gestureSlop(PointerDeviceKind device) {
    return device == PointerDeviceKind::mouse ? kMouseSlop : kTouchSlop;
}

GestureRecognizer::GestureRecognizer(GestureContext& context) : _context(context) {}

GestureRecognizer::~GestureRecognizer() {
    dispose();
}

void GestureRecognizer::addPointer(const PointerEvent& down) {
    // Exactly the primary bit must be set: primary plus secondary is 1 + 2 = 3 and is ignored.
    if (_disposed || isTracking() || down.kind != PointerEventKind::down ||
        down.buttons != kPrimaryButton) {
        return;
    }
    _pointer = down.pointer;
    // Window position of the target's origin, fixed at the down, so later events keep the same
    // local frame.
    _localOrigin = down.position - down.localPosition;
    _route = _context.router.addRoute(down.pointer, [this](const PointerEvent& event) {
        handleEvent(event.transformed(_localOrigin));
    });
    _inArena = true;
    _context.arena.add(down.pointer, *this);
    didAddPointer(down);
}

void GestureRecognizer::dispose() {
    // Callbacks stop first: leaving the arena below must not reach the owner.
    _disposed = true;
    stopRouting();
    resolve(GestureDisposition::rejected);
}

void GestureRecognizer::acceptGesture(int pointer) {
    if (!_inArena || pointer != _pointer) {
        return;
    }
    // Cleared before didWin, so a resolve call made from there does nothing.
    _inArena = false;
    if (!_disposed) {
        didWin();
    }
    _forgetIfDone();
}

void GestureRecognizer::rejectGesture(int pointer) {
    if (!_inArena || pointer != _pointer) {
        return;
    }
    _inArena = false;
    if (!_disposed) {
        didLose();
    }
    _forgetIfDone();
}

void GestureRecognizer::resolve(GestureDisposition disposition) {
    if (_inArena) {
        _context.arena.resolve(*_pointer, *this, disposition);
    }
}

void GestureRecognizer::stopRouting() {
    if (_route) {
        _context.router.removeRoute(*_pointer, *_route);
        _route.reset();
    }
    _forgetIfDone();
}

void GestureRecognizer::_forgetIfDone() {
    // While _route or _inArena is set, _pointer must be too: stopRouting and resolve dereference
    // it.
    if (!_inArena && !_route) {
        _pointer.reset();
    }
}

std::string GestureRecognizer::_callbackContext(std::string_view name) {
    return "while handling the gesture callback " + std::string(name);
}

GesturePosition GestureRecognizer::positionOf(const PointerEvent& event) const {
    return {event.position, event.localPosition, event.device};
}

}  // namespace tk
