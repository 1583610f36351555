#include "toolkit/controls/icon.h"

#include <cmath>
#include <string>

#include "toolkit/core/errors.h"
#include "toolkit/rendering/icon_box.h"
#include "toolkit/widgets/text.h"

namespace tk {
namespace {

// Surrogates encode no character alone: 0xD7FF passes, 0xD800 does not.
bool isUnicodeCharacter(uint32_t codePoint) {
    return codePoint != 0 && codePoint <= 0x10FFFF && !(codePoint >= 0xD800 && codePoint <= 0xDFFF);
}

}  // namespace

Icon::Icon(IconData icon, double size, std::optional<Color> color, KeyPtr key)
    : RenderObjectWidget(std::move(key), nullptr), icon(std::move(icon)), size(size), color(color) {
    if (!isUnicodeCharacter(this->icon.codePoint)) {
        throw ArgumentError("Icon code point " + std::to_string(this->icon.codePoint) +
                            " is not a Unicode character");
    }
    if (!(size >= 0) || !std::isfinite(size)) {
        throw ArgumentError("Icon size must be a finite number not less than 0");
    }
}

Color Icon::_colorIn(BuildContext& context) const {
    return color ? *color : *DefaultTextStyle::of(context).color;
}

RenderBoxPtr Icon::createRenderObject(BuildContext& context) const {
    return std::make_shared<RenderIcon>(icon, size, _colorIn(context));
}

void Icon::updateRenderObject(BuildContext& context, RenderBox& renderObject) const {
    static_cast<RenderIcon&>(renderObject).configure(icon, size, _colorIn(context));
}

}  // namespace tk
