#pragma once

#include <optional>

#include "toolkit/core/color.h"
#include "toolkit/painting/icon_data.h"
#include "toolkit/widgets/render_object_widget.h"

namespace tk {

// A glyph of an icon font in a size x size square, centred when its box is
// bigger. Without a colour of its own it takes the colour of the text style
// around it, so an icon beside a label matches it.
class Icon : public RenderObjectWidget {
public:
    static constexpr double kDefaultSize = 24;

    // Throws ArgumentError for a code point that is no Unicode character and
    // for a size that is negative or not finite.
    explicit Icon(IconData icon, double size = kDefaultSize, std::optional<Color> color = {},
                  KeyPtr key = nullptr);
    RenderBoxPtr createRenderObject(BuildContext& context) const override;
    void updateRenderObject(BuildContext& context, RenderBox& renderObject) const override;

    const IconData icon;
    const double size;
    const std::optional<Color> color;

private:
    Color _colorIn(BuildContext& context) const;
};

}  // namespace tk
