/*
 * Keeps the classic theme in a function-local static, so concurrent first calls still build it
 * only once.
 */
#include "tabs/theme/tabbed_view_theme_data.h"

#include "tabs/theme/default_themes/classic_theme.h"

namespace tabs {

std::shared_ptr<const TabbedViewThemeData> TabbedViewThemeData::classic() {
    static const std::shared_ptr<const TabbedViewThemeData> theme =
        std::make_shared<const TabbedViewThemeData>(ClassicTheme::build());
    return theme;
}

}  // namespace tabs
