#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "toolkit/core/error_report.h"
#include "toolkit/input/gesture_context.h"
#include "toolkit/input/pointer_event.h"

namespace tk {

// How far a touch may wander before a press stops being a tap, and how far
// along its axis it must move to become a drag.
inline constexpr double kTouchSlop = 18;
// A mouse is precise: 4 logical pixels tell a drag from the jitter of a
// click. A lone tap recognizer still tolerates kTouchSlop for any device;
// the smaller slop matters only where a drag competes with it.
inline constexpr double kMouseSlop = 4;

// The drag slop for a device: kMouseSlop for a mouse, kTouchSlop otherwise.
double gestureSlop(PointerDeviceKind device);

// Where a gesture touched down, started or lifted.
struct GesturePosition {
    Offset globalPosition;  // window coordinates
    Offset localPosition;   // coordinates of the target that received the down
    PointerDeviceKind kind = PointerDeviceKind::mouse;
};

// Base of the recognizers: tracks one pointer at a time, from a primary-button
// down until the gesture ends. Owned by the state of a gesture detector.
//
// Callbacks run guarded: an exception they throw goes to reportError and the
// recognizer carries on. After dispose() (or during destruction) no callback
// runs and the recognizer has left every arena.
class GestureRecognizer : public GestureArenaMember {
public:
    explicit GestureRecognizer(GestureContext& context);
    ~GestureRecognizer() override;
    GestureRecognizer(const GestureRecognizer&) = delete;
    GestureRecognizer& operator=(const GestureRecognizer&) = delete;

    // Called with the down event as delivered to the detector (localPosition
    // in the detector's coordinates). Joins the pointer's arena and routes its
    // later events here. Ignored when it is not a press of the primary button
    // alone, while another pointer is tracked, and after dispose().
    void addPointer(const PointerEvent& down);
    void dispose();

    bool isTracking() const { return _pointer.has_value(); }

    void acceptGesture(int pointer) final;
    void rejectGesture(int pointer) final;

protected:
    // A tracked down arrived; the recognizer is in the arena and routed.
    virtual void didAddPointer(const PointerEvent& down) = 0;
    // A later event of the tracked pointer, localPosition filled in.
    virtual void handleEvent(const PointerEvent& event) = 0;
    // The arena decided; the recognizer is no longer a member.
    virtual void didWin() = 0;
    virtual void didLose() = 0;

    // Asks the arena; does nothing once the arena decided about this pointer.
    void resolve(GestureDisposition disposition);
    // No more events wanted. The pointer is forgotten once the arena has
    // decided as well.
    void stopRouting();
    bool isInArena() const { return _inArena; }

    // Runs a user callback with args, guarded, unless it is empty or the
    // recognizer is disposed.
    template <typename Callback, typename... Args>
    void invokeCallback(std::string_view name, const Callback& callback, const Args&... args) {
        if (!_disposed && callback) {
            guarded(_callbackContext(name), [&] { callback(args...); });
        }
    }

    GesturePosition positionOf(const PointerEvent& event) const;

private:
    void _forgetIfDone();
    static std::string _callbackContext(std::string_view name);

    GestureContext& _context;
    std::optional<int> _pointer;
    std::optional<PointerRouteId> _route;
    bool _inArena = false;
    bool _disposed = false;
    Offset _localOrigin;
};

}  // namespace tk
