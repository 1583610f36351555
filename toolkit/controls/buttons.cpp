/*
 * Builds both kinds of button on one shared surface. Each build() picks the foreground colour by
 * whether onPressed is set, puts it on its icon or label, and leaves the rest to buttonSurface.
 * That wraps the content in a Pressable, whose builder receives the hover and press state and
 * changes nothing but the colour painted with the content. The buttons keep no state of their own.
 */
#include "toolkit/controls/buttons.h"

#include <optional>

#include "toolkit/controls/icon.h"
#include "toolkit/controls/pressable.h"
#include "toolkit/rendering/filled_shape_painter.h"
#include "toolkit/widgets/basic.h"
#include "toolkit/widgets/text.h"

namespace tk {
namespace {

constexpr double kTextButtonRadius = 4;

// What every button shares: the overlay that shows hover and press, the
// padding and the minimum size on a Pressable, and what a screen reader
// knows of it (without a name, its label names it).
WidgetPtr buttonSurface(std::function<void()> onPressed, ButtonStyle style,
                        std::optional<double> cornerRadius, WidgetPtr child,
                        std::string name = {}) {
    // Made once, outside the builder below, so a hover or press puts a new painter around the same
    // content. The minimum size lies outside the padding and therefore includes it: a text button
    // that needs 40 with its padding is still widened to 64.
    const WidgetPtr content = std::make_shared<ConstrainedBox>(
        BoxConstraints(style.minimumSize.width, kInfinity, style.minimumSize.height, kInfinity),
        std::make_shared<Padding>(style.padding,
                                  std::make_shared<Center>(std::move(child), 1.0, 1.0)));
    return std::make_shared<Pressable>(
        std::move(onPressed),
        [style, cornerRadius, content](bool hovered, bool pressed) {
            // Pressed is tested first, so a button that is both hovered and pressed shows
            // pressedColor.
            const Color overlay = pressed   ? style.pressedColor
                                  : hovered ? style.hoverColor
                                            : colors::transparent;
            return std::make_shared<CustomPaint>(
                std::make_shared<FilledShapePainter>(overlay, cornerRadius), content);
        },
        nullptr, SemanticsProperties{.role = SemanticsRole::button, .name = std::move(name)});
}

// An empty std::function tests as false, which is what makes a button disabled.
Color foregroundOf(const ButtonStyle& style, const std::function<void()>& onPressed) {
    return onPressed ? style.foregroundColor : style.disabledForegroundColor;
}

}  // namespace

ButtonStyle IconButton::defaultStyle() {
    // disabledForegroundColor is not named here, so it keeps the default from its declaration.
    return {.foregroundColor = Color(0xDE000000),
            .hoverColor = Color(0x14000000),
            .pressedColor = Color(0x29000000),
            .padding = EdgeInsets::all(8),
            .minimumSize = {}};
}

IconButton::IconButton(IconData icon, std::function<void()> onPressed, std::string label,
                       ButtonStyle style, double iconSize, KeyPtr key)
    : StatelessWidget(std::move(key)),
      icon(std::move(icon)),
      onPressed(std::move(onPressed)),
      label(std::move(label)),
      style(style),
      iconSize(iconSize) {}

WidgetPtr IconButton::build(BuildContext&) const {
    return buttonSurface(onPressed, style, std::nullopt,
                         std::make_shared<Icon>(icon, iconSize, foregroundOf(style, onPressed)),
                         label);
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

// Wraps the label in a Text and delegates, so both constructors lead to the same build().
TextButton::TextButton(std::string label, std::function<void()> onPressed, ButtonStyle style,
                       KeyPtr key)
    : TextButton(std::make_shared<Text>(std::move(label)), std::move(onPressed), style,
                 std::move(key)) {}

WidgetPtr TextButton::build(BuildContext&) const {
    // No name is passed on: the label inside names the button.
    return buttonSurface(
        onPressed, style, kTextButtonRadius,
        std::make_shared<DefaultTextStyle>(
            TextStyle{.color = foregroundOf(style, onPressed), .fontWeight = FontWeight::w500},
            child));
}

}  // namespace tk
