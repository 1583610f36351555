/*
 * Assembles a complete tabbed view theme from a fixed palette. build() names the colors and passes
 * them to four functions, one for each part of the theme; these keep no state, so they can also be
 * called singly with other colors. The parts still depend on each other: the tabs area's gap, the
 * tab borders and the content area's missing top line fit together only while lines stay 1 wide.
 */
#include "tabs/theme/default_themes/classic_theme.h"

#include "tabs/tabbed_view_icons.h"

namespace tabs {
namespace {

// Shared by tab labels and menu entries, so both change together.
constexpr double kFontSize = 13;
constexpr double kButtonIconSize = 14;

// The width is tied to middleGap below, which overlaps neighbouring tabs by the same amount.
tk::BorderSide line(tk::Color color) {
    return {color, 1, tk::BorderStyle::solid};
}

}  // namespace

TabbedViewThemeData ClassicTheme::build() {
    const tk::Color border = tk::colors::black;
    const tk::Color background = tk::colors::grey50;
    const tk::Color menuHover = tk::colors::grey200;
    const tk::Color hover = tk::colors::grey300;
    const tk::Color disabled = tk::colors::grey400;
    const tk::Color font = tk::colors::grey900;
    // A braced list runs its initializers in order: tabs area, tab, content, menu.
    return {
        .tabsArea = tabsAreaTheme(border, background, font, hover, disabled),
        .tab = tabTheme(border, background, font, hover, disabled),
        .contentArea = contentAreaTheme(border, background),
        .menu = menuTheme(border, background, font, menuHover),
    };
}

TabsAreaThemeData ClassicTheme::tabsAreaTheme(tk::Color borderColor, tk::Color backgroundColor,
                                              tk::Color buttonColor, tk::Color hoverColor,
                                              tk::Color disabledColor) {
    // The gap of -1 lays neighbouring borders over each other: tabs 50 and 60 wide start at 0 and
    // 49 and take 109 in all. Hovering changes a button's background only, as the normal and hover
    // icon colors are the same.
    return TabsAreaThemeData({
        .middleGap = -1,
        .gapBottomBorder = line(borderColor),
        .buttonsAreaDecoration = {.color = backgroundColor,
                                  .border = tk::Border::all(line(borderColor))},
        .buttonsAreaPadding = tk::EdgeInsets::all(2),
        .buttonIconSize = kButtonIconSize,
        .normalButtonColor = buttonColor,
        .hoverButtonColor = buttonColor,
        .disabledButtonColor = disabledColor,
        .hoverButtonBackground = {.color = hoverColor},
        .menuIcon = IconProvider::path(TabbedViewIcons::menu),
        .buttonPadding = tk::EdgeInsets::all(2),
    });
}

TabThemeData ClassicTheme::tabTheme(tk::Color borderColor, tk::Color backgroundColor,
                                    tk::Color fontColor, tk::Color hoverColor,
                                    tk::Color disabledColor) {
    const tk::BorderSide side = line(borderColor);
    // The selected tab has no bottom line and a deeper bottom padding, so that
    // it joins the content area, which has no top line.
    const TabStatusThemeData selected{
        .padding = tk::EdgeInsets::fromLTRB(6, 3, 3, 8),
        .decoration = tk::BoxDecoration{.color = backgroundColor,
                                        .border = tk::Border{.top = side,
                                                             .right = side,
                                                             .bottom = tk::BorderSide::none(),
                                                             .left = side}},
    };
    // Leaves padding unset, so highlighting does not resize the tab. The border is repeated
    // because a status decoration replaces the tab's decoration as a whole.
    const TabStatusThemeData highlighted{
        .decoration = tk::BoxDecoration{.color = hoverColor, .border = tk::Border::all(side)},
    };
    // paddingWithoutButton holds for every status, so a selected tab that shows only its label
    // gets 3 at the bottom, not 8.
    return TabThemeData({
        .padding = tk::EdgeInsets::fromLTRB(6, 3, 3, 3),
        .paddingWithoutButton = tk::EdgeInsets::fromLTRB(6, 3, 6, 3),
        .decoration = {.color = backgroundColor, .border = tk::Border::all(side)},
        .textStyle = {.color = fontColor, .fontSize = kFontSize},
        .buttonIconSize = kButtonIconSize,
        .normalButtonColor = fontColor,
        .hoverButtonColor = fontColor,
        .disabledButtonColor = disabledColor,
        .hoverButtonBackground = {.color = hoverColor},
        .closeIcon = IconProvider::path(TabbedViewIcons::close),
        .selectedStatus = selected,
        .highlightedStatus = highlighted,
        .buttonsOffset = 4,
        .buttonPadding = tk::EdgeInsets::all(2),
    });
}

ContentAreaThemeData ClassicTheme::contentAreaTheme(tk::Color borderColor,
                                                    tk::Color backgroundColor) {
    // The top edge is left to the strip above: the other tabs' borders and the gap line draw it,
    // and a line here would cut the selected tab off.
    const tk::BorderSide side = line(borderColor);
    return {.decoration = {
                .color = backgroundColor,
                .border = tk::Border{
                    .top = tk::BorderSide::none(), .right = side, .bottom = side, .left = side}}};
}

TabbedViewMenuThemeData ClassicTheme::menuTheme(tk::Color borderColor, tk::Color backgroundColor,
                                                tk::Color fontColor, tk::Color hoverColor) {
    // Designators must stand in the order in which Fields declares its members, or the initializer
    // does not compile.
    return TabbedViewMenuThemeData({
        .margin = tk::EdgeInsets::all(8),
        .menuItemPadding = tk::EdgeInsets::all(8),
        .textStyle = {.color = fontColor, .fontSize = kFontSize},
        .border = tk::Border::all(line(borderColor)),
        .color = backgroundColor,
        .hoverColor = hoverColor,
        .dividerThickness = 1,
        .dividerColor = borderColor,
        .maxWidth = 200,
    });
}

}  // namespace tabs
