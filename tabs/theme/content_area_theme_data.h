#pragma once

#include "toolkit/painting/box_decoration.h"

namespace tabs {

struct ContentAreaThemeData {
    // The box around the content region.
    tk::BoxDecoration decoration;
};

}  // namespace tabs
