#pragma once

#include <functional>
#include <string>

#include "toolkit/core/color.h"
#include "toolkit/core/geometry.h"
#include "toolkit/painting/icon_data.h"
#include "toolkit/widgets/framework.h"
#include "toolkit/controls/icon.h"

namespace tk {

// The look of a button. Each kind of button offers its defaults
// (IconButton::defaultStyle(), TextButton::defaultStyle()) to start from.
struct ButtonStyle {
    Color foregroundColor;                      // the icon or label of an enabled button
    Color disabledForegroundColor{0x61000000};  // ... of a disabled one
    Color hoverColor;                           // laid over the button while the mouse is over it
    Color pressedColor;                         // laid over the button while it is pressed
    EdgeInsets padding;
    Size minimumSize;

    bool operator==(const ButtonStyle&) const = default;
};

// A round button showing an icon. It is disabled while onPressed is empty:
// drawn in the disabled colour, deaf to taps, without highlight, and the
// mouse over it keeps the ordinary arrow instead of the click cursor. The
// label is what screen readers call it.
class IconButton : public StatelessWidget {
public:
    static ButtonStyle defaultStyle();

    IconButton(IconData icon, std::function<void()> onPressed, std::string label = {},
               ButtonStyle style = defaultStyle(), double iconSize = Icon::kDefaultSize,
               KeyPtr key = nullptr);
    WidgetPtr build(BuildContext& context) const override;

    const IconData icon;
    const std::function<void()> onPressed;
    const std::string label;
    const ButtonStyle style;
    const double iconSize;
};

// A flat button with rounded corners around a label or any child, which
// takes the foreground colour as its text style. Enabled exactly while
// onPressed is set, like IconButton.
class TextButton : public StatelessWidget {
public:
    static ButtonStyle defaultStyle();

    TextButton(WidgetPtr child, std::function<void()> onPressed, ButtonStyle style = defaultStyle(),
               KeyPtr key = nullptr);
    TextButton(std::string label, std::function<void()> onPressed,
               ButtonStyle style = defaultStyle(), KeyPtr key = nullptr);
    WidgetPtr build(BuildContext& context) const override;

    const WidgetPtr child;
    const std::function<void()> onPressed;
    const ButtonStyle style;
};

}  // namespace tk
