#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "split/multi_split_view_controller.h"
#include "toolkit/rendering/flex.h"
#include "toolkit/widgets/framework.h"

namespace split {

// Panes side by side (horizontal axis) or stacked top to bottom (vertical),
// sized by the controller's weights, with a draggable divider between each
// two neighbours. A drag moves space between the two panes beside the
// divider; on release the new sizes become the controller's weights, and
// onWeightChange runs as a loop task after the next layout pass whose
// weights differ from those of the pass before.
//
// A controller serves one split view at a time: giving it to a second view
// while the first still shows it reports a tk::StateError, and the second
// view stays empty until it gets a controller of its own.
class MultiSplitView : public tk::StatefulWidget {
public:
    // Throws tk::ArgumentError for a null controller or child.
    MultiSplitView(tk::Axis axis, std::vector<tk::WidgetPtr> children,
                   std::shared_ptr<MultiSplitViewController> controller,
                   std::function<void()> onWeightChange, tk::KeyPtr key = nullptr);
    std::unique_ptr<tk::StateBase> createState() const override;

    const tk::Axis axis;
    // Each child's key moves to the box that places it.
    const std::vector<tk::WidgetPtr> children;
    const std::shared_ptr<MultiSplitViewController> controller;
    const std::function<void()> onWeightChange;
};

}  // namespace split
