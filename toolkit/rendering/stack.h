#pragma once

#include <optional>

#include "toolkit/rendering/alignment.h"
#include "toolkit/rendering/render_box.h"

namespace tk {

// A child of a stack is positioned when any of these is set; the others
// follow the stack's alignment.
struct StackParentData : ParentData {
    std::optional<double> left;
    std::optional<double> top;
    std::optional<double> right;
    std::optional<double> bottom;
    std::optional<double> width;
    std::optional<double> height;

    bool isPositioned() const { return left || top || right || bottom || width || height; }
};

enum class StackFit {
    loose,   // children that are not positioned get loose constraints
    expand,  // they are forced to the biggest size
};

// Layers children on top of each other, later ones above. The size is that
// of the biggest child that is not positioned, or the biggest size allowed
// when every child is positioned. Positioned children are anchored to the
// edges they name.
class RenderStack : public RenderBox {
public:
    RenderStack(Alignment alignment, StackFit fit) : _alignment(alignment), _fit(fit) {}
    void setAlignment(Alignment alignment);
    void setFit(StackFit fit);

protected:
    void setupParentData(RenderBox& child) override;
    void performLayout() override;

private:
    void _layoutPositioned(RenderBox& child, const StackParentData& data);

    Alignment _alignment;
    StackFit _fit;
};

}  // namespace tk
