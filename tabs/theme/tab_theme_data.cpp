/*
 * Stores a tab theme with its sizes raised to their minimums and works out the look of a tab: the
 * status picks a set of overrides, and an unset field falls back to the theme.
 */
#include "tabs/theme/tab_theme_data.h"

#include "tabs/theme/theme_limits.h"

namespace tabs {

TabThemeData::TabThemeData(Fields fields) : _fields(std::move(fields)) {
    _fields.buttonIconSize = atLeast(_fields.buttonIconSize, 6);
    _fields.buttonsOffset = atLeast(_fields.buttonsOffset, 0);
}

const TabStatusThemeData& tabStatusTheme(const TabThemeData& theme, TabStatus status) {
    switch (status) {
        case TabStatus::selected:
            return theme.selectedStatus();
        case TabStatus::highlighted:
            return theme.highlightedStatus();
        case TabStatus::normal:
            break;
    }
    return TabStatusThemeData::empty();
}

TabAppearance resolveTabAppearance(const TabThemeData& theme, TabStatus status, bool labelOnly) {
    const TabStatusThemeData& overrides = tabStatusTheme(theme, status);
    // With the classic theme, a selected tab gets bottom padding 8 beside a close button, but 3
    // when labelOnly is set.
    return {
        .decoration = overrides.decoration.value_or(theme.decoration()),
        .padding =
            labelOnly ? theme.paddingWithoutButton() : overrides.padding.value_or(theme.padding()),
    };
}

}  // namespace tabs
