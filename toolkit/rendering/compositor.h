#pragma once

#include <cstdint>
#include <vector>

#include "toolkit/rendering/layer.h"

namespace tk {

class RenderBox;

// Brings a back buffer up to date with a tree of layers, touching only the
// pixels that changed since the previous frame: the layers painted again or
// moved, and the backdrop blurs whose backdrop changed. The back buffer
// must keep its pixels between frames; after it was made anew, invalidate().
class Compositor {
public:
    // The next frame composites everything and computes every blur again.
    void invalidate() { _everything = true; }

    // Composites root's layer and the layers it holds; answers the window
    // pixels that changed, as a few disjoint rectangles (none: nothing).
    std::vector<PixelRect> composite(RenderBox& root, const PixelTarget& target);

private:
    class Painter;

    void _collect(Layer& layer, int x, int y, const PixelRect& clip, DisjointRects& damage) const;

    bool _everything = true;
};

}  // namespace tk
