#pragma once

#include "toolkit/core/color.h"

namespace tk {

enum class BorderStyle { none, solid };

struct BorderSide {
    Color color = colors::black;
    double width = 1.0;
    BorderStyle style = BorderStyle::solid;

    static constexpr BorderSide none() { return {colors::black, 0.0, BorderStyle::none}; }

    // Whether painting this side leaves a mark.
    constexpr bool isVisible() const { return style == BorderStyle::solid && width > 0; }
    constexpr bool operator==(const BorderSide&) const = default;
};

// Four sides of a rectangular box, each drawn inside the box's edge.
struct Border {
    BorderSide top = BorderSide::none();
    BorderSide right = BorderSide::none();
    BorderSide bottom = BorderSide::none();
    BorderSide left = BorderSide::none();

    static constexpr Border all(BorderSide side) { return {side, side, side, side}; }

    constexpr bool operator==(const Border&) const = default;
};

}  // namespace tk
