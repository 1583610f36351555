#pragma once

#include <memory>
#include <unordered_map>

#include "toolkit/rendering/render_box.h"

namespace tk {

// The id a child of a custom multi-child layout is known by.
struct MultiChildLayoutParentData : ParentData {
    int id = 0;
    bool hasId = false;
};

// Decides the size of a custom multi-child layout and lays out and places
// its children by id. A delegate object may be shared between layouts but
// runs one layout at a time.
class MultiChildLayoutDelegate {
public:
    virtual ~MultiChildLayoutDelegate() = default;

    // The layout's own size; the biggest size allowed by default.
    virtual Size getSize(const BoxConstraints& constraints) const;
    // Lays out every child with layoutChild and places it with positionChild.
    virtual void performLayout(Size size) = 0;
    // Whether this delegate, replacing old, lays out differently. Only asked
    // about delegates of the same type.
    virtual bool shouldRelayout(const MultiChildLayoutDelegate& old) const = 0;

protected:
    bool hasChild(int id) const;
    // Throws ArgumentError for an unknown id.
    Size layoutChild(int id, const BoxConstraints& constraints);
    void positionChild(int id, Offset offset);

private:
    friend class RenderCustomMultiChildLayoutBox;
    RenderBox& _child(int id) const;

    const std::unordered_map<int, RenderBox*>* _children = nullptr;
};

using MultiChildLayoutDelegatePtr = std::shared_ptr<MultiChildLayoutDelegate>;

class RenderCustomMultiChildLayoutBox : public RenderBox {
public:
    explicit RenderCustomMultiChildLayoutBox(MultiChildLayoutDelegatePtr delegate)
        : _delegate(std::move(delegate)) {}
    void setDelegate(MultiChildLayoutDelegatePtr delegate);

protected:
    void setupParentData(RenderBox& child) override;
    void performLayout() override;

private:
    MultiChildLayoutDelegatePtr _delegate;
};

}  // namespace tk
