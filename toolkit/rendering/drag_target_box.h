#pragma once

#include <memory>

#include "toolkit/rendering/pointer_boxes.h"

namespace tk {

// Where drags may end: a drag finds these boxes under the pointer by hit
// testing and deals with the target each one stands for. A drag in progress
// holds the boxes it entered, so a box can outlive its target: the target
// lets go of the box when it goes, and drags see a box without a target.
class RenderDragTarget : public RenderBehaviorBox {
public:
    // What a box stands for; the drag and drop of the controls defines it.
    class Target {
    public:
        virtual ~Target() = default;
    };

    using RenderBehaviorBox::RenderBehaviorBox;

    Target* target() const { return _target; }
    void setTarget(Target* target) { _target = target; }

private:
    Target* _target = nullptr;
};

using RenderDragTargetPtr = std::shared_ptr<RenderDragTarget>;

}  // namespace tk
