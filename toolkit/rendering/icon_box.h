#pragma once

#include <memory>

#include "toolkit/core/color.h"
#include "toolkit/painting/icon_data.h"
#include "toolkit/rendering/render_box.h"

namespace tk {

class IconLayout;

// A glyph of an icon font in a size x size square, brought within the
// constraints, and centred when the box is bigger than the square.
class RenderIcon : public RenderBox {
public:
    RenderIcon(IconData icon, double iconSize, Color color);
    ~RenderIcon() override;

    double iconSize() const { return _iconSize; }
    void configure(const IconData& icon, double iconSize, Color color);
    void paint(Canvas& canvas, Offset offset) override;

protected:
    void performLayout() override;

private:
    IconData _icon;
    double _iconSize;
    Color _color;
    std::unique_ptr<IconLayout> _layout;  // null until painted
};

}  // namespace tk
