#pragma once

#include "toolkit/core/geometry.h"

namespace tk {

// A point in a rectangle: x and y run from -1 (left, top) to 1 (right,
// bottom); (0, 0) is the centre.
struct Alignment {
    double x = 0;
    double y = 0;

    // Where a box of size inner lands inside a box of size outer.
    constexpr Offset inscribe(Size outer, Size inner) const {
        return {(outer.width - inner.width) * (x + 1) / 2,
                (outer.height - inner.height) * (y + 1) / 2};
    }

    constexpr bool operator==(const Alignment&) const = default;

    static const Alignment topLeft, topCenter, topRight, centerLeft, center, centerRight,
        bottomLeft, bottomCenter, bottomRight;
};

inline constexpr Alignment Alignment::topLeft{-1, -1};
inline constexpr Alignment Alignment::topCenter{0, -1};
inline constexpr Alignment Alignment::topRight{1, -1};
inline constexpr Alignment Alignment::centerLeft{-1, 0};
inline constexpr Alignment Alignment::center{0, 0};
inline constexpr Alignment Alignment::centerRight{1, 0};
inline constexpr Alignment Alignment::bottomLeft{-1, 1};
inline constexpr Alignment Alignment::bottomCenter{0, 1};
inline constexpr Alignment Alignment::bottomRight{1, 1};

}  // namespace tk
