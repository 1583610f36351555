#pragma once

#include <memory>
#include <vector>

#include "toolkit/core/geometry.h"

namespace tk {

class Canvas;
class HitTestResult;
class Layer;
class PipelineOwner;
struct HitTestEntry;
struct PixelTarget;
struct PointerEvent;

// What a parent keeps about one child: where it placed it, plus whatever a
// layout adds (flags, flex factors, ids) in a subclass made by setupParentData.
struct ParentData {
    virtual ~ParentData() = default;
    Offset offset;
};

class RenderBox;
using RenderBoxPtr = std::shared_ptr<RenderBox>;

// A node of the render tree: a box sized under constraints by its parent,
// painted at an offset and hit-tested in its own coordinates.
//
// The base class is a usable box: it lays every child out with its own
// constraints, takes the size of its first child (or the smallest size), paints
// the children in order and hit-tests them in reverse paint order. Layouts
// override performLayout, paint and hitTestChildren as they need.
//
// Render boxes are always owned by shared pointers: a parent holds its
// children, the element that made a box holds it, and a pointer's hit path
// holds its targets until the pointer is released.
class RenderBox : public std::enable_shared_from_this<RenderBox> {
public:
    RenderBox();
    virtual ~RenderBox();
    RenderBox(const RenderBox&) = delete;
    RenderBox& operator=(const RenderBox&) = delete;

    // Tree.
    RenderBox* parent() const { return _parent; }
    const std::vector<RenderBoxPtr>& children() const { return _children; }
    // The first child, for boxes that hold one.
    RenderBox* child() const { return _children.empty() ? nullptr : _children.front().get(); }
    // Adopts new children, drops missing ones and takes the given order; does
    // nothing (and keeps the layout clean) when the list is unchanged.
    void setChildren(std::vector<RenderBoxPtr> children);
    void addChild(RenderBoxPtr child);
    void removeChild(RenderBox& child);
    int depth() const { return _depth; }
    ParentData& parentData() { return *_parentData; }
    const ParentData& parentData() const { return *_parentData; }
    template <typename T>
    T& parentDataAs() {
        return static_cast<T&>(*_parentData);
    }

    PipelineOwner* owner() const { return _owner; }
    bool attached() const { return _owner != nullptr; }
    virtual void attach(PipelineOwner& owner);
    virtual void detach();

    // Layout. Work is skipped when the constraints equal the previous ones
    // (BoxConstraints::equals, so a subclass flag counts) and nothing in this
    // subtree asked for a new layout. A parent that does not read the child's
    // size passes parentUsesSize false, which lets the child lay itself out
    // again without its parent.
    // A layout that throws is reported; the box then stands as an error box.
    void layout(const BoxConstraints& constraints, bool parentUsesSize = false);
    bool hasConstraints() const { return _constraints != nullptr; }
    const BoxConstraints& constraints() const;
    Size size() const { return _size; }
    bool needsLayout() const { return _needsLayout; }
    void markNeedsLayout();

    // Paint at offset, which is where this box's top-left corner lies on the
    // canvas. A parent paints a child at offset + the child's parentData offset.
    virtual void paint(Canvas& canvas, Offset offset);
    // Asks for this box to be painted again: its nearest repaint boundary is
    // painted in the next frame, and nothing else.
    void markNeedsPaint();
    bool needsPaint() const { return _needsPaint; }

    // A repaint boundary paints into a layer of its own, which is kept, and
    // composited again as it is, while nothing inside it asks for a paint;
    // what it paints outside its own box is cut off. Worth it for a box
    // that changes often beside content that does not (an animation, a
    // texture, a scrolling list) or for content above a busy background.
    virtual bool isRepaintBoundary() const { return false; }
    // The layer of a boundary painted at least once; null otherwise.
    Layer* layer() const { return _layer.get(); }

    // Whether child, one of this box's children, is on the screen now;
    // what mirrors the screen (the semantics tree) leaves the others out.
    virtual bool showsChild(const RenderBox& /*child*/) const { return true; }

    // position is in this box's coordinates. Adds the boxes hit, deepest
    // first, and answers whether the position hit this box (which stops the
    // siblings beneath it from being tested).
    virtual bool hitTest(HitTestResult& result, Offset position);
    // Called for every pointer event dispatched to the hit path that holds
    // this box; the event's localPosition is in this box's coordinates.
    virtual void handleEvent(const PointerEvent& event, const HitTestEntry& entry);

    // Through the children's parent data offsets up to the root.
    Offset localToGlobal(Offset point = {}) const;
    Offset globalToLocal(Offset point) const;

protected:
    virtual void performLayout();
    // Gives a newly adopted child the parent data this layout uses, usually
    // by calling ensureParentData with the layout's ParentData subclass.
    virtual void setupParentData(RenderBox& child);
    template <typename T>
    static void ensureParentData(RenderBox& child) {
        if (dynamic_cast<T*>(child._parentData.get()) == nullptr) {
            child._parentData = std::make_unique<T>();
        }
    }
    void setSize(Size size) { _size = size; }

    virtual bool hitTestChildren(HitTestResult& result, Offset position);
    virtual bool hitTestSelf(Offset position);
    void paintChildren(Canvas& canvas, Offset offset);
    // A child that fails to paint is reported and shown as an error box; its
    // siblings and this box paint on.
    void paintChild(RenderBox& child, Canvas& canvas, Offset offset);
    // Tests child at the position shifted by the child's offset.
    bool hitTestChild(RenderBox& child, HitTestResult& result, Offset position);

private:
    friend class DeferredTeardown;

    // Gives up the children of a box that left the tree.
    std::vector<RenderBoxPtr> _releaseChildren();
    void _adopt(RenderBox& child);
    void _drop(RenderBox& child);
    void _redepth(int depth);
    void _markParentNeedsLayout();
    void _layoutWithoutResize();
    void _performLayoutGuarded(bool firstLayout = false);
    // Where this box is in the window now.
    Rect _windowRect() const { return Rect::fromOffsetSize(localToGlobal(), _size); }
    // For the pipeline's record of changes: the children's places before a
    // layout, and the ones that the layout changed.
    struct ChildPlace {
        const RenderBox* child;
        Offset offset;
        Size size;
        bool laidOut;
    };
    std::vector<ChildPlace> _childPlaces() const;
    void _recordMovedChildren(const std::vector<ChildPlace>& before) const;
    void _paintGuarded(Canvas& canvas, Offset offset);
    // Records this boundary's layer anew; the root's may start in target,
    // and so may a boundary in front of the whole window when it covers it
    // (onlyOverAll).
    void _paintLayer(double devicePixelRatio, const PixelTarget* target = nullptr,
                     bool onlyOverAll = false);
    // Whether its layer is up to date, painted at devicePixelRatio, and
    // holds its pixels itself rather than in the back buffer.
    bool _hasLayerAt(double devicePixelRatio) const;
    bool _heldByTarget() const;
    void _setComposited(bool composited);
    bool _paintsOwnLayer() const { return _parent == nullptr || isRepaintBoundary(); }

    friend class PipelineOwner;

    RenderBox* _parent = nullptr;
    std::vector<RenderBoxPtr> _children;
    std::unique_ptr<ParentData> _parentData;
    int _depth = 0;
    PipelineOwner* _owner = nullptr;

    std::unique_ptr<BoxConstraints> _constraints;
    Size _size;
    bool _needsLayout = true;
    bool _isRelayoutBoundary = false;
    // Counts this box's layouts; _parentPass is the parent's count at this
    // box's latest layout, which tells a second layout in one pass.
    unsigned _layoutPass = 0;
    unsigned _parentPass = 0;
    // Of a box laid out more than once in one pass of its parent: the
    // constraints of the first layout and the size it gave, which the parent
    // read; and whether it read the size of the first.
    std::unique_ptr<BoxConstraints> _measuredWith;
    Size _measuredSize;
    bool _parentReadSize = false;
    // Laid out inside such a box, at constraints that follow from its measure.
    bool _insideMeasured = false;
    bool _needsPaint = true;
    std::unique_ptr<Layer> _layer;
    bool _layoutFailed = false;  // painted as an error box, never hit
    bool _kept = false;          // scratch mark of setChildren
};

}  // namespace tk
