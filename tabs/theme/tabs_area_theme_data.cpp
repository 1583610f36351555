/*
 * Raises a too small icon size once, at construction: 4 becomes 6, 16 stays.
 */
#include "tabs/theme/tabs_area_theme_data.h"

#include "tabs/theme/theme_limits.h"

namespace tabs {

TabsAreaThemeData::TabsAreaThemeData(Fields fields) : _fields(std::move(fields)) {
    _fields.buttonIconSize = atLeast(_fields.buttonIconSize, 6);
}

}  // namespace tabs
