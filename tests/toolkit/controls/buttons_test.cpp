/*
 * Drives icon buttons, text buttons and icons in a simulated window: a test pumps a widget tree
 * into a tester, sends it pointer input, then reads back laid-out boxes, single pixels, the cursor
 * and the press count. The helpers at the top build a button of either kind under one shared key,
 * find it by that key and pick a point in its padding, so one test body can loop over both kinds.
 * Colours are compared as exact pixel values, and highlights as a difference from the white
 * background.
 */
#include "toolkit/controls/buttons.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "toolkit/testing/widget_tester.h"
#include "toolkit/widgets/basic.h"
#include "toolkit/controls/icon.h"
#include "toolkit/widgets/text.h"

namespace tk {
namespace {

// Opaque white, the colour of the window where nothing is painted. The highlight checks take a
// differing pixel as a sign of an overlay.
constexpr uint32_t kWhite = 0xFFFFFFFFu;

enum class Kind { icon, text };

std::string nameOf(Kind kind, bool enabled) {
    return std::string(kind == Kind::icon ? "icon" : "text") + (enabled ? " enabled" : " disabled");
}

// A button of the kind in the middle of the window, keyed "button"; its
// onPressed counts presses, or is empty when disabled.
WidgetPtr button(Kind kind, bool enabled, int& presses) {
    std::function<void()> onPressed;
    if (enabled) {
        // Captures the counter by reference, so it must outlive the widget tree. The tests declare
        // it before the tester, which is therefore destroyed first.
        onPressed = [&presses] { ++presses; };
    }
    const KeyPtr key = makeValueKey<std::string>("button");
    if (kind == Kind::icon) {
        // Center lets the button take its own size; laid out directly against the window it could
        // be stretched, and the padding points would no longer fit.
        return std::make_shared<Center>(std::make_shared<IconButton>(
            icons::refresh, onPressed, "Reload", IconButton::defaultStyle(), 24, key));
    }
    return std::make_shared<Center>(
        std::make_shared<TextButton>("OK", onPressed, TextButton::defaultStyle(), key));
}

// Searches by key because the two kinds are different widget types. A newly made key finds the
// button since value keys compare by their content.
Finder theButton() {
    return find::byKey(makeValueKey<std::string>("button"));
}

// A point inside the button's highlight shape but away from its icon or
// label: the top padding of the round icon button, the left padding of the
// text button.
Offset padOf(const WidgetTester& tester, Kind kind) {
    const Rect box = tester.rectOf(theButton());
    // In a 200 by 100 window the 40 by 40 icon button starts at (80, 30), giving the point (100,
    // 34), above the icon that starts at y 38. A text button of 64 by 36 starts at (68, 32),
    // giving (72, 50).
    return kind == Kind::icon ? Offset{box.center().dx, box.top + 4}
                              : Offset{box.left + 4, box.center().dy};
}

uint32_t pixelAt(const WidgetTester& tester, Offset p) {
    return tester.pixel(int(p.dx), int(p.dy));
}

const Kind kKinds[] = {Kind::icon, Kind::text};

TEST(Buttons, ATapPressesAnEnabledButtonAndNeverADisabledOne) {
    for (Kind kind : kKinds) {
        for (bool enabled : {true, false}) {
            int presses = 0;
            WidgetTester tester({200, 100});
            tester.pumpWidget(button(kind, enabled, presses));
            tester.tap(theButton());
            // The padding takes taps too.
            tester.tap(padOf(tester, kind));
            // An enabled button counts one press for the tap on the button and one for the tap on
            // its padding, hence 2.
            EXPECT_EQ(presses, enabled ? 2 : 0) << nameOf(kind, enabled);
            EXPECT_TRUE(tester.errors().empty()) << nameOf(kind, enabled);
        }
    }
}

TEST(Buttons, HoverHighlightsAnEnabledButtonWithTheClickCursor) {
    for (Kind kind : kKinds) {
        for (bool enabled : {true, false}) {
            int presses = 0;
            WidgetTester tester({200, 100});
            tester.pumpWidget(button(kind, enabled, presses));
            const Offset pad = padOf(tester, kind);
            // The hover checks read a colour other than white as a highlight, so the point must be
            // white at rest. ASSERT leaves the whole test here, since the remaining checks would
            // mean nothing.
            ASSERT_EQ(pixelAt(tester, pad), kWhite) << nameOf(kind, enabled);

            tester.hover(pad);
            EXPECT_EQ(pixelAt(tester, pad) != kWhite, enabled) << nameOf(kind, enabled);
            EXPECT_EQ(tester.window().cursor(), enabled ? MouseCursor::click : MouseCursor::basic)
                << nameOf(kind, enabled);

            // Near the window's corner and outside the box of either kind, so the highlight and
            // the cursor must both go back.
            tester.hover({2, 2});
            EXPECT_EQ(pixelAt(tester, pad), kWhite) << nameOf(kind, enabled) << ", mouse gone";
            EXPECT_EQ(tester.window().cursor(), MouseCursor::basic) << nameOf(kind, enabled);
        }
    }
}

TEST(Buttons, APressShowsAStrongerOverlayUntilReleased) {
    for (Kind kind : kKinds) {
        int presses = 0;
        WidgetTester tester({200, 100});
        tester.pumpWidget(button(kind, true, presses));
        const Offset pad = padOf(tester, kind);
        // Hovering first gives the press something to be compared with: the pressed overlay must
        // differ from the hovered one, not just from white.
        tester.hover(pad);
        const uint32_t hovered = pixelAt(tester, pad);
        tester.down(pad);
        const uint32_t pressed = pixelAt(tester, pad);
        // The lowest byte is the blue channel. Over a white background a stronger dark overlay
        // lowers it, so a smaller value means a darker pixel.
        EXPECT_LT(pressed & 0xFF, hovered & 0xFF) << nameOf(kind, true) << ": darker while pressed";
        tester.up();
        // The pointer still rests on the button after the release, so the colour returns to the
        // hovered one and not to white.
        EXPECT_EQ(pixelAt(tester, pad), hovered) << nameOf(kind, true);
        EXPECT_EQ(presses, 1);
    }
}

TEST(Buttons, TheHighlightKeepsToTheButtonsShape) {
    int presses = 0;
    WidgetTester tester({200, 100});
    tester.pumpWidget(button(Kind::icon, true, presses));
    const Rect box = tester.rectOf(theButton());
    EXPECT_EQ(box.size(), (Size{40, 40})) << "an icon of 24 in a padding of 8";
    tester.hover(box.center());
    // The corner (80, 30) belongs to the box but lies about 28 from the centre (100, 50), beyond
    // the circle's radius of 20. The next check takes (81, 50), which is 19 from the centre and so
    // just inside.
    EXPECT_EQ(tester.pixel(int(box.left), int(box.top)), kWhite) << "outside the circle";
    EXPECT_NE(tester.pixel(int(box.left) + 1, int(box.center().dy)), kWhite) << "inside it";
}

TEST(Buttons, TextButtonsKeepTheirMinimumSizeAndGrowWithTheirLabel) {
    WidgetTester tester({400, 100});
    // Each call pumps a new tree into the same tester and measures it at once, so a returned size
    // belongs to the label just passed.
    const auto sizeFor = [&](std::string label) {
        tester.pumpWidget(std::make_shared<Center>(std::make_shared<TextButton>(
            std::move(label), [] {}, TextButton::defaultStyle(),
            makeValueKey<std::string>("button"))));
        return tester.sizeOf(theButton());
    };
    EXPECT_EQ(sizeFor("OK"), (Size{64, 36}));
    const Size wide = sizeFor("A label much wider than the minimum");
    // The margin of 100 makes sure that the label sets the width, and the 400 wide window leaves
    // room for it. The height must stay at the minimum.
    EXPECT_GT(wide.width, 64 + 100);
    EXPECT_EQ(wide.height, 36);
}

// Whether any pixel of rect has exactly the colour.
bool shows(const WidgetTester& tester, const Rect& rect, uint32_t color) {
    // The right and bottom edges are excluded, so an empty rect gives false. A blended edge pixel
    // does not match; at least one pixel must carry the pure colour.
    for (int y = int(rect.top); y < int(rect.bottom); ++y) {
        for (int x = int(rect.left); x < int(rect.right); ++x) {
            if (tester.pixel(x, y) == color) {
                return true;
            }
        }
    }
    return false;
}

TEST(Buttons, TheForegroundShowsWhetherTheButtonIsEnabled) {
    ButtonStyle style = IconButton::defaultStyle();
    style.foregroundColor = Color(0xFF00C000);
    style.disabledForegroundColor = Color(0xFFC00000);
    for (bool enabled : {true, false}) {
        WidgetTester tester({100, 100});
        // Wrapping the lambda in std::function gives both branches one type; nullptr then becomes
        // an empty callback, which disables the button.
        tester.pumpWidget(std::make_shared<Center>(std::make_shared<IconButton>(
            icons::refresh, enabled ? std::function<void()>([] {}) : nullptr, "Reload", style, 24,
            makeValueKey<std::string>("button"))));
        const Rect box = tester.rectOf(theButton());
        // Each colour is checked for presence in one state and absence in the other, so painting
        // both, or the wrong one, fails.
        EXPECT_EQ(shows(tester, box, 0xFF00C000u), enabled);
        EXPECT_EQ(shows(tester, box, 0xFFC00000u), !enabled);
    }
}

TEST(Icon, TakesTheSurroundingTextColourUnlessItHasItsOwn) {
    struct Case {
        const char* name;
        std::optional<Color> own;
        uint32_t expected;
    };
    const Case cases[] = {
        {"inherited", std::nullopt, 0xFFFF0000u},
        {"own", Color(0xFF0000FF), 0xFF0000FFu},
    };
    for (const Case& c : cases) {
        WidgetTester tester({100, 100});
        // The style sits above the icon and offers red. With no colour of its own the icon must
        // show that red; with blue given, blue must win. Center leaves the icon at its own 48 by
        // 48.
        tester.pumpWidget(std::make_shared<DefaultTextStyle>(
            TextStyle{.color = Color(0xFFFF0000)},
            std::make_shared<Center>(std::make_shared<Icon>(icons::refresh, 48.0, c.own))));
        const Rect box = tester.rectOf(find::byType<Icon>());
        EXPECT_EQ(box.size(), (Size{48, 48})) << c.name;
        EXPECT_TRUE(shows(tester, box, c.expected)) << c.name;
    }
}

TEST(Icon, RejectsCodePointsAndSizesItCannotShow) {
    // 0xD800 is a UTF-16 surrogate, which stands for no character by itself. The constructor
    // itself throws, so no tester is needed.
    EXPECT_THROW(Icon(IconData{0xD800}), ArgumentError);
    EXPECT_THROW(Icon(IconData{0}), ArgumentError);
    EXPECT_THROW(Icon(icons::refresh, -1), ArgumentError);
    EXPECT_THROW(Icon(icons::refresh, kInfinity), ArgumentError);
}

}  // namespace
}  // namespace tk
