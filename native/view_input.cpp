/*
 * Turns the argument values of the view's input calls into commands for the engine's Input domain.
 * The helpers check the shape and range of the arguments and throw tk::ArgumentError; each method
 * finishes its checks before it changes any state, so a refused call leaves the input as it was.
 * Between calls ViewInput keeps the pointer position, the held buttons, the last press, the
 * touches and the modifiers. Modifiers are set by key events alone, and mouse and touch events
 * repeat the latest ones. The free functions at the end keep view sizes within the frame limit.
 */
#include "native/view_input.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "native/frame_decoder.h"
#include "toolkit/core/errors.h"

namespace native {
namespace {

using tk::ChannelValue;

// Keys and codes are short DOM names ("ArrowLeft", "KeyA", "Ü").
constexpr size_t kMaxKeyNameBytes = 64;
constexpr size_t kMaxInsertedTextBytes = 64 * 1024;
// All four bits make 15, so a plain range check of 0 to 15 admits exactly their combinations.
constexpr int kAllModifiers = 1 | 2 | 4 | 8;

// Being noreturn, it lets the helpers go on after a failed check as if the value were good, with
// no return of their own.
[[noreturn]] void refuse(std::string_view call, std::string_view problem) {
    throw tk::ArgumentError("Invalid arguments for \"" + std::string(call) +
                            "\": " + std::string(problem));
}

// The result refers into arguments and is good only as long as they are.
const ChannelValue::List& listOf(const ChannelValue& arguments, size_t length,
                                 std::string_view call) {
    if (arguments.kind() != ChannelValue::Kind::list || arguments.asList().size() != length) {
        refuse(call, "expected a list of " + std::to_string(length) + " numbers, got " +
                         arguments.toString());
    }
    return arguments.asList();
}

// Takes integers as well as reals, so a whole coordinate may come as either. NaN and infinities
// are refused: JSON has no way to write them, and they would spoil the later comparisons and
// clamps.
double number(const ChannelValue& value, std::string_view call) {
    double result = 0;
    if (value.kind() == ChannelValue::Kind::real) {
        result = value.asDouble();
    } else if (value.kind() == ChannelValue::Kind::integer) {
        result = double(value.asInt());
    } else {
        refuse(call, "expected a number, got " + value.toString());
    }
    if (!std::isfinite(result)) {
        refuse(call, "expected a finite number");
    }
    return result;
}

// Stricter than number(): a real is refused even when it is whole, such as 1.0.
int64_t integer(const ChannelValue& value, std::string_view call, std::string_view name) {
    if (value.kind() != ChannelValue::Kind::integer) {
        refuse(call, std::string(name) + " must be an integer, got " + value.toString());
    }
    return value.asInt();
}

const ChannelValue::Map& mapOf(const ChannelValue& arguments, std::string_view call) {
    if (arguments.kind() != ChannelValue::Kind::map) {
        refuse(call, "expected a map, got " + arguments.toString());
    }
    return arguments.asMap();
}

// Callers run mapOf first, so that arguments is known to be a map here. The limit counts bytes,
// not characters, and a text of exactly maxBytes still passes.
const std::string& textEntry(const ChannelValue& arguments, std::string_view call,
                             std::string_view name, size_t maxBytes) {
    const ChannelValue& value = arguments[name];
    if (value.kind() != ChannelValue::Kind::string) {
        refuse(call, std::string(name) + " must be a text, got " + value.toString());
    }
    if (value.asString().size() > maxBytes) {
        refuse(call, std::string(name) + " is longer than " + std::to_string(maxBytes) + " bytes");
    }
    return value.asString();
}

// PointerButton index to the engine's button name and bit.
struct EngineButton {
    const char* name;
    // One bit of the "buttons" mask: left and right held together make 3. Zero marks the entry
    // that is no button.
    int bit;
};
constexpr EngineButton kButtons[] = {{"none", 0}, {"left", 1}, {"right", 2}, {"middle", 4}};

// Keys whose press types a character that insertText does not carry: the
// engine acts on them (submit a form, move the focus) only when it sees that
// character.
const char* controlCharacter(std::string_view key) {
    if (key == "Enter") {
        return "\r";
    }
    if (key == "Tab") {
        return "\t";
    }
    // Null tells keyChanged that the raw key down is enough.
    return nullptr;
}

}  // namespace

// The part all mouse events share, read from the state at the time of the call: callers must
// update the position and the buttons first.
nlohmann::json ViewInput::_mouseEvent(std::string type) const {
    return {{"type", std::move(type)},
            {"x", _x},
            {"y", _y},
            {"buttons", _buttons},
            {"modifiers", _modifiers}};
}

EngineCommand ViewInput::cursorMoved(const ChannelValue& arguments) {
    const auto& position = listOf(arguments, 2, "setCursorPos");
    // Both numbers are read before either is stored, so a bad y cannot leave a new x beside an old
    // y.
    const double x = number(position[0], "setCursorPos");
    const double y = number(position[1], "setCursorPos");
    _x = x;
    _y = y;
    nlohmann::json params = _mouseEvent("mouseMoved");
    // A move with a button held is a drag; the engine wants to know which.
    for (const EngineButton& button : kButtons) {
        // Only one button can be named, so the first held one in table order wins: with right and
        // middle held (6) it is "right". With none held the entry is left out.
        if (button.bit && (_buttons & button.bit)) {
            params["button"] = button.name;
            break;
        }
    }
    return {"Input.dispatchMouseEvent", std::move(params)};
}

// A press sets its bit and a release clears it before the event is built, so "buttons" holds the
// button on its press and no longer on its release. Only a press touches _lastPress.
std::vector<EngineCommand> ViewInput::buttonChanged(const ChannelValue& arguments, TimePoint now) {
    constexpr std::string_view call = "setPointerButton";
    mapOf(arguments, call);
    const int64_t index = integer(arguments["button"], call, "button");
    if (index < 0 || index >= int64_t(std::size(kButtons))) {
        refuse(call, "button " + std::to_string(index) + " is not a PointerButton index");
    }
    const ChannelValue& isDown = arguments["isDown"];
    if (isDown.kind() != ChannelValue::Kind::boolean) {
        refuse(call, "isDown must be a boolean, got " + isDown.toString());
    }
    const EngineButton& button = kButtons[index];
    // "none" is a valid index but there is nothing to tell the engine.
    if (!button.bit) {
        return {};
    }
    if (isDown.asBool()) {
        // Compared with the press just before, not with the first of the run, so a run may drift
        // further than the slop in all. Three quick left presses in one place count 1, 2, 3; a
        // right press among them starts at 1, and so does the left press after it.
        const bool continues = _lastPress.button == button.bit &&
                               now - _lastPress.time <= kMultiClickInterval &&
                               std::abs(_x - _lastPress.x) <= kMultiClickSlop &&
                               std::abs(_y - _lastPress.y) <= kMultiClickSlop;
        // The right side is worked out in full before the assignment, so clickCount is still the
        // previous press's here.
        _lastPress = {.button = button.bit,
                      .x = _x,
                      .y = _y,
                      .time = now,
                      .clickCount = continues ? _lastPress.clickCount + 1 : 1};
        _buttons |= button.bit;
    } else {
        _buttons &= ~button.bit;
    }
    nlohmann::json params = _mouseEvent(isDown.asBool() ? "mousePressed" : "mouseReleased");
    params["button"] = button.name;
    // A release repeats the count of its press, so the second release of a double click also says
    // 2. If another button was pressed in between, _lastPress is no longer this button's and the
    // count is 1.
    params["clickCount"] = _lastPress.button == button.bit ? _lastPress.clickCount : 1;
    return {{"Input.dispatchMouseEvent", std::move(params)}};
}

EngineCommand ViewInput::scrolled(const ChannelValue& arguments) {
    const auto& delta = listOf(arguments, 2, "setScrollDelta");
    const double dx = number(delta[0], "setScrollDelta");
    const double dy = number(delta[1], "setScrollDelta");
    nlohmann::json params = _mouseEvent("mouseWheel");
    // The engine counts scrolling the other way: a delta of (0, -120) goes out as deltaY 120.
    params["deltaX"] = -dx;
    params["deltaY"] = -dy;
    return {"Input.dispatchMouseEvent", std::move(params)};
}

nlohmann::json ViewInput::_touchPoints() const {
    // An explicit array, so that no touches at all is sent as [] and not as null.
    nlohmann::json points = nlohmann::json::array();
    for (const auto& [id, point] : _touches) {
        points.push_back({{"x", point.x},
                          {"y", point.y},
                          {"radiusX", point.radius},
                          {"radiusY", point.radius},
                          {"force", point.force},
                          {"id", id}});
    }
    return points;
}

// Updates the one pointer the call names, then sends every point still in contact.
EngineCommand ViewInput::touched(const ChannelValue& arguments) {
    constexpr std::string_view call = "setPointerUpdate";
    const auto& values = listOf(arguments, 6, call);
    const int64_t pointer = integer(values[0], call, "the pointer id");
    const int64_t kind = integer(values[1], call, "the kind");
    // The fifth value is a diameter, halved for the engine: 20 gives a radius of 10. A negative
    // one becomes 0, and the force is held within 0 to 1.
    const TouchPoint point{.x = number(values[2], call),
                           .y = number(values[3], call),
                           .radius = std::max(0.0, number(values[4], call) / 2),
                           .force = std::clamp(number(values[5], call), 0.0, 1.0)};
    // WebviewPointerEventKind: 1 down, 4 up, 5 update.
    const char* type = nullptr;
    // A down for a pointer already in contact replaces its point.
    if (kind == 1) {
        type = "touchStart";
        _touches[pointer] = point;
    } else if (kind == 5) {
        // An update must not start a touch: the engine would get a touchMove for a point it never
        // saw start.
        if (!_touches.contains(pointer)) {
            refuse(call, "pointer " + std::to_string(pointer) + " is not touching");
        }
        type = "touchMove";
        _touches[pointer] = point;
    } else if (kind == 4) {
        if (!_touches.contains(pointer)) {
            refuse(call, "pointer " + std::to_string(pointer) + " is not touching");
        }
        type = "touchEnd";
        // Erased before _touchPoints() runs, as the engine knows the lifted finger by its absence.
        // The last finger up sends an empty list.
        _touches.erase(pointer);
    } else {
        refuse(call, "kind " + std::to_string(kind) + " is not down (1), up (4) or update (5)");
    }
    // The engine compares the points in contact with the previous event's.
    return {"Input.dispatchTouchEvent",
            {{"type", type}, {"touchPoints", _touchPoints()}, {"modifiers", _modifiers}}};
}

// A key up gives one command. A key down gives a raw key down, followed by a "char" event for
// Enter and Tab unless a command modifier is held.
std::vector<EngineCommand> ViewInput::keyChanged(const ChannelValue& arguments) {
    constexpr std::string_view call = "sendKeyEvent";
    mapOf(arguments, call);
    const std::string& type = textEntry(arguments, call, "type", kMaxKeyNameBytes);
    if (type != "keyDown" && type != "keyUp") {
        refuse(call, "type must be \"keyDown\" or \"keyUp\", got \"" + type + "\"");
    }
    const std::string& key = textEntry(arguments, call, "key", kMaxKeyNameBytes);
    const std::string& code = textEntry(arguments, call, "code", kMaxKeyNameBytes);
    const int64_t keyCode =
        integer(arguments["windowsVirtualKeyCode"], call, "windowsVirtualKeyCode");
    const int64_t modifiers = integer(arguments["modifiers"], call, "modifiers");
    if (keyCode < 0 || keyCode > 255) {
        refuse(call, "windowsVirtualKeyCode must lie in 0 to 255");
    }
    if (modifiers < 0 || modifiers > kAllModifiers) {
        refuse(call, "modifiers must be a combination of 1, 2, 4 and 8");
    }
    // Kept for the mouse and touch events that follow, on key up as on key down; otherwise a click
    // after Ctrl was let go would still count as a Ctrl+click.
    _modifiers = int(modifiers);
    const nlohmann::json base = {{"key", key},
                                 {"code", code},
                                 {"windowsVirtualKeyCode", keyCode},
                                 {"nativeVirtualKeyCode", keyCode},
                                 {"modifiers", modifiers}};
    // Each event gets its own copy of base, so the text added to the "char" event stays out of the
    // others.
    auto event = [&base](const char* engineType) {
        nlohmann::json params = base;
        params["type"] = engineType;
        return EngineCommand{"Input.dispatchKeyEvent", std::move(params)};
    };
    if (type == "keyUp") {
        return {event("keyUp")};
    }
    // A raw key down types nothing: text comes through insertText, so that
    // input methods and dead keys work. Editing keys and shortcuts (Backspace,
    // arrows, Ctrl+A/C/V/X/Z) act on the raw key down in the engine.
    std::vector<EngineCommand> commands = {event("rawKeyDown")};
    // Shift (8) is left out on purpose of the test: Shift+Tab still types its character (8 & 7 is
    // 0), while Ctrl+Enter (2 & 7 is 2) sends the raw key down alone.
    constexpr int kCommandModifiers = 1 | 2 | 4;  // Alt, Ctrl, Meta
    if (const char* character = controlCharacter(key);
        character && !(modifiers & kCommandModifiers)) {
        EngineCommand typed = event("char");
        typed.params["text"] = character;
        typed.params["unmodifiedText"] = character;
        commands.push_back(std::move(typed));
    }
    return commands;
}

// An empty text passes; one over the limit is refused whole, not cut.
EngineCommand ViewInput::textInserted(const ChannelValue& arguments) {
    mapOf(arguments, "insertText");
    return {"Input.insertText",
            {{"text", textEntry(arguments, "insertText", "text", kMaxInsertedTextBytes)}}};
}

ViewSize readViewSize(const ChannelValue& arguments) {
    const auto& size = listOf(arguments, 2, "setSize");
    const double width = number(size[0], "setSize");
    const double height = number(size[1], "setSize");
    if (width < 0 || height < 0) {
        refuse("setSize", "width and height must not be negative");
    }
    // No ratio below 1 makes frames smaller than their logical size, so this
    // is the most any ratio can show.
    auto side = [](double logical) {
        // Clamped while still a double, since converting a double beyond the range of int is
        // undefined. A side of 0 or 0.4 becomes 1, and 799.5 becomes 800.
        return int(std::clamp(std::round(logical), 1.0, double(kMaxFrameSide)));
    };
    return {.width = side(width), .height = side(height)};
}

// Limits each side by itself, so the proportions may change. The floor keeps the scaled side
// within the limit: were that 1000, a ratio of 3 would allow 333, which makes 999. Ratios below 1
// count as 1.
ViewSize fitFrameLimit(ViewSize size, double devicePixelRatio) {
    const int largest = int(std::floor(kMaxFrameSide / std::max(devicePixelRatio, 1.0)));
    return {.width = std::min(size.width, largest), .height = std::min(size.height, largest)};
}

bool frameFitsView(int width, int height, ViewSize size, double devicePixelRatio) {
    size = fitFrameLimit(size, devicePixelRatio);
    return std::abs(width - size.width * devicePixelRatio) < 1.5 &&
           std::abs(height - size.height * devicePixelRatio) < 1.5;
}

}  // namespace native
