#pragma once

#include <functional>
#include <optional>

#include "toolkit/input/gesture_recognizer.h"

namespace tk {

using TapDownDetails = GesturePosition;
using TapUpDetails = GesturePosition;

// A primary press released within kTouchSlop of where it went down.
//
// onTapDown runs when the recognizer wins the arena (at once when it is the
// only member, otherwise at the latest on release); onTapUp and onTap follow
// the release. onTapCancel runs when a tap that already reported onTapDown
// ends otherwise: it moved too far, another recognizer won, or the pointer
// was cancelled.
class TapGestureRecognizer : public GestureRecognizer {
public:
    using GestureRecognizer::GestureRecognizer;

    std::function<void(const TapDownDetails&)> onTapDown;
    std::function<void(const TapUpDetails&)> onTapUp;
    std::function<void()> onTap;
    std::function<void()> onTapCancel;

protected:
    void didAddPointer(const PointerEvent& down) override;
    void handleEvent(const PointerEvent& event) override;
    void didWin() override;
    void didLose() override;

private:
    void _giveUp();
    void _checkDown();
    void _checkUp();
    void _finish(bool cancelled);

    GesturePosition _down;
    std::optional<GesturePosition> _up;
    bool _won = false;
    bool _sentDown = false;
};

}  // namespace tk
