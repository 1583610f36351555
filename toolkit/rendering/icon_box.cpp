/*
 * Shows one icon through a glyph layout that is made when painting needs it and dropped when the
 * icon, its size or its colour changes.
 */
#include "toolkit/rendering/icon_box.h"

#include "toolkit/painting/icon_layout.h"

namespace tk {

RenderIcon::RenderIcon(IconData icon, double iconSize, Color color)
    : _icon(std::move(icon)), _iconSize(iconSize), _color(color) {}

RenderIcon::~RenderIcon() = default;

void RenderIcon::configure(const IconData& icon, double iconSize, Color color) {
    if (icon == _icon && iconSize == _iconSize && color == _color) {
        return;
    }
    // Compared before the fields are overwritten; a new colour or glyph alone keeps the box's
    // size.
    if (iconSize != _iconSize) {
        markNeedsLayout();
    }
    _icon = icon;
    _iconSize = iconSize;
    _color = color;
    _layout.reset();
    markNeedsPaint();
}

void RenderIcon::paint(Canvas& canvas, Offset offset) {
    // Shaped on first paint: an icon that is laid out but never shown
    // (offstage, scrolled away) costs nothing.
    if (!_layout) {
        _layout = std::make_unique<IconLayout>(_icon, _iconSize, _color);
    }
    // A 48 pixel box insets a 24 pixel icon by 12; in a smaller box the inset is negative, so the
    // icon overhangs evenly.
    const Offset inset{(size().width - _iconSize) / 2, (size().height - _iconSize) / 2};
    _layout->paint(canvas, offset + inset);
}

void RenderIcon::performLayout() {
    setSize(constraints().constrain({_iconSize, _iconSize}));
}

}  // namespace tk
