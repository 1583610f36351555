/*
 * Pins down the values of the classic theme, so that a change to one of them shows up as a failing
 * row. The tests read the shared theme through classic() and compare it with tables of literals,
 * one table per value type. The last test goes a step further and resolves the look of a tab from
 * its status and from whether it has just a label, which shows how the separate theme values
 * combine.
 */
#include "tabs/theme/default_themes/classic_theme.h"

#include <gtest/gtest.h>

#include <vector>

#include "tabs/tabbed_view_icons.h"
#include "tabs/theme/tabbed_view_theme_data.h"

namespace tabs {
namespace {

// The palette written out, so that a wrong palette entry shows as well.
constexpr tk::Color kGrey50{0xFFFAFAFA};
constexpr tk::Color kGrey200{0xFFEEEEEE};
constexpr tk::Color kGrey300{0xFFE0E0E0};
constexpr tk::Color kGrey400{0xFFBDBDBD};
constexpr tk::Color kGrey900{0xFF212121};
constexpr tk::Color kBlack{0xFF000000};

// Written with all three parts instead of the defaults of BorderSide, so that a changed default
// would show as well.
constexpr tk::BorderSide kLine{kBlack, 1, tk::BorderStyle::solid};
constexpr tk::BorderSide kNoLine = tk::BorderSide::none();
// The sides go top, right, bottom, left; the borders below with one open side depend on this
// order.
constexpr tk::Border kAllLines{kLine, kLine, kLine, kLine};

// The reference outlives the returned pointer because the theme is built once and kept.
const TabbedViewThemeData& classic() {
    return *TabbedViewThemeData::classic();
}

// Compares addresses, not values. Both pointers are alive at the same time, so two separately
// built themes could not pass.
TEST(ClassicTheme, IsBuiltOnceAndShared) {
    EXPECT_EQ(TabbedViewThemeData::classic(), TabbedViewThemeData::classic());
}

// One row of a table. The field name is there for the failure message, as the loops would
// otherwise not tell which row failed.
template <typename T>
struct ValueCase {
    const char* field;
    T actual;
    T expected;
};

// Insets go left, top, right, bottom. Without a button the right side of a tab grows from 3 to 6,
// matching the left.
TEST(ClassicTheme, Paddings) {
    const std::vector<ValueCase<tk::EdgeInsets>> cases{
        {"tabsArea.buttonsAreaPadding", classic().tabsArea.buttonsAreaPadding(), {2, 2, 2, 2}},
        {"tabsArea.buttonPadding", classic().tabsArea.buttonPadding(), {2, 2, 2, 2}},
        {"tab.padding", classic().tab.padding(), {6, 3, 3, 3}},
        {"tab.paddingWithoutButton", classic().tab.paddingWithoutButton(), {6, 3, 6, 3}},
        {"tab.buttonPadding", classic().tab.buttonPadding(), {2, 2, 2, 2}},
        {"menu.margin", classic().menu.margin(), {8, 8, 8, 8}},
        {"menu.menuItemPadding", classic().menu.menuItemPadding(), {8, 8, 8, 8}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.actual, c.expected) << c.field;
    }
}

// The divider colour is optional, so it is unwrapped to fit a table of plain colours; the fallback
// gives the row something to compare when none is set.
TEST(ClassicTheme, Colors) {
    const std::vector<ValueCase<tk::Color>> cases{
        {"tabsArea.normalButtonColor", classic().tabsArea.normalButtonColor(), kGrey900},
        {"tabsArea.hoverButtonColor", classic().tabsArea.hoverButtonColor(), kGrey900},
        {"tabsArea.disabledButtonColor", classic().tabsArea.disabledButtonColor(), kGrey400},
        {"tab.normalButtonColor", classic().tab.normalButtonColor(), kGrey900},
        {"tab.hoverButtonColor", classic().tab.hoverButtonColor(), kGrey900},
        {"tab.disabledButtonColor", classic().tab.disabledButtonColor(), kGrey400},
        {"menu.color", classic().menu.color(), kGrey50},
        {"menu.hoverColor", classic().menu.hoverColor(), kGrey200},
        {"menu.dividerColor", classic().menu.dividerColor().value_or(tk::Color{}), kBlack},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.actual, c.expected) << c.field;
    }
}

// The element type is optional so that a missing decoration is an unequal value and fails its row
// instead of being dereferenced. The selected tab is open at the bottom and the content area at
// the top, where the two meet.
TEST(ClassicTheme, Decorations) {
    const TabThemeData& tab = classic().tab;
    const std::vector<ValueCase<std::optional<tk::BoxDecoration>>> cases{
        {"tabsArea.buttonsAreaDecoration", classic().tabsArea.buttonsAreaDecoration(),
         tk::BoxDecoration{kGrey50, kAllLines}},
        {"tabsArea.hoverButtonBackground", classic().tabsArea.hoverButtonBackground(),
         tk::BoxDecoration{kGrey300, std::nullopt}},
        {"tab.decoration", tab.decoration(), tk::BoxDecoration{kGrey50, kAllLines}},
        {"tab.hoverButtonBackground", tab.hoverButtonBackground(),
         tk::BoxDecoration{kGrey300, std::nullopt}},
        {"tab.selectedStatus.decoration", tab.selectedStatus().decoration,
         tk::BoxDecoration{kGrey50, tk::Border{kLine, kLine, kNoLine, kLine}}},
        {"tab.highlightedStatus.decoration", tab.highlightedStatus().decoration,
         tk::BoxDecoration{kGrey300, kAllLines}},
        {"contentArea.decoration", classic().contentArea.decoration,
         tk::BoxDecoration{kGrey50, tk::Border{kNoLine, kLine, kLine, kLine}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.actual, c.expected) << c.field;
    }
}

// Exact comparison is fine here, since these are whole numbers that a double holds exactly. The
// negative gap makes neighbouring tabs overlap by 1.
TEST(ClassicTheme, Lengths) {
    const std::vector<ValueCase<double>> cases{
        {"tabsArea.middleGap", classic().tabsArea.middleGap(), -1},
        {"tabsArea.buttonIconSize", classic().tabsArea.buttonIconSize(), 14},
        {"tab.buttonIconSize", classic().tab.buttonIconSize(), 14},
        {"tab.buttonsOffset", classic().tab.buttonsOffset(), 4},
        {"menu.dividerThickness", classic().menu.dividerThickness(), 1},
        {"menu.maxWidth", classic().menu.maxWidth(), 200},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.actual, c.expected) << c.field;
    }
}

TEST(ClassicTheme, LinesStatusPaddingsAndTextStyles) {
    EXPECT_EQ(classic().tabsArea.gapBottomBorder(), kLine);
    EXPECT_EQ(classic().menu.border(), kAllLines);
    EXPECT_EQ(classic().tab.selectedStatus().padding, tk::EdgeInsets::fromLTRB(6, 3, 3, 8));
    // Without a padding of its own the highlighted status uses that of the tab, as the rows of
    // AppearancePerStatus show.
    EXPECT_FALSE(classic().tab.highlightedStatus().padding.has_value());

    // Only color and size are set; everything else comes from the surrounding style.
    const tk::TextStyle expected{.inherit = true, .color = kGrey900, .fontSize = 13.0};
    EXPECT_EQ(classic().tab.textStyle(), expected);
    EXPECT_EQ(classic().menu.textStyle(), expected);
}

TEST(ClassicTheme, UsesTheBuiltInPathIcons) {
    const tk::Size box{14, 14};
    const IconProvider& menu = classic().tabsArea.menuIcon();
    const IconProvider& close = classic().tab.closeIcon();
    // Stops before the calls below, which need a builder to be set.
    ASSERT_TRUE(menu.pathBuilder());
    ASSERT_TRUE(close.pathBuilder());
    // Builders can't be compared with each other, so the paths they make for the same box are.
    EXPECT_EQ(menu.pathBuilder()(box), TabbedViewIcons::menu(box));
    EXPECT_EQ(close.pathBuilder()(box), TabbedViewIcons::close(box));
}

// The inputs and the expected result of one resolveTabAppearance() call.
struct AppearanceCase {
    TabStatus status;
    bool labelOnly;
    tk::BoxDecoration decoration;
    tk::EdgeInsets padding;
};

// The decoration follows the status alone, while the padding depends on both inputs. A tab with
// just a label gets {6, 3, 6, 3} in each status, so the 8 below a selected tab applies only if it
// has buttons.
TEST(ClassicTheme, AppearancePerStatus) {
    const tk::BoxDecoration plain{kGrey50, kAllLines};
    const tk::BoxDecoration open{kGrey50, tk::Border{kLine, kLine, kNoLine, kLine}};
    const tk::BoxDecoration hovered{kGrey300, kAllLines};
    const tk::EdgeInsets withButtons{6, 3, 3, 3};
    const tk::EdgeInsets labelOnly{6, 3, 6, 3};
    const std::vector<AppearanceCase> cases{
        {TabStatus::normal, false, plain, withButtons},
        {TabStatus::normal, true, plain, labelOnly},
        {TabStatus::selected, false, open, {6, 3, 3, 8}},
        {TabStatus::selected, true, open, labelOnly},
        {TabStatus::highlighted, false, hovered, withButtons},
        {TabStatus::highlighted, true, hovered, labelOnly},
    };
    for (const auto& c : cases) {
        const TabAppearance look = resolveTabAppearance(classic().tab, c.status, c.labelOnly);
        // Status and flag are both printed, as two rows share each status.
        EXPECT_EQ(look.decoration, c.decoration) << toString(c.status) << " " << c.labelOnly;
        EXPECT_EQ(look.padding, c.padding) << toString(c.status) << " " << c.labelOnly;
    }
}

}  // namespace
}  // namespace tabs
