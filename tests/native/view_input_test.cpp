/*
 * Checks how arguments from the view's channel become input commands for the browser engine.
 * ViewInput remembers things between calls, among them the cursor's position, the pressed button,
 * the modifiers and the touches, so tests feed one instance a sequence and read the params of the
 * commands it returns. Arguments that do not fit must throw tk::ArgumentError with an exact
 * message. The last tests cover the functions that round, limit and compare view sizes.
 */
#include "native/view_input.h"

#include <gtest/gtest.h>

#include "toolkit/core/errors.h"

namespace native {
namespace {

using nlohmann::json;
using List = tk::ChannelValue::List;
using Map = tk::ChannelValue::Map;
using namespace std::chrono_literals;

// Times are handed in, so presses can be spaced by adding to this point without any waiting.
const ViewInput::TimePoint kStart{};

// The index is the channel's own: 2 comes out as "right", 3 as "middle", 0 sends nothing and 4 is
// refused.
tk::ChannelValue button(int index, bool isDown) {
    return Map{{"button", index}, {"isDown", isDown}};
}

// Presses and releases at the same moment, so the button is up again before the next press, and
// returns the press's params. If the press sent no command, at(0) throws instead of reading past
// the end.
json pressOf(ViewInput& input, ViewInput::TimePoint at) {
    const auto commands = input.buttonChanged(button(1, true), at);
    input.buttonChanged(button(1, false), at);
    return commands.at(0).params;
}

TEST(ViewInput, PressesCarryTheButtonThePositionAndDragState) {
    ViewInput input;
    // A button event carries no position, so the press takes the one from the last move.
    input.cursorMoved(List{10.0, 20.0});
    const auto press = input.buttonChanged(button(2, true), kStart);
    ASSERT_EQ(press.size(), 1u);
    EXPECT_EQ(press[0].params, json({{"type", "mousePressed"},
                                     {"x", 10.0},
                                     {"y", 20.0},
                                     {"buttons", 2},
                                     {"modifiers", 0},
                                     {"button", "right"},
                                     {"clickCount", 1}}));
    // A move while pressed is a drag with that button.
    const auto drag = input.cursorMoved(List{30.0, 40.0});
    EXPECT_EQ(drag.params["button"], "right");
    EXPECT_EQ(drag.params["buttons"], 2);
    const auto release = input.buttonChanged(button(2, false), kStart);
    EXPECT_EQ(release[0].params["type"], "mouseReleased");
    EXPECT_EQ(release[0].params["buttons"], 0);
    EXPECT_FALSE(input.cursorMoved(List{31.0, 40.0}).params.contains("button"));
    // "none" cannot be pressed in the engine: nothing is sent.
    EXPECT_TRUE(input.buttonChanged(button(0, true), kStart).empty());
    EXPECT_EQ(input.buttonChanged(button(3, true), kStart)[0].params["button"], "middle");
}

TEST(ViewInput, ClickCountsGrowOnlyForQuickPressesInPlace) {
    struct Case {
        const char* name;
        std::chrono::milliseconds gap;
        double dx;
        int secondCount;
    };
    // The rows lie close around the slop: 4 off still counts as the same place, 5 does not. In
    // time, 200 ms is quick enough and 501 ms is too slow.
    const Case cases[] = {
        {"quick, in place", 200ms, 0, 2},
        {"quick, within the slop", 200ms, 4, 2},
        {"quick, moved away", 200ms, 5, 1},
        {"too slow", 501ms, 0, 1},
    };
    for (const Case& c : cases) {
        // A new instance for each case, so that no earlier press adds to the count.
        ViewInput input;
        input.cursorMoved(List{100.0, 100.0});
        EXPECT_EQ(pressOf(input, kStart)["clickCount"], 1) << c.name;
        input.cursorMoved(List{100.0 + c.dx, 100.0});
        EXPECT_EQ(pressOf(input, kStart + c.gap)["clickCount"], c.secondCount) << c.name;
    }
    ViewInput triple;
    pressOf(triple, kStart);
    pressOf(triple, kStart + 100ms);
    EXPECT_EQ(pressOf(triple, kStart + 200ms)["clickCount"], 3);
}

TEST(ViewInput, TheWheelTakesTheScrollDeltaNegated) {
    ViewInput input;
    input.cursorMoved(List{5.0, 6.0});
    const auto wheel = input.scrolled(List{0.0, -120.0});
    EXPECT_EQ(wheel.params["type"], "mouseWheel");
    // -0.0 equals 0.0 in this comparison, so the sign of a zero delta is not tested.
    EXPECT_EQ(wheel.params["deltaX"], -0.0);
    EXPECT_EQ(wheel.params["deltaY"], 120.0);
    EXPECT_EQ(wheel.params["x"], 5.0);
}

TEST(ViewInput, TouchesListThePointsInContact) {
    ViewInput input;
    // The list holds the pointer's id, the kind (1 down, 4 up, 5 update), x, y, the size and the
    // pressure. The size is a diameter: 8.0 becomes a radius of 4.0.
    const auto start = input.touched(List{1, 1, 10.0, 20.0, 8.0, 0.5});
    EXPECT_EQ(start.method, "Input.dispatchTouchEvent");
    EXPECT_EQ(start.params["type"], "touchStart");
    EXPECT_EQ(
        start.params["touchPoints"],
        json::parse(R"([{"x":10.0,"y":20.0,"radiusX":4.0,"radiusY":4.0,"force":0.5,"id":1}])"));
    // A second finger, whose pressure of 2.0 must be limited to a force of 1.0, as checked below.
    input.touched(List{2, 1, 50.0, 60.0, 0.0, 2.0});
    // Only pointer 1 moves, yet the command must list both points in contact.
    const auto move = input.touched(List{1, 5, 11.0, 21.0, 8.0, 0.5});
    EXPECT_EQ(move.params["type"], "touchMove");
    EXPECT_EQ(move.params["touchPoints"].size(), 2u);
    EXPECT_EQ(move.params["touchPoints"][1]["force"], 1.0);
    // While another finger stays down, the lifted one just leaves the list. The type becomes
    // touchEnd, with an empty list, when the last one goes.
    EXPECT_EQ(input.touched(List{1, 4, 11.0, 21.0, 8.0, 0.5}).params["touchPoints"].size(), 1u);
    const auto end = input.touched(List{2, 4, 50.0, 60.0, 0.0, 0.0});
    EXPECT_EQ(end.params["type"], "touchEnd");
    EXPECT_TRUE(end.params["touchPoints"].empty());
}

TEST(ViewInput, KeysGoRawAndEnterAndTabTypeTheirCharacter) {
    auto key = [](const char* type, const char* name, int code, int modifiers) {
        return Map{{"type", type},
                   {"key", name},
                   {"code", name},
                   {"windowsVirtualKeyCode", code},
                   {"modifiers", modifiers}};
    };
    // Shortens each command to its type, followed by a colon and its text if it has one, so that a
    // typed Enter reads "char:\r".
    auto types = [](const std::vector<EngineCommand>& commands) {
        std::vector<std::string> names;
        for (const auto& command : commands) {
            names.push_back(command.params["type"].get<std::string>() +
                            (command.params.contains("text")
                                 ? ":" + command.params["text"].get<std::string>()
                                 : ""));
        }
        return names;
    };
    struct Case {
        Map event;
        std::vector<std::string> expected;
    };
    // Enter still types its character with modifier 8, which the Shift press below also carries,
    // but not with 2. Releasing a key types nothing.
    const Case cases[] = {
        {key("keyDown", "a", 65, 2), {"rawKeyDown"}},
        {key("keyDown", "Backspace", 8, 0), {"rawKeyDown"}},
        {key("keyDown", "Enter", 13, 0), {"rawKeyDown", "char:\r"}},
        {key("keyDown", "Enter", 13, 8), {"rawKeyDown", "char:\r"}},
        {key("keyDown", "Enter", 13, 2), {"rawKeyDown"}},
        {key("keyDown", "Tab", 9, 0), {"rawKeyDown", "char:\t"}},
        {key("keyUp", "Enter", 13, 0), {"keyUp"}},
    };
    for (const Case& c : cases) {
        ViewInput input;
        EXPECT_EQ(types(input.keyChanged(c.event)), c.expected)
            << tk::ChannelValue(c.event).toString();
    }
    // The modifiers held last also go with the pointer.
    ViewInput input;
    const auto down = input.keyChanged(key("keyDown", "Shift", 16, 8));
    EXPECT_EQ(down[0].params["modifiers"], 8);
    EXPECT_EQ(down[0].params["windowsVirtualKeyCode"], 16);
    EXPECT_EQ(input.cursorMoved(List{1.0, 1.0}).params["modifiers"], 8);
}

TEST(ViewInput, BadArgumentsAreRefusedWithTheirReason) {
    ViewInput input;
    using Call = std::function<void()>;
    // The calls capture one input by reference and run in table order. The update of pointer 1 is
    // refused because no case before it puts that pointer down.
    const std::pair<Call, std::string> cases[] = {
        {[&] { input.cursorMoved(List{1.0}); },
         "Invalid arguments for \"setCursorPos\": expected a list of 2 numbers, got [1.0]"},
        {[&] {
             input.cursorMoved(List{1.0, "x"});
         },
         "Invalid arguments for \"setCursorPos\": expected a number, got \"x\""},
        {[&] {
             // NaN is a number by type, so it passes the check that stops "x" and needs one of its
             // own.
             input.cursorMoved(List{1.0, std::nan("")});
         },
         "Invalid arguments for \"setCursorPos\": expected a finite number"},
        {[&] {
             input.buttonChanged(Map{{"button", 1}}, kStart);
         },
         "Invalid arguments for \"setPointerButton\": isDown must be a boolean, got null"},
        {[&] {
             input.buttonChanged(Map{{"button", 4}, {"isDown", true}}, kStart);
         },
         "Invalid arguments for \"setPointerButton\": button 4 is not a PointerButton index"},
        {[&] {
             input.touched(List{1, 5, 0.0, 0.0, 0.0, 0.0});
         },
         "Invalid arguments for \"setPointerUpdate\": pointer 1 is not touching"},
        {[&] {
             input.touched(List{1, 2, 0.0, 0.0, 0.0, 0.0});
         },
         "Invalid arguments for \"setPointerUpdate\": kind 2 is not down (1), up (4) or update "
         "(5)"},
        {[&] {
             input.keyChanged(Map{{"type", "keyPress"}});
         },
         "Invalid arguments for \"sendKeyEvent\": type must be \"keyDown\" or \"keyUp\", got "
         "\"keyPress\""},
        {[&] {
             // 16 is the first value outside 1 + 2 + 4 + 8 = 15.
             input.keyChanged(Map{{"type", "keyDown"},
                                  {"key", "a"},
                                  {"code", "KeyA"},
                                  {"windowsVirtualKeyCode", 65},
                                  {"modifiers", 16}});
         },
         "Invalid arguments for \"sendKeyEvent\": modifiers must be a combination of 1, 2, 4 and "
         "8"},
        {[&] {
             ViewInput::textInserted(Map{{"text", 5}});
         },
         "Invalid arguments for \"insertText\": text must be a text, got 5"},
    };
    for (const auto& [call, message] : cases) {
        try {
            call();
            // Reached only if the call did not throw. The failure is recorded and the remaining
            // cases still run.
            ADD_FAILURE() << "accepted: " << message;
        } catch (const tk::ArgumentError& refused) {
            EXPECT_EQ(refused.message(), message);
        }
    }
}

TEST(ViewInput, SizesAreRoundedAndKeptWithinWhatTheEngineAccepts) {
    EXPECT_EQ(readViewSize(List{800.4, 600.6}), (ViewSize{800, 601}));
    EXPECT_EQ(readViewSize(List{0.0, 0.2}), (ViewSize{1, 1}));  // 0 would lift the override
    // Each side is limited on its own: the width drops to 8192 and the height stays 10, so the
    // proportions may change.
    EXPECT_EQ(readViewSize(List{99999.0, 10.0}), (ViewSize{8192, 10}));
    // A negative size is refused, not raised to 1 as a zero is.
    EXPECT_THROW(readViewSize(List{-1.0, 10.0}), tk::ArgumentError);
}

TEST(ViewInput, SizesAreFittedToTheFrameLimitAtTheRatioOfTheMoment) {
    const struct {
        ViewSize size;
        double ratio;
        ViewSize fitted;
    } cases[] = {
        {{8192, 10}, 1, {8192, 10}},       {{8192, 10}, 2, {4096, 10}},
        {{6000, 5000}, 1.5, {5461, 5000}}, {{5000, 5000}, 3, {2730, 2730}},
        {{8192, 8192}, 0.5, {8192, 8192}},  // never more than the decoder takes
        {{800, 600}, 8, {800, 600}},
    };
    // Each side times the ratio must stay within 8192, rounded down: 8192 / 1.5 = 5461.3 gives
    // 5461, and 8192 / 3 = 2730.7 gives 2730, since 2731 * 3 = 8193 would be too much.
    for (const auto& [size, ratio, fitted] : cases) {
        EXPECT_EQ(fitFrameLimit(size, ratio), fitted)
            << size.width << "x" << size.height << " at " << ratio;
    }
}

// Sizes seen from the engine after resizes: the former layout's frame fitted
// into the new size, and the new one, a pixel off at fractional ratios.
TEST(ViewInput, AFrameFitsTheViewOnlyAtItsSizeAndRatio) {
    const struct {
        int width, height;
        ViewSize size;
        double ratio;
        bool fits;
    } cases[] = {
        {1248, 738, {1248, 738}, 1, true},    {984, 738, {1248, 738}, 1, false},
        {1248, 442, {1248, 738}, 1, false},   {1024, 641, {1024, 768}, 1, false},
        {1248, 738, {619, 219}, 1, false},    {929, 329, {619, 219}, 1.5, true},
        {928, 328, {619, 219}, 1.5, true},    {619, 219, {619, 219}, 1.5, false},
        {8192, 20, {10000, 10}, 2, true},     {4096, 20, {10000, 10}, 2, false},
    };
    // At 1.5, 619 x 219 comes to 928.5 x 328.5, so both 928 x 328 and 929 x 329 fit. A view of
    // 10000 at 2 is first limited to 4096, so its frame is 8192 wide, and one of 4096 does not
    // fit.
    for (const auto& [width, height, size, ratio, fits] : cases) {
        EXPECT_EQ(frameFitsView(width, height, size, ratio), fits)
            << width << "x" << height << " for " << size.width << "x" << size.height << " at "
            << ratio;
    }
}

}  // namespace
}  // namespace native
