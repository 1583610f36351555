/*
 * Puts a rounded panel behind a child: Card checks the style and sets the margin outside, and
 * RoundedBox carries colour, radius and clipping to a RenderRoundedBox.
 */
#include "toolkit/controls/card.h"

#include <cmath>

#include "toolkit/core/errors.h"
#include "toolkit/rendering/rounded_box.h"
#include "toolkit/widgets/basic.h"

namespace tk {
namespace {

class RoundedBox : public RenderObjectWidget {
public:
    RoundedBox(const CardStyle& style, WidgetPtr child)
        : RenderObjectWidget(nullptr, std::move(child)), style(style) {}

    RenderBoxPtr createRenderObject(BuildContext&) const override {
        return std::make_shared<RenderRoundedBox>(style.color, style.radius, style.clipsChild);
    }

    void updateRenderObject(BuildContext&, RenderBox& renderObject) const override {
        // The cast relies on createRenderObject making exactly this type. All three values are
        // passed again, whichever of them changed.
        static_cast<RenderRoundedBox&>(renderObject)
            .configure(style.color, style.radius, style.clipsChild);
    }

    const CardStyle style;
};

}  // namespace

Card::Card(WidgetPtr child, CardStyle style, KeyPtr key)
    : StatelessWidget(std::move(key)), child(std::move(child)), style(style) {
    // The negated comparison also refuses NaN, which is not >= 0; infinity passes it and fails the
    // second test.
    if (!(style.radius >= 0) || !std::isfinite(style.radius)) {
        throw ArgumentError("Card radius must be a finite number not less than 0");
    }
}

WidgetPtr Card::build(BuildContext&) const {
    return std::make_shared<Padding>(style.margin, std::make_shared<RoundedBox>(style, child));
}

}  // namespace tk
