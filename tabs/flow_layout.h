#pragma once

#include <vector>

#include "tabs/theme/vertical_alignment.h"
#include "toolkit/rendering/render_box.h"
#include "toolkit/widgets/render_object_widget.h"

namespace tabs {

// A child of a flow layout is drawn only while it is visible; a pass hides
// the children that find no room.
struct FlowLayoutParentData : tk::ParentData {
    bool visible = true;
};

// One row of children side by side, each at its own width. Inside a tab the
// first child is the label: it is flexible and gives up width before any
// button does, and is hidden when even the buttons do not fit. Children that
// do not fit are packed against the right edge and the ones that find no room
// on the left are hidden.
class RenderFlowLayout : public tk::RenderBox {
public:
    RenderFlowLayout(bool firstChildFlexible, VerticalAlignment verticalAlignment);

    bool firstChildFlexible() const { return _firstChildFlexible; }
    void setFirstChildFlexible(bool firstChildFlexible);
    VerticalAlignment verticalAlignment() const { return _verticalAlignment; }
    void setVerticalAlignment(VerticalAlignment verticalAlignment);

    void paint(tk::Canvas& canvas, tk::Offset offset) override;

protected:
    void setupParentData(tk::RenderBox& child) override;
    void performLayout() override;
    bool hitTestChildren(tk::HitTestResult& result, tk::Offset position) override;

private:
    // The vertical position of a child of the given height.
    double _y(double height) const;
    // Places the children from first on right to left against the right edge;
    // those left of the edge are hidden.
    void _packRight(size_t first);
    // Places every child left to right; answers the row's width.
    double _placeLeftToRight();

    bool _firstChildFlexible;
    VerticalAlignment _verticalAlignment;
};

// A row of children; see RenderFlowLayout for the rules.
class FlowLayout : public tk::RenderObjectWidget {
public:
    FlowLayout(std::vector<tk::WidgetPtr> children, bool firstChildFlexible,
               VerticalAlignment verticalAlignment, tk::KeyPtr key = nullptr);
    tk::RenderBoxPtr createRenderObject(tk::BuildContext& context) const override;
    void updateRenderObject(tk::BuildContext& context, tk::RenderBox& renderObject) const override;

    const bool firstChildFlexible;
    const VerticalAlignment verticalAlignment;
};

}  // namespace tabs
