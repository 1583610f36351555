/*
 * Turns immutable widget settings into render boxes and parent data. A widget with a box of its
 * own builds it from its fields in createRenderObject; on a later update, updateRenderObject
 * pushes the new values into that box through setters, so the box itself stays. Positioned,
 * Flexible and LayoutId create no box: their applyParentData writes into the data the child's box
 * carries for its parent, and asks that parent for layout when something changed. Center, Row,
 * Column and Expanded only fix some arguments of their base and inherit the rest.
 */
#include "toolkit/widgets/basic.h"

#include "toolkit/rendering/basic_boxes.h"

namespace tk {
namespace {

// The cast is unchecked: renderObject must really be a T, or the behaviour is undefined. Each
// update method therefore has to name the type that its own createRenderObject makes.
template <typename T>
T& as(RenderBox& renderObject) {
    return static_cast<T&>(renderObject);
}

// Stores value into field and asks the render box's parent for a new layout
// when it changed.
template <typename T>
void setParentField(RenderBox& renderObject, T& field, const T& value) {
    // Applying an equal value must stop here, or every rebuild would lay out the parent again.
    if (field == value) {
        return;
    }
    field = value;
    // The parent is marked rather than the box itself, because the parent is the one that lays its
    // children out by this data. Without a parent the value is only stored.
    if (RenderBox* parent = renderObject.parent()) {
        parent->markNeedsLayout();
    }
}

}  // namespace

Padding::Padding(EdgeInsets padding, WidgetPtr child, KeyPtr key)
    : RenderObjectWidget(std::move(key), std::move(child)), padding(padding) {}

RenderBoxPtr Padding::createRenderObject(BuildContext&) const {
    return std::make_shared<RenderPadding>(padding);
}

void Padding::updateRenderObject(BuildContext&, RenderBox& renderObject) const {
    as<RenderPadding>(renderObject).setPadding(padding);
}

SizedBox::SizedBox(std::optional<double> width, std::optional<double> height, WidgetPtr child,
                   KeyPtr key)
    : RenderObjectWidget(std::move(key), std::move(child)), width(width), height(height) {}

WidgetPtr SizedBox::expand(WidgetPtr child) {
    // Infinity as both minimum and maximum asks for more than any finite limit, so the parent's
    // maximum decides the size.
    return std::make_shared<SizedBox>(kInfinity, kInfinity, std::move(child));
}

WidgetPtr SizedBox::shrink() {
    return std::make_shared<SizedBox>(0.0, 0.0);
}

// A set dimension becomes both minimum and maximum, an unset one the open range from 0 to
// infinity. Width 100 with no height gives {100, 100, 0, infinity}: exactly 100 wide, any height.
// Creation and update both call this, so they cannot disagree.
BoxConstraints SizedBox::_constraints() const {
    return {width.value_or(0), width.value_or(kInfinity), height.value_or(0),
            height.value_or(kInfinity)};
}

RenderBoxPtr SizedBox::createRenderObject(BuildContext&) const {
    return std::make_shared<RenderConstrainedBox>(_constraints());
}

void SizedBox::updateRenderObject(BuildContext&, RenderBox& renderObject) const {
    as<RenderConstrainedBox>(renderObject).setAdditionalConstraints(_constraints());
}

ConstrainedBox::ConstrainedBox(BoxConstraints constraints, WidgetPtr child, KeyPtr key)
    : RenderObjectWidget(std::move(key), std::move(child)), constraints(constraints) {}

RenderBoxPtr ConstrainedBox::createRenderObject(BuildContext&) const {
    return std::make_shared<RenderConstrainedBox>(constraints);
}

void ConstrainedBox::updateRenderObject(BuildContext&, RenderBox& renderObject) const {
    as<RenderConstrainedBox>(renderObject).setAdditionalConstraints(constraints);
}

Align::Align(Alignment alignment, WidgetPtr child, std::optional<double> widthFactor,
             std::optional<double> heightFactor, KeyPtr key)
    : RenderObjectWidget(std::move(key), std::move(child)),
      alignment(alignment),
      widthFactor(widthFactor),
      heightFactor(heightFactor) {}

RenderBoxPtr Align::createRenderObject(BuildContext&) const {
    return std::make_shared<RenderAlign>(alignment, widthFactor, heightFactor);
}

void Align::updateRenderObject(BuildContext&, RenderBox& renderObject) const {
    auto& align = as<RenderAlign>(renderObject);
    align.setAlignment(alignment);
    align.setFactors(widthFactor, heightFactor);
}

// Updates run through Align, on a RenderAlign; only the factors can differ between two Centers.
Center::Center(WidgetPtr child, std::optional<double> widthFactor,
               std::optional<double> heightFactor, KeyPtr key)
    : Align(Alignment::center, std::move(child), widthFactor, heightFactor, std::move(key)) {}

WindowBackground::WindowBackground(WidgetPtr child)
    : RenderObjectWidget(nullptr, std::move(child)) {}

// The box takes no settings from the widget, so there is no update method to keep in step with it.
RenderBoxPtr WindowBackground::createRenderObject(BuildContext&) const {
    return std::make_shared<RenderWindowBackground>();
}

DecoratedBox::DecoratedBox(BoxDecoration decoration, WidgetPtr child, KeyPtr key)
    : RenderObjectWidget(std::move(key), std::move(child)), decoration(std::move(decoration)) {}

RenderBoxPtr DecoratedBox::createRenderObject(BuildContext&) const {
    return std::make_shared<RenderDecoratedBox>(decoration);
}

void DecoratedBox::updateRenderObject(BuildContext&, RenderBox& renderObject) const {
    as<RenderDecoratedBox>(renderObject).setDecoration(decoration);
}

ClipRect::ClipRect(WidgetPtr child, KeyPtr key)
    : RenderObjectWidget(std::move(key), std::move(child)) {}

RenderBoxPtr ClipRect::createRenderObject(BuildContext&) const {
    return std::make_shared<RenderClipRect>();
}

CustomPaint::CustomPaint(CustomPainterPtr painter, WidgetPtr child, Size size, KeyPtr key)
    : RenderObjectWidget(std::move(key), std::move(child)),
      painter(std::move(painter)),
      size(size) {}

RenderBoxPtr CustomPaint::createRenderObject(BuildContext&) const {
    return std::make_shared<RenderCustomPaint>(painter, size);
}

void CustomPaint::updateRenderObject(BuildContext&, RenderBox& renderObject) const {
    auto& paint = as<RenderCustomPaint>(renderObject);
    paint.setPainter(painter);
    paint.setPreferredSize(size);
}

Stack::Stack(std::vector<WidgetPtr> children, Alignment alignment, StackFit fit, KeyPtr key)
    : RenderObjectWidget(std::move(key), std::move(children)), alignment(alignment), fit(fit) {}

RenderBoxPtr Stack::createRenderObject(BuildContext&) const {
    return std::make_shared<RenderStack>(alignment, fit);
}

void Stack::updateRenderObject(BuildContext&, RenderBox& renderObject) const {
    auto& stack = as<RenderStack>(renderObject);
    stack.setAlignment(alignment);
    stack.setFit(fit);
}

Positioned::Positioned(PositionedEdges edges, WidgetPtr child, KeyPtr key)
    : ParentDataWidget(std::move(key), std::move(child)), edges(edges) {}

WidgetPtr Positioned::fill(WidgetPtr child, KeyPtr key) {
    // Width and height are left out and so stay unset; the four edges alone hold the child.
    return std::make_shared<Positioned>(
        PositionedEdges{.left = 0, .top = 0, .right = 0, .bottom = 0}, std::move(child),
        std::move(key));
}

void Positioned::applyParentData(RenderBox& renderObject) const {
    auto& data = parentDataOf<StackParentData>(renderObject);
    // Listed in the field order of PositionedEdges, as the initializer is positional; swapping two
    // would compare the wrong values.
    const PositionedEdges current{data.left,   data.top,   data.right,
                                  data.bottom, data.width, data.height};
    // All six values are compared together, so the parent is asked for layout once however many of
    // them differ.
    if (current == edges) {
        return;
    }
    // Unset values are copied too: going from left 10 to right 10 clears left, which would
    // otherwise stay in force.
    data.left = edges.left;
    data.top = edges.top;
    data.right = edges.right;
    data.bottom = edges.bottom;
    data.width = edges.width;
    data.height = edges.height;
    if (RenderBox* parent = renderObject.parent()) {
        parent->markNeedsLayout();
    }
}

Flex::Flex(RenderFlex::Config config, std::vector<WidgetPtr> children, KeyPtr key)
    : RenderObjectWidget(std::move(key), std::move(children)), config(config) {}

RenderBoxPtr Flex::createRenderObject(BuildContext&) const {
    return std::make_shared<RenderFlex>(config);
}

void Flex::updateRenderObject(BuildContext&, RenderBox& renderObject) const {
    as<RenderFlex>(renderObject).setConfig(config);
}

// The axis is fixed here and travels inside the config, so Flex can create and update the box
// without knowing which subclass it serves.
Row::Row(std::vector<WidgetPtr> children, MainAxisAlignment mainAxisAlignment,
         CrossAxisAlignment crossAxisAlignment, MainAxisSize mainAxisSize, KeyPtr key)
    : Flex({Axis::horizontal, mainAxisAlignment, crossAxisAlignment, mainAxisSize},
           std::move(children), std::move(key)) {}

Column::Column(std::vector<WidgetPtr> children, MainAxisAlignment mainAxisAlignment,
               CrossAxisAlignment crossAxisAlignment, MainAxisSize mainAxisSize, KeyPtr key)
    : Flex({Axis::vertical, mainAxisAlignment, crossAxisAlignment, mainAxisSize},
           std::move(children), std::move(key)) {}

Flexible::Flexible(WidgetPtr child, int flex, FlexFit fit, KeyPtr key)
    : ParentDataWidget(std::move(key), std::move(child)), flex(flex), fit(fit) {}

void Flexible::applyParentData(RenderBox& renderObject) const {
    auto& data = parentDataOf<FlexParentData>(renderObject);
    // Each field is checked by itself: going from flex 1 to 2 with the same fit stores one value
    // and marks the parent once.
    setParentField(renderObject, data.flex, flex);
    setParentField(renderObject, data.fit, fit);
}

Expanded::Expanded(WidgetPtr child, int flex, KeyPtr key)
    : Flexible(std::move(child), flex, FlexFit::tight, std::move(key)) {}

CustomMultiChildLayout::CustomMultiChildLayout(MultiChildLayoutDelegatePtr delegate,
                                               std::vector<WidgetPtr> children, KeyPtr key)
    : RenderObjectWidget(std::move(key), std::move(children)), delegate(std::move(delegate)) {}

RenderBoxPtr CustomMultiChildLayout::createRenderObject(BuildContext&) const {
    return std::make_shared<RenderCustomMultiChildLayoutBox>(delegate);
}

void CustomMultiChildLayout::updateRenderObject(BuildContext&, RenderBox& renderObject) const {
    as<RenderCustomMultiChildLayoutBox>(renderObject).setDelegate(delegate);
}

// Here key and id are the parameters, as the base is built before the id member. The key is tested
// before it is moved from, so a given key wins over the one made from the id.
LayoutId::LayoutId(int id, WidgetPtr child, KeyPtr key)
    : ParentDataWidget(key ? std::move(key) : makeValueKey(id), std::move(child)), id(id) {}

void LayoutId::applyParentData(RenderBox& renderObject) const {
    auto& data = parentDataOf<MultiChildLayoutParentData>(renderObject);
    // The flag records that an id was given, separately from its number, so 0 can be used as an id
    // too.
    setParentField(renderObject, data.hasId, true);
    setParentField(renderObject, data.id, id);
}

}  // namespace tk
