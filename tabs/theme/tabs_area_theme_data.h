#pragma once

#include "tabs/icon_provider.h"
#include "toolkit/core/color.h"
#include "toolkit/core/geometry.h"
#include "toolkit/painting/border.h"
#include "toolkit/painting/box_decoration.h"

namespace tabs {

// The look of the strip of tabs and of the buttons area at its right end.
class TabsAreaThemeData {
public:
    struct Fields {
        // From the end of one tab to the start of the next; -1 lets the
        // borders of neighbouring tabs coincide.
        double middleGap = 0;
        // Drawn along the bottom edge where no tab covers it.
        tk::BorderSide gapBottomBorder = tk::BorderSide::none();
        tk::BoxDecoration buttonsAreaDecoration;
        tk::EdgeInsets buttonsAreaPadding;
        // Stored as at least 6.
        double buttonIconSize = 0;
        tk::Color normalButtonColor;
        tk::Color hoverButtonColor;
        tk::Color disabledButtonColor;
        tk::BoxDecoration hoverButtonBackground;
        // The button that opens the menu of hidden tabs.
        IconProvider menuIcon;
        tk::EdgeInsets buttonPadding;
    };

    explicit TabsAreaThemeData(Fields fields);

    double middleGap() const { return _fields.middleGap; }
    const tk::BorderSide& gapBottomBorder() const { return _fields.gapBottomBorder; }
    const tk::BoxDecoration& buttonsAreaDecoration() const { return _fields.buttonsAreaDecoration; }
    const tk::EdgeInsets& buttonsAreaPadding() const { return _fields.buttonsAreaPadding; }
    double buttonIconSize() const { return _fields.buttonIconSize; }
    tk::Color normalButtonColor() const { return _fields.normalButtonColor; }
    tk::Color hoverButtonColor() const { return _fields.hoverButtonColor; }
    tk::Color disabledButtonColor() const { return _fields.disabledButtonColor; }
    const tk::BoxDecoration& hoverButtonBackground() const { return _fields.hoverButtonBackground; }
    const IconProvider& menuIcon() const { return _fields.menuIcon; }
    const tk::EdgeInsets& buttonPadding() const { return _fields.buttonPadding; }

private:
    Fields _fields;
};

}  // namespace tabs
