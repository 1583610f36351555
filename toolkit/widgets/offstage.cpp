/*
 * Connects four single-child widgets to the render boxes that do their work. Offstage and
 * AbsorbPointer carry a setting, which they give to the box at creation and again on each update;
 * the other two have none and rely on the empty inherited updateRenderObject.
 */
#include "toolkit/widgets/offstage.h"

#include "toolkit/rendering/paint_effects.h"
#include "toolkit/rendering/pointer_boxes.h"

namespace tk {

Offstage::Offstage(bool offstage, WidgetPtr child, KeyPtr key)
    : RenderObjectWidget(std::move(key), std::move(child)), offstage(offstage) {}

RenderBoxPtr Offstage::createRenderObject(BuildContext&) const {
    return std::make_shared<RenderOffstage>(offstage);
}

// The box outlives the widget that made it, so without this it would keep the flag it was created
// with.
void Offstage::updateRenderObject(BuildContext&, RenderBox& renderObject) const {
    static_cast<RenderOffstage&>(renderObject).setOffstage(offstage);
}

RepaintBoundary::RepaintBoundary(WidgetPtr child, KeyPtr key)
    : RenderObjectWidget(std::move(key), std::move(child)) {}

RenderBoxPtr RepaintBoundary::createRenderObject(BuildContext&) const {
    return std::make_shared<RenderRepaintBoundary>();
}

IgnorePointer::IgnorePointer(WidgetPtr child, KeyPtr key)
    : RenderObjectWidget(std::move(key), std::move(child)) {}

RenderBoxPtr IgnorePointer::createRenderObject(BuildContext&) const {
    return std::make_shared<RenderIgnorePointer>();
}

AbsorbPointer::AbsorbPointer(std::function<bool()> absorbing, WidgetPtr child, KeyPtr key)
    : RenderObjectWidget(std::move(key), std::move(child)), absorbing(std::move(absorbing)) {}

RenderBoxPtr AbsorbPointer::createRenderObject(BuildContext&) const {
    return std::make_shared<RenderAbsorbPointer>(absorbing);
}

// A rebuilt widget may bring a function with other captures; the box has to be given it, or it
// would go on asking the old one.
void AbsorbPointer::updateRenderObject(BuildContext&, RenderBox& renderObject) const {
    static_cast<RenderAbsorbPointer&>(renderObject).setAbsorbing(absorbing);
}

}  // namespace tk
