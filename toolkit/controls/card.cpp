#include "toolkit/controls/card.h"

#include <cmath>

#include "toolkit/core/errors.h"
#include "toolkit/painting/canvas.h"
#include "toolkit/widgets/basic.h"

namespace tk {
namespace {

class RenderRoundedBox : public RenderBox {
public:
    RenderRoundedBox(Color color, double radius, bool clipsChild)
        : _color(color), _radius(radius), _clipsChild(clipsChild) {}

    void configure(Color color, double radius, bool clipsChild) {
        if (color == _color && radius == _radius && clipsChild == _clipsChild) {
            return;
        }
        _color = color;
        _radius = radius;
        _clipsChild = clipsChild;
        markNeedsPaint();
    }

    void paint(Canvas& canvas, Offset offset) override {
        const Rect shape = Rect::fromOffsetSize(offset, size());
        canvas.save();
        canvas.clipRRect(shape, _radius);
        if (_color.alpha() > 0) {
            canvas.fillRect(shape, _color);
        }
        if (_clipsChild) {
            paintChildren(canvas, offset);
        }
        canvas.restore();
        if (!_clipsChild) {
            paintChildren(canvas, offset);
        }
    }

private:
    Color _color;
    double _radius;
    bool _clipsChild;
};

class RoundedBox : public RenderObjectWidget {
public:
    RoundedBox(const CardStyle& style, WidgetPtr child)
        : RenderObjectWidget(nullptr, {std::move(child)}), style(style) {}

    RenderBoxPtr createRenderObject(BuildContext&) const override {
        return std::make_shared<RenderRoundedBox>(style.color, style.radius, style.clipsChild);
    }

    void updateRenderObject(BuildContext&, RenderBox& renderObject) const override {
        static_cast<RenderRoundedBox&>(renderObject)
            .configure(style.color, style.radius, style.clipsChild);
    }

    const CardStyle style;
};

}  // namespace

Card::Card(WidgetPtr child, CardStyle style, KeyPtr key)
    : StatelessWidget(std::move(key)), child(std::move(child)), style(style) {
    if (!(style.radius >= 0) || !std::isfinite(style.radius)) {
        throw ArgumentError("Card radius must be a finite number not less than 0");
    }
}

WidgetPtr Card::build(BuildContext&) const {
    return std::make_shared<Padding>(style.margin, std::make_shared<RoundedBox>(style, child));
}

}  // namespace tk
