/*
 * Keeps the menu's values, raising a negative divider thickness or maximum width to 0 on
 * construction.
 */
#include "tabs/theme/tabbed_view_menu_theme_data.h"

#include "tabs/theme/theme_limits.h"

namespace tabs {

TabbedViewMenuThemeData::TabbedViewMenuThemeData(Fields fields) : _fields(std::move(fields)) {
    _fields.dividerThickness = atLeast(_fields.dividerThickness, 0);
    _fields.maxWidth = atLeast(_fields.maxWidth, 0);
}

}  // namespace tabs
