#pragma once

#include "toolkit/core/geometry.h"
#include "toolkit/painting/path.h"

namespace dock {

struct DockingIcons {
    // A right triangle with its right angle at the lower left.
    static tk::Path restore(tk::Size size);
};

}  // namespace dock
