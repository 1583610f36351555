#include "toolkit/rendering/render_box.h"

#include <algorithm>

#include "toolkit/core/errors.h"
#include "toolkit/rendering/hit_test.h"
#include "toolkit/rendering/pipeline_owner.h"

namespace tk {

RenderBox::RenderBox() : _parentData(std::make_unique<ParentData>()) {}

RenderBox::~RenderBox() {
    for (const RenderBoxPtr& child : _children) {
        child->_parent = nullptr;
    }
}

void RenderBox::setChildren(std::vector<RenderBoxPtr> children) {
    if (children == _children) {
        return;
    }
    // Children in both lists are marked first so that the pass stays linear.
    for (const RenderBoxPtr& child : children) {
        child->_kept = child->_parent == this;
    }
    for (const RenderBoxPtr& old : _children) {
        if (!old->_kept) {
            _drop(*old);
        }
    }
    for (const RenderBoxPtr& child : children) {
        if (!child->_kept) {
            _adopt(*child);
        }
        child->_kept = false;
    }
    _children = std::move(children);
    markNeedsLayout();
}

void RenderBox::addChild(RenderBoxPtr child) {
    std::vector<RenderBoxPtr> children = _children;
    children.push_back(std::move(child));
    setChildren(std::move(children));
}

void RenderBox::removeChild(RenderBox& child) {
    auto it = std::find_if(_children.begin(), _children.end(),
                           [&](const RenderBoxPtr& c) { return c.get() == &child; });
    if (it == _children.end()) {
        return;
    }
    const RenderBoxPtr keepAlive = *it;
    _children.erase(it);
    _drop(child);
    markNeedsLayout();
}

void RenderBox::_adopt(RenderBox& child) {
    if (child._parent != nullptr) {
        child._parent->removeChild(child);
    }
    setupParentData(child);
    child._parent = this;
    child._redepth(_depth + 1);
    if (_owner != nullptr) {
        child.attach(*_owner);
    }
}

void RenderBox::_drop(RenderBox& child) {
    child._parent = nullptr;
    if (child.attached()) {
        child.detach();
    }
}

void RenderBox::_redepth(int depth) {
    _depth = depth;
    for (const RenderBoxPtr& child : _children) {
        child->_redepth(depth + 1);
    }
}

void RenderBox::setupParentData(RenderBox&) {}

void RenderBox::attach(PipelineOwner& owner) {
    _owner = &owner;
    if (_needsLayout && (_isRelayoutBoundary || _parent == nullptr)) {
        owner.requestLayout(*this);
    }
    for (const RenderBoxPtr& child : _children) {
        child->attach(owner);
    }
}

void RenderBox::detach() {
    _owner = nullptr;
    for (const RenderBoxPtr& child : _children) {
        child->detach();
    }
}

const BoxConstraints& RenderBox::constraints() const {
    if (!_constraints) {
        throw StateError("The box has not been laid out yet.");
    }
    return *_constraints;
}

void RenderBox::layout(const BoxConstraints& constraints, bool parentUsesSize) {
    _isRelayoutBoundary = !parentUsesSize || constraints.isTight() || _parent == nullptr;
    if (!_needsLayout && _constraints && _constraints->equals(constraints)) {
        return;
    }
    _constraints = constraints.clone();
    performLayout();
    _needsLayout = false;
    markNeedsPaint();
}

void RenderBox::_layoutWithoutResize() {
    performLayout();
    _needsLayout = false;
    markNeedsPaint();
}

void RenderBox::markNeedsLayout() {
    if (_needsLayout) {
        return;
    }
    _needsLayout = true;
    if (_parent != nullptr && !_isRelayoutBoundary) {
        _parent->markNeedsLayout();
    } else if (_owner != nullptr) {
        _owner->requestLayout(*this);
    }
}

void RenderBox::performLayout() {
    Size size = constraints().smallest();
    for (const RenderBoxPtr& child : _children) {
        child->layout(constraints(), child.get() == _children.front().get());
    }
    if (!_children.empty()) {
        size = constraints().constrain(_children.front()->size());
    }
    setSize(size);
}

void RenderBox::markNeedsPaint() {
    if (_owner != nullptr) {
        _owner->requestPaint();
    }
}

void RenderBox::paint(Canvas& canvas, Offset offset) {
    paintChildren(canvas, offset);
}

void RenderBox::paintChildren(Canvas& canvas, Offset offset) {
    for (const RenderBoxPtr& child : _children) {
        paintChild(*child, canvas, offset);
    }
}

void RenderBox::paintChild(RenderBox& child, Canvas& canvas, Offset offset) {
    child.paint(canvas, offset + child.parentData().offset);
}

bool RenderBox::hitTest(HitTestResult& result, Offset position) {
    if (!_size.contains(position)) {
        return false;
    }
    if (hitTestChildren(result, position) || hitTestSelf(position)) {
        result.add(*this, position);
        return true;
    }
    return false;
}

bool RenderBox::hitTestChildren(HitTestResult& result, Offset position) {
    for (auto it = _children.rbegin(); it != _children.rend(); ++it) {
        if (hitTestChild(**it, result, position)) {
            return true;
        }
    }
    return false;
}

bool RenderBox::hitTestChild(RenderBox& child, HitTestResult& result, Offset position) {
    return child.hitTest(result, position - child.parentData().offset);
}

bool RenderBox::hitTestSelf(Offset) {
    return false;
}

void RenderBox::handleEvent(const PointerEvent&, const HitTestEntry&) {}

Offset RenderBox::localToGlobal(Offset point) const {
    for (const RenderBox* box = this; box->_parent != nullptr; box = box->_parent) {
        point = point + box->parentData().offset;
    }
    return point;
}

Offset RenderBox::globalToLocal(Offset point) const {
    return point - localToGlobal();
}

}  // namespace tk
