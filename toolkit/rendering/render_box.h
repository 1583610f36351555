#pragma once

#include <memory>
#include <vector>

#include "toolkit/core/geometry.h"
#include "toolkit/rendering/pixel_rect.h"

namespace tk {

class Canvas;
class HitTestResult;
class Layer;
class LayerCanvas;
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
    // Asks for a layout in which only the children may change (come, go,
    // move or change): the box's own painting stays as it was.
    void markNeedsChildLayout() { _markNeedsLayout(); }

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
    // Asks for a new layout without saying that this box itself changed:
    // a child asked, or children came or went.
    void _markNeedsLayout();
    void _layoutWithoutResize();
    void _performLayoutGuarded(bool firstLayout = false, bool newConstraints = false);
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
    // What changed in this box's own painting since it was last painted.
    // Its own drawing and the place of its children may change when it is
    // laid out again at the same size (own); anything else about it may
    // change everything it paints (whole).
    enum class PaintChange : unsigned char { none, own, whole };
    void _markNeedsPaint(PaintChange change);
    // Paints a box of a layer's own pixels, keeping what it paints there so
    // that the next paint of the layer knows which pixels changed.
    void _paintInLayer(LayerCanvas& canvas, Offset offset);
    // Whether the paint of canvas may take what this box painted last time
    // as it is, without painting it: it changed nothing, in a survey, or
    // it lies outside the part painted.
    bool _paintsAsBefore(const LayerCanvas& canvas, Offset offset) const;
    bool _paintedAtSamePlace(Offset at) const;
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
    PipelineOwner* _owner = nullptr;

    std::unique_ptr<BoxConstraints> _constraints;
    Size _size;
    // Counts this box's layouts; _parentPass is the parent's count at this
    // box's latest layout, which tells a second layout in one pass.
    unsigned _layoutPass = 0;
    unsigned _parentPass = 0;
    int _depth = 0;
    // Of its latest paint into its repaint boundary's layer: which of the
    // layer's paints it was (none: not painted there since it came or hid),
    // what it drew there itself and with its children (layer pixels), and
    // where it was painted (logical, in the layer). Kept small: every box
    // has them.
    unsigned _paintedIn = 0;
    // Of a box laid out more than once in one pass of its parent: the
    // constraints of the first layout and the size it gave, which the parent
    // read; and whether it read the size of the first.
    std::unique_ptr<BoxConstraints> _measuredWith;
    Size _measuredSize;
    PackedPixelRect _ownInk;
    PackedPixelRect _ink;
    float _paintedAtX = 0;
    float _paintedAtY = 0;
    std::unique_ptr<Layer> _layer;
    // Flags in bits: every box has them.
    bool _needsLayout : 1 = true;
    bool _isRelayoutBoundary : 1 = false;
    bool _parentReadSize : 1 = false;
    // Laid out inside such a box, at constraints that follow from its measure.
    bool _insideMeasured : 1 = false;
    bool _needsPaint : 1 = true;
    bool _laidOutForItself : 1 = false;  // markNeedsLayout was called on it
    bool _paintsPieces : 1 = false;      // child layers, images or blurs
    bool _layoutFailed : 1 = false;      // painted as an error box, never hit
    bool _kept : 1 = false;              // scratch mark of setChildren
    PaintChange _paintChange : 2 = PaintChange::whole;
};

}  // namespace tk
