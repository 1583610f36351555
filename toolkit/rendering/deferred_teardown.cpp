#include "toolkit/rendering/deferred_teardown.h"

namespace tk {

void DeferredTeardown::add(RenderBoxPtr root) {
    _boxes.push_back(std::move(root));
}

bool DeferredTeardown::releaseSlice(std::chrono::nanoseconds budget) {
    const auto deadline = std::chrono::steady_clock::now() + budget;
    for (int freed = 1; !_boxes.empty(); ++freed) {
        RenderBoxPtr box = std::move(_boxes.back());
        _boxes.pop_back();
        // Its children are taken first: freed with it, a big subtree would
        // be freed all in this slice.
        if (box.use_count() == 1) {
            for (RenderBoxPtr& child : box->_releaseChildren()) {
                _boxes.push_back(std::move(child));
            }
        }
        box.reset();
        if (freed % kBoxesPerClockRead == 0 && std::chrono::steady_clock::now() >= deadline) {
            break;
        }
    }
    return pending();
}

}  // namespace tk
