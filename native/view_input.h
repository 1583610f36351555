#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "toolkit/platform/channel_value.h"

namespace native {

// A DevTools command to send on the view's session.
struct EngineCommand {
    std::string method;
    nlohmann::json params;

    bool operator==(const EngineCommand&) const = default;
};

// Turns the per-view input calls into the engine's input commands, keeping
// what the engine needs between calls: where the pointer is, which buttons
// are held (so that a move while pressed is a drag), how many clicks a press
// continues (so that double-clicks select words), the touch points in
// contact and the modifier keys of the last key event.
//
// Each method checks its argument and throws ArgumentError with a message
// naming the call and the problem; the state is then unchanged.
class ViewInput {
public:
    using TimePoint = std::chrono::steady_clock::time_point;

    // Presses closer than this in time and space continue a click sequence.
    static constexpr std::chrono::milliseconds kMultiClickInterval{500};
    static constexpr double kMultiClickSlop = 4;

    // "setCursorPos": [x, y].
    EngineCommand cursorMoved(const tk::ChannelValue& arguments);
    // "setPointerButton": {"button": index, "isDown": bool}. Empty for the
    // button "none", which the engine cannot press.
    std::vector<EngineCommand> buttonChanged(const tk::ChannelValue& arguments, TimePoint now);
    // "setScrollDelta": [dx, dy], a scroll delta (positive towards the
    // content further up and left), which the wheel event takes negated.
    EngineCommand scrolled(const tk::ChannelValue& arguments);
    // "setPointerUpdate": [pointer id, kind index, x, y, size, pressure].
    EngineCommand touched(const tk::ChannelValue& arguments);
    // "sendKeyEvent": {"type", "key", "code", "windowsVirtualKeyCode", "modifiers"}.
    std::vector<EngineCommand> keyChanged(const tk::ChannelValue& arguments);
    // "insertText": {"text"}.
    static EngineCommand textInserted(const tk::ChannelValue& arguments);

    // Where the pointer is, in the page's CSS pixels.
    std::pair<double, double> pointer() const { return {_x, _y}; }

private:
    struct Press {
        int button = 0;
        double x = 0;
        double y = 0;
        TimePoint time;
        int clickCount = 0;
    };
    struct TouchPoint {
        double x, y, radius, force;
    };

    nlohmann::json _mouseEvent(std::string type) const;
    nlohmann::json _touchPoints() const;

    double _x = 0;
    double _y = 0;
    int _buttons = 0;  // bit set: 1 left, 2 right, 4 middle
    int _modifiers = 0;
    Press _lastPress;
    std::map<int64_t, TouchPoint> _touches;
};

// "setSize": [width, height] in logical pixels, rounded and at least 1 (0
// lifts the engine's override). Throws ArgumentError.
struct ViewSize {
    int width = 1024;
    int height = 768;

    bool operator==(const ViewSize&) const = default;
};
ViewSize readViewSize(const tk::ChannelValue& arguments);
// size, cut down so that its frames at devicePixelRatio stay within what the
// frame decoder accepts. A view keeps the size it was given and is fitted
// whenever its metrics are sent, at the ratio of that moment.
ViewSize fitFrameLimit(ViewSize size, double devicePixelRatio);

// Whether a frame of width by height pixels shows a page laid out at size
// (as fitted) and devicePixelRatio. The engine rounds the size at a
// fractional ratio its own way, so each side may be a pixel off; a frame that
// the engine captured from the page's former layout fits it into the new size
// keeping its own proportions, and misses by more.
bool frameFitsView(int width, int height, ViewSize size, double devicePixelRatio);

}  // namespace native
