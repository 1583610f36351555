#pragma once

#include <string>

#include "toolkit/async/event_loop.h"
#include "toolkit/core/geometry.h"

namespace tk {

enum class PointerDeviceKind { mouse, touch, stylus, unknown };
enum class PointerEventKind { down, move, up, cancel, hover, scroll };

std::string toString(PointerDeviceKind kind);
std::string toString(PointerEventKind kind);

// Bits of PointerEvent::buttons. A touch or stylus contact counts as the
// primary button.
inline constexpr int kPrimaryButton = 1;
inline constexpr int kSecondaryButton = 2;
inline constexpr int kMiddleButton = 4;
// The side buttons of a mouse, which browsers take for back and forward.
inline constexpr int kBackButton = 8;
inline constexpr int kForwardButton = 16;

// One pointer signal. A mouse keeps one pointer id for its whole life; each
// touch contact gets a new one. Between down and up/cancel the pointer is
// "pressed" and its events are move; otherwise they are hover.
struct PointerEvent {
    PointerEventKind kind = PointerEventKind::hover;
    int pointer = 0;
    PointerDeviceKind device = PointerDeviceKind::mouse;
    int buttons = 0;         // the buttons held during (for up: before) this event
    Offset position;         // window coordinates, logical pixels
    Offset localPosition;    // in the coordinates of the receiver, see transformed
    double radiusMajor = 0;  // contact size; 0 for a mouse
    double radiusMinor = 0;
    double pressure = 0;  // 0..1; a mouse reports 1 while a button is held
    Offset scrollDelta;   // scroll only: logical pixels, positive = content moves up/left
    Duration timeStamp{};

    // The same event with localPosition = position - originOfLocal.
    PointerEvent transformed(Offset originOfLocal) const;
};

}  // namespace tk
