/*
 * Provides one lasting empty record, so callers may keep the reference.
 */
#include "tabs/theme/tab_status_theme_data.h"

namespace tabs {

const TabStatusThemeData& TabStatusThemeData::empty() {
    static const TabStatusThemeData record;
    return record;
}

}  // namespace tabs
