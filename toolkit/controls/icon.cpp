#include "toolkit/controls/icon.h"

#include <cmath>
#include <memory>
#include <string>

#include "toolkit/core/errors.h"
#include "toolkit/painting/icon_layout.h"
#include "toolkit/widgets/text.h"

namespace tk {
namespace {

bool isUnicodeCharacter(uint32_t codePoint) {
    return codePoint != 0 && codePoint <= 0x10FFFF && !(codePoint >= 0xD800 && codePoint <= 0xDFFF);
}

class RenderIcon : public RenderBox {
public:
    RenderIcon(IconData icon, double size, Color color)
        : _icon(std::move(icon)), _size(size), _color(color) {}

    void configure(const IconData& icon, double size, Color color) {
        if (icon == _icon && size == _size && color == _color) {
            return;
        }
        if (size != _size) {
            markNeedsLayout();
        }
        _icon = icon;
        _size = size;
        _color = color;
        _layout.reset();
        markNeedsPaint();
    }

    void paint(Canvas& canvas, Offset offset) override {
        // Shaped on first paint: an icon that is laid out but never shown
        // (offstage, scrolled away) costs nothing.
        if (!_layout) {
            _layout = std::make_unique<IconLayout>(_icon, _size, _color);
        }
        const Offset inset{(size().width - _size) / 2, (size().height - _size) / 2};
        _layout->paint(canvas, offset + inset);
    }

protected:
    void performLayout() override { setSize(constraints().constrain({_size, _size})); }

private:
    IconData _icon;
    double _size;
    Color _color;
    std::unique_ptr<IconLayout> _layout;
};

}  // namespace

Icon::Icon(IconData icon, double size, std::optional<Color> color, KeyPtr key)
    : RenderObjectWidget(std::move(key), {}), icon(std::move(icon)), size(size), color(color) {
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
