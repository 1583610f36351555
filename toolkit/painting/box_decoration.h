#pragma once

#include <optional>

#include "toolkit/core/color.h"
#include "toolkit/painting/border.h"

namespace tk {

// A rectangle with an optional fill and an optional border.
struct BoxDecoration {
    std::optional<Color> color;
    std::optional<Border> border;

    bool operator==(const BoxDecoration&) const = default;
};

}  // namespace tk
