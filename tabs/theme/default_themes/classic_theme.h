/*
 * Declares a stateless theme factory: build() fixes the palette and assembles the four part
 * themes, which can also be made one at a time with other colors.
 */
#pragma once

#include "tabs/theme/tabbed_view_theme_data.h"
#include "toolkit/core/color.h"

namespace tabs {

// Black lines on a light grey palette.
struct ClassicTheme {
    // Returns a new value on each call; reuse one, since another theme object makes the tabs area
    // lay out again.
    static TabbedViewThemeData build();

    static TabsAreaThemeData tabsAreaTheme(tk::Color borderColor, tk::Color backgroundColor,
                                           tk::Color buttonColor, tk::Color hoverColor,
                                           tk::Color disabledColor);
    static TabThemeData tabTheme(tk::Color borderColor, tk::Color backgroundColor,
                                 tk::Color fontColor, tk::Color hoverColor,
                                 tk::Color disabledColor);
    static ContentAreaThemeData contentAreaTheme(tk::Color borderColor, tk::Color backgroundColor);
    static TabbedViewMenuThemeData menuTheme(tk::Color borderColor, tk::Color backgroundColor,
                                             tk::Color fontColor, tk::Color hoverColor);
};

}  // namespace tabs
