/*
 * Lets a delegate lay out and place children that it knows by id. The box maps ids to children,
 * fixes its own size, then lends the map to the delegate for the length of one performLayout call.
 * Outside that call the delegate has no map, and laying out or positioning a child throws.
 */
#include "toolkit/rendering/custom_layout.h"

#include <string>
#include <typeinfo>

#include "toolkit/core/errors.h"

namespace tk {

Size MultiChildLayoutDelegate::getSize(const BoxConstraints& constraints) const {
    return constraints.biggest();
}

bool MultiChildLayoutDelegate::hasChild(int id) const {
    return _children != nullptr && _children->count(id) != 0;
}

RenderBox& MultiChildLayoutDelegate::_child(int id) const {
    if (_children == nullptr) {
        throw StateError("Children can only be laid out during performLayout.");
    }
    const auto it = _children->find(id);
    if (it == _children->end()) {
        throw ArgumentError("No child with the id " + std::to_string(id) + ".");
    }
    return *it->second;
}

Size MultiChildLayoutDelegate::layoutChild(int id, const BoxConstraints& constraints) {
    RenderBox& child = _child(id);
    child.layout(constraints, true);
    return child.size();
}

void MultiChildLayoutDelegate::positionChild(int id, Offset offset) {
    _child(id).parentData().offset = offset;
}

void RenderCustomMultiChildLayoutBox::setDelegate(MultiChildLayoutDelegatePtr delegate) {
    if (delegate == _delegate) {
        return;
    }
    const MultiChildLayoutDelegate& next = *delegate;
    const MultiChildLayoutDelegate& previous = *_delegate;
    // Types are compared first, so shouldRelayout may rely on the old delegate having its own
    // type. Both delegates are dereferenced, so neither may be null.
    const bool relayout = typeid(next) != typeid(previous) || next.shouldRelayout(previous);
    _delegate = std::move(delegate);
    if (relayout) {
        markNeedsLayout();
    }
}

void RenderCustomMultiChildLayoutBox::setupParentData(RenderBox& child) {
    ensureParentData<MultiChildLayoutParentData>(child);
}

void RenderCustomMultiChildLayoutBox::performLayout() {
    std::unordered_map<int, RenderBox*> byId;
    for (const RenderBoxPtr& child : children()) {
        const auto& data = child->parentDataAs<MultiChildLayoutParentData>();
        if (!data.hasId) {
            throw ArgumentError("Every child of a custom multi-child layout needs an id.");
        }
        // Of two children with the same id the later one wins, and the delegate cannot reach the
        // earlier.
        byId[data.id] = child.get();
    }
    // Set before any child is laid out, so the size cannot depend on theirs.
    setSize(constraints().constrain(_delegate->getSize(constraints())));
    _delegate->_children = &byId;
    try {
        _delegate->performLayout(size());
    } catch (...) {
        // The map is a local, so the pointer must be reset on the throwing path as well or it
        // would dangle.
        _delegate->_children = nullptr;
        throw;
    }
    _delegate->_children = nullptr;
}

}  // namespace tk
