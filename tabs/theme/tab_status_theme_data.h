#pragma once

#include <optional>

#include "toolkit/core/geometry.h"
#include "toolkit/painting/box_decoration.h"

namespace tabs {

// What a tab status changes in a tab's look; an unset field keeps the tab
// theme's value.
struct TabStatusThemeData {
    // Ignored for a tab that shows only its label.
    std::optional<tk::EdgeInsets> padding;
    std::optional<tk::BoxDecoration> decoration;

    // The shared record that sets nothing.
    static const TabStatusThemeData& empty();
};

}  // namespace tabs
