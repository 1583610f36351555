#pragma once

#include "toolkit/core/geometry.h"
#include "toolkit/painting/path.h"

namespace tabs {

// The built-in path icons, drawn for a box of the given size and filled with
// the nonzero rule.
struct TabbedViewIcons {
    // An X made of two bars; they run in the same direction so that the
    // crossing is filled as well.
    static tk::Path close(tk::Size size);
    // A triangle pointing down.
    static tk::Path menu(tk::Size size);
};

}  // namespace tabs
