/*
 * Implements icon and text buttons as thin stateless widgets over one shared stateful surface.
 * Pointer callbacks change the surface's hover and press flags through setState; the rebuild turns
 * the flags into an overlay colour, and the painter draws it in the button's shape. An empty
 * onPressed is what makes a button disabled: it removes the tap handlers, the overlay and the
 * click cursor, and selects the disabled foreground colour.
 */
#include "toolkit/widgets/buttons.h"

#include <algorithm>
#include <optional>

#include "toolkit/painting/canvas.h"
#include "toolkit/widgets/basic.h"
#include "toolkit/widgets/gesture_detector.h"
#include "toolkit/widgets/icon.h"
#include "toolkit/widgets/pointer_widgets.h"
#include "toolkit/widgets/text.h"

namespace tk {
namespace {

constexpr double kTextButtonRadius = 4;

// Fills the button's shape with the hover or press colour: a rounded rect,
// or the circle inscribed in the box when there is no corner radius.
class ButtonOverlay : public CustomPainter {
public:
    // No radius and a radius of 0 differ: the first gives the inscribed circle, the second a
    // square-cornered rect over the whole box.
    ButtonOverlay(Color color, std::optional<double> cornerRadius)
        : _color(color), _cornerRadius(cornerRadius) {}

    void paint(Canvas& canvas, Size size) const override {
        // The idle and disabled states use a transparent colour, so they end here without touching
        // the canvas.
        if (_color.alpha() == 0) {
            return;
        }
        // The smaller side is the diameter, and the circle is centred: a 64 by 40 box gives a
        // diameter of 40, left 12, top 0 and a clip radius of 20.
        const double diameter = std::min(size.width, size.height);
        const Rect shape = _cornerRadius
                               ? Rect::fromLTWH(0, 0, size.width, size.height)
                               : Rect::fromLTWH((size.width - diameter) / 2,
                                                (size.height - diameter) / 2, diameter, diameter);
        // Saved and restored so that the clip does not affect what is painted afterwards.
        canvas.save();
        canvas.clipRRect(shape, _cornerRadius.value_or(diameter / 2));
        canvas.fillRect(shape, _color);
        canvas.restore();
    }

    bool shouldRepaint(const CustomPainter& old) const override {
        // The cast relies on old being a ButtonOverlay as well; ButtonSurfaceState::build gives
        // its CustomPaint no other kind of painter.
        const auto& o = static_cast<const ButtonOverlay&>(old);
        return o._color != _color || o._cornerRadius != _cornerRadius;
    }

private:
    Color _color;
    std::optional<double> _cornerRadius;
};

// What every button shares: the hover and press state and the overlay that
// shows them, the cursor, the tap, the padding and the minimum size. The
// whole box takes pointer hits, padding included.
class ButtonSurface : public StatefulWidget {
public:
    ButtonSurface(std::function<void()> onPressed, ButtonStyle style,
                  std::optional<double> cornerRadius, WidgetPtr child, KeyPtr key)
        : StatefulWidget(std::move(key)),
          onPressed(std::move(onPressed)),
          style(style),
          cornerRadius(cornerRadius),
          child(std::move(child)) {}
    std::unique_ptr<StateBase> createState() const override;

    // Empty means disabled; there is no separate flag to keep in step.
    const std::function<void()> onPressed;
    const ButtonStyle style;
    const std::optional<double> cornerRadius;
    const WidgetPtr child;
};

// Holds what must survive a new widget: when the parent rebuilds, the element is updated and this
// state stays, with its hover and press flags.
class ButtonSurfaceState : public State<ButtonSurface> {
public:
    void didUpdateWidget(const ButtonSurface&) override {
        // A button disabled mid-press gets no tap up that would clear it.
        if (!_enabled()) {
            // Assigned without setState because StatefulElement::update rebuilds right after this
            // hook. The hover flag is kept, so a button enabled again under the pointer shows its
            // hover colour at once.
            _pressed = false;
        }
    }

    WidgetPtr build(BuildContext&) override {
        const bool enabled = _enabled();
        const ButtonStyle& style = widget().style;
        GestureHandlers taps;
        // When disabled, the handlers stay empty but the detector remains in place and opaque, so
        // the button still takes the hit.
        if (enabled) {
            taps.onTapDown = [this](const TapDownDetails&) { _setPressed(true); };
            taps.onTapUp = [this](const TapUpDetails&) { _setPressed(false); };
            taps.onTapCancel = [this] { _setPressed(false); };
            taps.onTap = [this] {
                // A copy: the callback may replace the widget that holds it.
                const std::function<void()> onPressed = widget().onPressed;
                onPressed();
            };
        }
        // Only lower bounds are set, so content larger than the minimum size makes the button
        // grow.
        const WidgetPtr content = std::make_shared<ConstrainedBox>(
            BoxConstraints(style.minimumSize.width, kInfinity, style.minimumSize.height, kInfinity),
            std::make_shared<Padding>(style.padding,
                                      std::make_shared<Center>(widget().child, 1.0, 1.0)));
        // The enter and exit handlers are set for disabled buttons too, which keeps the hover flag
        // true to the pointer while _overlayColor hides it.
        return std::make_shared<MouseRegion>(
            MouseRegionHandlers{.onEnter = [this](const PointerEvent&) { _setHovered(true); },
                                .onExit = [this](const PointerEvent&) { _setHovered(false); },
                                .cursor = enabled ? MouseCursor::click : MouseCursor::basic},
            std::make_shared<GestureDetector>(
                std::move(taps),
                std::make_shared<CustomPaint>(
                    std::make_shared<ButtonOverlay>(_overlayColor(), widget().cornerRadius),
                    content),
                HitTestBehavior::opaque));
    }

private:
    bool _enabled() const { return bool(widget().onPressed); }

    // The order of the tests is the priority: disabled wins over pressed, and pressed over
    // hovered. A button both hovered and pressed therefore shows pressedColor alone.
    Color _overlayColor() const {
        if (!_enabled()) {
            return colors::transparent;
        }
        if (_pressed) {
            return widget().style.pressedColor;
        }
        return _hovered ? widget().style.hoverColor : colors::transparent;
    }

    void _setHovered(bool hovered) {
        if (hovered != _hovered) {
            // Capturing by reference works because setState runs the function before it returns.
            setState([&] { _hovered = hovered; });
        }
    }

    void _setPressed(bool pressed) {
        // Up and cancel both clear the flag; the comparison spares a rebuild when it already has
        // the value.
        if (pressed != _pressed) {
            setState([&] { _pressed = pressed; });
        }
    }

    bool _hovered = false;
    bool _pressed = false;
};

// Defined down here because make_unique needs ButtonSurfaceState to be a complete type.
std::unique_ptr<StateBase> ButtonSurface::createState() const {
    return std::make_unique<ButtonSurfaceState>();
}

// Uses the same test as ButtonSurfaceState::_enabled, so that the foreground and the overlay agree
// on whether the button is disabled.
Color foregroundOf(const ButtonStyle& style, const std::function<void()>& onPressed) {
    return onPressed ? style.foregroundColor : style.disabledForegroundColor;
}

}  // namespace

// disabledForegroundColor is not named here, so it keeps the default that ButtonStyle gives it.
ButtonStyle IconButton::defaultStyle() {
    return {.foregroundColor = Color(0xDE000000),
            .hoverColor = Color(0x14000000),
            .pressedColor = Color(0x29000000),
            .padding = EdgeInsets::all(8),
            .minimumSize = {}};
}

IconButton::IconButton(IconData icon, std::function<void()> onPressed, ButtonStyle style,
                       double iconSize, KeyPtr key)
    : StatelessWidget(std::move(key)),
      icon(std::move(icon)),
      onPressed(std::move(onPressed)),
      style(style),
      iconSize(iconSize) {}

// Passing no corner radius selects the circular overlay. The surface gets a null key because the
// key already sits on the IconButton, which is what its parent matches.
WidgetPtr IconButton::build(BuildContext&) const {
    return std::make_shared<ButtonSurface>(
        onPressed, style, std::nullopt,
        std::make_shared<Icon>(icon, iconSize, foregroundOf(style, onPressed)), nullptr);
}

ButtonStyle TextButton::defaultStyle() {
    return {.foregroundColor = Color(0xFF1976D2),
            .hoverColor = Color(0x141976D2),
            .pressedColor = Color(0x331976D2),
            .padding = EdgeInsets::symmetric(8, 4),
            .minimumSize = {64, 36}};
}

TextButton::TextButton(WidgetPtr child, std::function<void()> onPressed, ButtonStyle style,
                       KeyPtr key)
    : StatelessWidget(std::move(key)),
      child(std::move(child)),
      onPressed(std::move(onPressed)),
      style(style) {}

// The label gets no style here; build places it under a DefaultTextStyle, like a child passed in
// as a widget.
TextButton::TextButton(std::string label, std::function<void()> onPressed, ButtonStyle style,
                       KeyPtr key)
    : TextButton(std::make_shared<Text>(std::move(label)), std::move(onPressed), style,
                 std::move(key)) {}

WidgetPtr TextButton::build(BuildContext&) const {
    return std::make_shared<ButtonSurface>(
        onPressed, style, kTextButtonRadius,
        std::make_shared<DefaultTextStyle>(
            TextStyle{.color = foregroundOf(style, onPressed), .fontWeight = FontWeight::w500},
            child),
        nullptr);
}

}  // namespace tk
