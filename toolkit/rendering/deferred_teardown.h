#pragma once

#include <chrono>
#include <vector>

#include "toolkit/rendering/render_box.h"

namespace tk {

// Render subtrees that left the tree, freed a slice at a time once the frame
// that removed them is on screen. Freeing thousands of boxes (their layers,
// text and parent data) costs as much as the rest of such a frame; nothing
// needs it done before the frame is presented, and slices leave input its
// turn between them.
//
// A box is freed here only while this holds the last reference to it: one
// that a hit path or a hover region still holds keeps its subtree and goes
// when they let it go.
class DeferredTeardown {
public:
    // Reading the clock costs about as much as freeing a small box: a slice
    // looks at it after this many boxes.
    static constexpr int kBoxesPerClockRead = 32;

    // root has left the render tree (no parent, detached).
    void add(RenderBoxPtr root);
    bool pending() const { return !_boxes.empty(); }
    // Frees boxes until budget has passed; answers whether some remain.
    bool releaseSlice(std::chrono::nanoseconds budget);

private:
    std::vector<RenderBoxPtr> _boxes;
};

}  // namespace tk
