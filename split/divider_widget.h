#pragma once

#include "split/theme.h"
#include "toolkit/rendering/flex.h"
#include "toolkit/widgets/framework.h"

namespace split {

// The strip between two panes of a split view. It paints nothing, so the
// background behind the split view shows through the gap; the split view
// around it supplies the cursor and the drag.
class DividerWidget : public tk::StatefulWidget {
public:
    // axis is the divider's own orientation: vertical between panes that lie
    // side by side.
    DividerWidget(tk::Axis axis, MultiSplitViewThemeData themeData, tk::KeyPtr key = nullptr);
    std::unique_ptr<tk::StateBase> createState() const override;

    const tk::Axis axis;
    const MultiSplitViewThemeData themeData;
};

}  // namespace split
