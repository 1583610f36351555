/*
 * Checks the value rules of the theme records and how a tab's look is worked out from them. The
 * first tests build records with out-of-range numbers and read back what was stored, since limits
 * are applied on construction. The later ones cover the optional per-status records: how a missing
 * one reads, how one is looked up, and how its set values override the tab theme's own when an
 * appearance is resolved.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "tabs/theme/tabbed_view_theme_data.h"
#include "tabs/theme/vertical_alignment.h"

namespace tabs {
namespace {

// NaN compares false with every number, so a limit check has to treat it deliberately or it would
// slip through.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// The icon only fills the icon fields; no test compares it.
IconProvider anyIcon() {
    return IconProvider::data(tk::icons::refresh);
}

TabThemeData tabTheme(double buttonIconSize, double buttonsOffset) {
    return TabThemeData(
        {.buttonIconSize = buttonIconSize, .closeIcon = anyIcon(), .buttonsOffset = buttonsOffset});
}

// Pairs a constructor argument with the value the getter must return for it.
struct LimitCase {
    double given;
    double stored;
};

TEST(ThemeRecords, ButtonIconSizeIsAtLeastSix) {
    // Here 3, -1 and NaN are raised to 6, 6 itself is the boundary and stays, and 14 passes
    // through unchanged.
    for (const LimitCase c : std::vector<LimitCase>{{3, 6}, {-1, 6}, {kNaN, 6}, {6, 6}, {14, 14}}) {
        const TabsAreaThemeData area({.buttonIconSize = c.given, .menuIcon = anyIcon()});
        EXPECT_EQ(area.buttonIconSize(), c.stored) << "tabs area, given " << c.given;
        EXPECT_EQ(tabTheme(c.given, 0).buttonIconSize(), c.stored) << "tab, given " << c.given;
    }
}

TEST(ThemeRecords, LengthsThatCannotBeNegative) {
    // Only the lower end is limited: -2 and NaN become 0, while infinity is kept, so a menu can
    // have an unbounded width.
    for (const LimitCase c :
         std::vector<LimitCase>{{-2, 0}, {kNaN, 0}, {0, 0}, {4, 4}, {kInf, kInf}}) {
        EXPECT_EQ(tabTheme(14, c.given).buttonsOffset(), c.stored) << "buttonsOffset " << c.given;
        const TabbedViewMenuThemeData menu({.dividerThickness = c.given, .maxWidth = c.given});
        EXPECT_EQ(menu.dividerThickness(), c.stored) << "dividerThickness " << c.given;
        EXPECT_EQ(menu.maxWidth(), c.stored) << "maxWidth " << c.given;
    }
}

TEST(ThemeRecords, OtherValuesAreKeptAsGiven) {
    // The middle gap has no lower limit, unlike the lengths above, so a negative value survives.
    const TabsAreaThemeData area({.middleGap = -7, .menuIcon = anyIcon()});
    EXPECT_EQ(area.middleGap(), -7);
    const TabbedViewMenuThemeData menu({.dividerThickness = 1});
    EXPECT_FALSE(menu.dividerColor().has_value());
}

TEST(TabStatusThemeData, EmptyIsSharedAndSetsNothing) {
    const TabStatusThemeData& empty = TabStatusThemeData::empty();
    // Compares addresses, because callers may rely on there being one shared empty record.
    EXPECT_EQ(&empty, &TabStatusThemeData::empty());
    EXPECT_FALSE(empty.padding.has_value());
    EXPECT_FALSE(empty.decoration.has_value());
}

TEST(TabStatusThemeData, MissingStatusRecordsAreEmpty) {
    const TabThemeData theme = tabTheme(14, 4);
    // The pointers refer to records inside the theme, so the theme has to outlive them.
    for (const TabStatusThemeData* status : {&theme.selectedStatus(), &theme.highlightedStatus()}) {
        EXPECT_FALSE(status->padding.has_value());
        EXPECT_FALSE(status->decoration.has_value());
    }
}

TEST(TabStatusThemeData, LookupByStatus) {
    const TabThemeData theme = tabTheme(14, 4);
    // The normal status has no record of its own in the theme, so lookup falls back to the shared
    // empty one. The other two return references into the theme, not copies.
    EXPECT_EQ(&tabStatusTheme(theme, TabStatus::normal), &TabStatusThemeData::empty());
    EXPECT_EQ(&tabStatusTheme(theme, TabStatus::selected), &theme.selectedStatus());
    EXPECT_EQ(&tabStatusTheme(theme, TabStatus::highlighted), &theme.highlightedStatus());
}

// A theme whose selected status sets only a padding and whose highlighted
// status sets only a decoration, so each fallback shows on its own.
class TabAppearanceTest : public testing::Test {
protected:
    const tk::BoxDecoration base{.color = tk::Color{0xFF000001}};
    const tk::BoxDecoration hover{.color = tk::Color{0xFF000002}};
    // The three insets differ (1, 2 and 3), so a resolved padding tells which field it came from.
    const tk::EdgeInsets padding = tk::EdgeInsets::all(1);
    const tk::EdgeInsets paddingWithoutButton = tk::EdgeInsets::all(2);
    const tk::EdgeInsets selectedPadding = tk::EdgeInsets::all(3);
    // Members are initialised in declaration order, so the theme must stay below the values it
    // copies.
    const TabThemeData theme{{
        .padding = padding,
        .paddingWithoutButton = paddingWithoutButton,
        .decoration = base,
        .closeIcon = anyIcon(),
        .selectedStatus = {.padding = selectedPadding},
        .highlightedStatus = {.decoration = hover},
    }};
};

TEST_F(TabAppearanceTest, StatusValuesReplaceOnlyWhatTheySet) {
    const TabAppearance normal = resolveTabAppearance(theme, TabStatus::normal, false);
    EXPECT_EQ(normal.decoration, base);
    EXPECT_EQ(normal.padding, padding);

    // The selected status sets no decoration, so the base one shows through while its padding of 3
    // replaces 1.
    const TabAppearance selected = resolveTabAppearance(theme, TabStatus::selected, false);
    EXPECT_EQ(selected.decoration, base);
    EXPECT_EQ(selected.padding, selectedPadding);

    const TabAppearance highlighted = resolveTabAppearance(theme, TabStatus::highlighted, false);
    EXPECT_EQ(highlighted.decoration, hover);
    EXPECT_EQ(highlighted.padding, padding);
}

TEST_F(TabAppearanceTest, LabelOnlyTabsAlwaysUseThePaddingWithoutButton) {
    for (const TabStatus status :
         {TabStatus::selected, TabStatus::highlighted, TabStatus::normal}) {
        // The flag outranks the status: even the selected tab, which has its own padding of 3,
        // gets 2.
        EXPECT_EQ(resolveTabAppearance(theme, status, true).padding, paddingWithoutButton)
            << toString(status);
    }
}

TEST(VerticalAlignment, TextFormNamesTheMember) {
    EXPECT_EQ(toString(VerticalAlignment::top), "VerticalAlignment.top");
    EXPECT_EQ(toString(VerticalAlignment::center), "VerticalAlignment.center");
    EXPECT_EQ(toString(VerticalAlignment::bottom), "VerticalAlignment.bottom");
}

}  // namespace
}  // namespace tabs
