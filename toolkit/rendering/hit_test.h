#pragma once

#include <vector>

#include "toolkit/core/geometry.h"
#include "toolkit/rendering/render_box.h"

namespace tk {

// One box on a hit path. origin is where the box's top-left corner lay in
// window coordinates when it was hit, so events can be made local to it.
struct HitTestEntry {
    RenderBoxPtr target;
    Offset origin;
};

// The boxes under a window position, deepest first.
class HitTestResult {
public:
    explicit HitTestResult(Offset windowPosition = {}) : _position(windowPosition) {}

    Offset position() const { return _position; }
    // localPosition is the tested position in target's coordinates.
    void add(RenderBox& target, Offset localPosition) {
        _path.push_back({target.shared_from_this(), _position - localPosition});
    }
    const std::vector<HitTestEntry>& path() const { return _path; }

private:
    Offset _position;
    std::vector<HitTestEntry> _path;
};

}  // namespace tk
