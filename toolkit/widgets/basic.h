#pragma once

#include <optional>
#include <vector>

#include "toolkit/painting/box_decoration.h"
#include "toolkit/rendering/alignment.h"
#include "toolkit/rendering/custom_layout.h"
#include "toolkit/rendering/flex.h"
#include "toolkit/rendering/painting_boxes.h"
#include "toolkit/rendering/stack.h"
#include "toolkit/widgets/render_object_widget.h"

// The layout and painting widgets. Each wraps the render box of the same
// idea in toolkit/rendering; see there for the layout rules.
namespace tk {

class Padding : public RenderObjectWidget {
public:
    Padding(EdgeInsets padding, WidgetPtr child, KeyPtr key = nullptr);
    RenderBoxPtr createRenderObject(BuildContext& context) const override;
    void updateRenderObject(BuildContext& context, RenderBox& renderObject) const override;

    const EdgeInsets padding;
};

// A box of a fixed width and/or height (within its parent's limits); an
// unset dimension follows the child.
class SizedBox : public RenderObjectWidget {
public:
    SizedBox(std::optional<double> width, std::optional<double> height, WidgetPtr child = nullptr,
             KeyPtr key = nullptr);
    // As big as the parent allows.
    static WidgetPtr expand(WidgetPtr child = nullptr);
    // Zero by zero: shows nothing.
    static WidgetPtr shrink();
    RenderBoxPtr createRenderObject(BuildContext& context) const override;
    void updateRenderObject(BuildContext& context, RenderBox& renderObject) const override;

    const std::optional<double> width;
    const std::optional<double> height;

private:
    BoxConstraints _constraints() const;
};

class ConstrainedBox : public RenderObjectWidget {
public:
    ConstrainedBox(BoxConstraints constraints, WidgetPtr child, KeyPtr key = nullptr);
    RenderBoxPtr createRenderObject(BuildContext& context) const override;
    void updateRenderObject(BuildContext& context, RenderBox& renderObject) const override;

    const BoxConstraints constraints;
};

class Align : public RenderObjectWidget {
public:
    Align(Alignment alignment, WidgetPtr child, std::optional<double> widthFactor = {},
          std::optional<double> heightFactor = {}, KeyPtr key = nullptr);
    RenderBoxPtr createRenderObject(BuildContext& context) const override;
    void updateRenderObject(BuildContext& context, RenderBox& renderObject) const override;

    const Alignment alignment;
    const std::optional<double> widthFactor;
    const std::optional<double> heightFactor;
};

class Center : public Align {
public:
    explicit Center(WidgetPtr child, std::optional<double> widthFactor = {},
                    std::optional<double> heightFactor = {}, KeyPtr key = nullptr);
};

class DecoratedBox : public RenderObjectWidget {
public:
    DecoratedBox(BoxDecoration decoration, WidgetPtr child = nullptr, KeyPtr key = nullptr);
    RenderBoxPtr createRenderObject(BuildContext& context) const override;
    void updateRenderObject(BuildContext& context, RenderBox& renderObject) const override;

    const BoxDecoration decoration;
};

class WindowBackground : public RenderObjectWidget {
public:
    explicit WindowBackground(WidgetPtr child);
    RenderBoxPtr createRenderObject(BuildContext& context) const override;
};

class ClipRect : public RenderObjectWidget {
public:
    explicit ClipRect(WidgetPtr child, KeyPtr key = nullptr);
    RenderBoxPtr createRenderObject(BuildContext& context) const override;
};

class CustomPaint : public RenderObjectWidget {
public:
    // size is used when there is no child.
    CustomPaint(CustomPainterPtr painter, WidgetPtr child = nullptr, Size size = {},
                KeyPtr key = nullptr);
    RenderBoxPtr createRenderObject(BuildContext& context) const override;
    void updateRenderObject(BuildContext& context, RenderBox& renderObject) const override;

    const CustomPainterPtr painter;
    const Size size;
};

class Stack : public RenderObjectWidget {
public:
    explicit Stack(std::vector<WidgetPtr> children, Alignment alignment = Alignment::topLeft,
                   StackFit fit = StackFit::loose, KeyPtr key = nullptr);
    RenderBoxPtr createRenderObject(BuildContext& context) const override;
    void updateRenderObject(BuildContext& context, RenderBox& renderObject) const override;

    const Alignment alignment;
    const StackFit fit;
};

struct PositionedEdges {
    std::optional<double> left;
    std::optional<double> top;
    std::optional<double> right;
    std::optional<double> bottom;
    std::optional<double> width;
    std::optional<double> height;

    bool operator==(const PositionedEdges&) const = default;
};

// Anchors a child of a Stack to the edges it names.
class Positioned : public ParentDataWidget {
public:
    Positioned(PositionedEdges edges, WidgetPtr child, KeyPtr key = nullptr);
    // Anchored to all four edges.
    static WidgetPtr fill(WidgetPtr child, KeyPtr key = nullptr);
    void applyParentData(RenderBox& renderObject) const override;

    const PositionedEdges edges;
};

class Flex : public RenderObjectWidget {
public:
    Flex(RenderFlex::Config config, std::vector<WidgetPtr> children, KeyPtr key = nullptr);
    RenderBoxPtr createRenderObject(BuildContext& context) const override;
    void updateRenderObject(BuildContext& context, RenderBox& renderObject) const override;

    const RenderFlex::Config config;
};

class Row : public Flex {
public:
    explicit Row(std::vector<WidgetPtr> children,
                 MainAxisAlignment mainAxisAlignment = MainAxisAlignment::start,
                 CrossAxisAlignment crossAxisAlignment = CrossAxisAlignment::center,
                 MainAxisSize mainAxisSize = MainAxisSize::max, KeyPtr key = nullptr);
};

class Column : public Flex {
public:
    explicit Column(std::vector<WidgetPtr> children,
                    MainAxisAlignment mainAxisAlignment = MainAxisAlignment::start,
                    CrossAxisAlignment crossAxisAlignment = CrossAxisAlignment::center,
                    MainAxisSize mainAxisSize = MainAxisSize::max, KeyPtr key = nullptr);
};

// A child of a Flex that takes a share of the free space.
class Flexible : public ParentDataWidget {
public:
    Flexible(WidgetPtr child, int flex = 1, FlexFit fit = FlexFit::loose, KeyPtr key = nullptr);
    void applyParentData(RenderBox& renderObject) const override;

    const int flex;
    const FlexFit fit;
};

// A Flexible that fills its share.
class Expanded : public Flexible {
public:
    explicit Expanded(WidgetPtr child, int flex = 1, KeyPtr key = nullptr);
};

// Lays its children out with a delegate that finds them by the ids of their
// LayoutId wrappers.
class CustomMultiChildLayout : public RenderObjectWidget {
public:
    CustomMultiChildLayout(MultiChildLayoutDelegatePtr delegate, std::vector<WidgetPtr> children,
                           KeyPtr key = nullptr);
    RenderBoxPtr createRenderObject(BuildContext& context) const override;
    void updateRenderObject(BuildContext& context, RenderBox& renderObject) const override;

    const MultiChildLayoutDelegatePtr delegate;
};

// Names a child of a CustomMultiChildLayout. Without a key of its own it is
// keyed by its id, so children keep their state when they change places.
class LayoutId : public ParentDataWidget {
public:
    LayoutId(int id, WidgetPtr child, KeyPtr key = nullptr);
    void applyParentData(RenderBox& renderObject) const override;

    const int id;
};

}  // namespace tk
