#pragma once

#include <optional>
#include <string>

#include "toolkit/core/color.h"

namespace tk {

enum class FontWeight { w100 = 100, w200 = 200, w300 = 300, normal = 400, w500 = 500,
                        w600 = 600, bold = 700, w800 = 800, w900 = 900 };

// A partial text style: unset fields come from the surrounding style when
// inherit is true.
struct TextStyle {
    bool inherit = true;
    std::optional<Color> color;
    std::optional<double> fontSize;
    std::optional<std::string> fontFamily;
    std::optional<FontWeight> fontWeight;

    // This style with every field that other sets replaced by other's value.
    TextStyle merge(const TextStyle& other) const;
    // The style in effect for text that asks for this one inside surrounding.
    TextStyle resolve(const TextStyle& surrounding) const;

    bool operator==(const TextStyle&) const = default;
};

}  // namespace tk
