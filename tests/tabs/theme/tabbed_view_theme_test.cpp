/*
 * Checks which theme a widget finds when it looks one up from its place in the tree. A probe
 * widget appends the theme it finds to a list owned by the test, so the length of the list counts
 * builds and its entries identify the theme objects. The tests pump a tree and compare shared
 * pointers, which checks identity and not merely equal contents.
 */
#include "tabs/theme/tabbed_view_theme.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "toolkit/core/errors.h"
#include "toolkit/testing/widget_tester.h"
#include "toolkit/widgets/basic.h"

namespace tabs {
namespace {

using ThemePtr = std::shared_ptr<const TabbedViewThemeData>;

// Records the theme in effect every time it is built.
class ThemeProbe : public tk::StatelessWidget {
public:
    // The list is borrowed, so it must outlive each pump that can build the probe.
    explicit ThemeProbe(std::vector<ThemePtr>* seen) : _seen(seen) {}
    tk::WidgetPtr build(tk::BuildContext& context) const override {
        // Looking the theme up through the context also makes the probe a dependent, which the
        // rebuild test below relies on.
        _seen->push_back(TabbedViewTheme::of(context));
        return tk::SizedBox::shrink();
    }

private:
    std::vector<ThemePtr>* _seen;
};

ThemePtr themeWithMenuWidth(double maxWidth) {
    // The shared classic theme is const, so a copy is changed. Each call returns a new object, and
    // two themes of equal width still compare unequal as pointers.
    TabbedViewThemeData theme = *TabbedViewThemeData::classic();
    theme.menu = TabbedViewMenuThemeData({.maxWidth = maxWidth});
    return std::make_shared<const TabbedViewThemeData>(theme);
}

TEST(TabbedViewTheme, WithoutAProviderEveryPlaceGetsTheOneClassicTheme) {
    std::vector<ThemePtr> seen;
    tk::WidgetTester tester;
    tester.pumpWidget(std::make_shared<tk::Column>(std::vector<tk::WidgetPtr>{
        std::make_shared<ThemeProbe>(&seen), std::make_shared<ThemeProbe>(&seen)}));

    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], TabbedViewThemeData::classic());
    EXPECT_EQ(seen[1], seen[0]) << "the classic theme is shared, not built per place";
}

TEST(TabbedViewTheme, TheNearestProviderWinsAndItsDependentsFollowItsChanges) {
    const ThemePtr outer = themeWithMenuWidth(100);
    const ThemePtr inner = themeWithMenuWidth(50);
    std::vector<ThemePtr> seen;
    // The same probe object each time: only its dependency can rebuild it.
    const auto probe = std::make_shared<ThemeProbe>(&seen);
    const auto tree = [&](ThemePtr innerTheme) {
        // Both providers are new objects on each call, so pumping the same inner theme twice shows
        // that replacing a provider alone does not rebuild dependents.
        return std::make_shared<TabbedViewTheme>(
            outer, std::make_shared<TabbedViewTheme>(innerTheme, probe));
    };
    tk::WidgetTester tester;
    tester.pumpWidget(tree(inner));
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen.back(), inner);

    tester.pumpWidget(tree(inner));
    EXPECT_EQ(seen.size(), 1u) << "the same theme again rebuilds nothing";

    const ThemePtr replacement = themeWithMenuWidth(70);
    tester.pumpWidget(tree(replacement));
    ASSERT_EQ(seen.size(), 2u) << "a dependent is rebuilt when its theme changes";
    EXPECT_EQ(seen.back(), replacement);
}

TEST(TabbedViewTheme, RefusesAMissingTheme) {
    EXPECT_THROW(TabbedViewTheme(nullptr, tk::SizedBox::shrink()), tk::ArgumentError);
}

}  // namespace
}  // namespace tabs
