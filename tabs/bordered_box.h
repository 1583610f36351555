#pragma once

#include "toolkit/painting/box_decoration.h"
#include "toolkit/widgets/framework.h"

namespace tabs {

// A box painted with decoration whose child keeps clear of the border: it is
// inset on each side by the width of the side drawn there.
tk::WidgetPtr borderedBox(const tk::BoxDecoration& decoration, tk::WidgetPtr child);

}  // namespace tabs
