#include "toolkit/rendering/render_box.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "toolkit/core/error_report.h"
#include "toolkit/core/errors.h"
#include "toolkit/core/type_name.h"
#include "toolkit/painting/canvas.h"
#include "toolkit/rendering/error_box.h"
#include "toolkit/rendering/hit_test.h"
#include "toolkit/rendering/layer.h"
#include "toolkit/rendering/pipeline_owner.h"

namespace tk {
namespace {

// The child boundaries among layer's pieces that it still shows: one moved to
// another layer since belongs to that one.
template <typename Visit>
void forEachChildHeldBy(const Layer& layer, Visit&& visit) {
    for (const Layer::Piece& piece : layer.pieces()) {
        const RenderBoxPtr child = piece.child.lock();
        if (child && child->layer() != nullptr && child->layer()->heldBy == &layer) {
            visit(*child);
        }
    }
}

}  // namespace

RenderBox::RenderBox() : _parentData(std::make_unique<ParentData>()) {}

RenderBox::~RenderBox() {
    // Children can outlive this box through other shared pointers, so their raw parent pointers
    // must not be left dangling.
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
    bool membersChanged = false;
    bool reordered = false;
    auto next = children.begin();
    for (const RenderBoxPtr& old : _children) {
        if (!old->_kept) {
            _drop(*old);
            membersChanged = true;
            continue;
        }
        // The children kept must come in the same order: one painted over
        // another in a new order changes pixels that neither child changed.
        next = std::find_if(next, children.end(), [](const RenderBoxPtr& c) { return c->_kept; });
        reordered = reordered || next == children.end() || *next != old;
        if (next != children.end()) {
            ++next;
        }
    }
    for (const RenderBoxPtr& child : children) {
        if (!child->_kept) {
            _adopt(*child);
            membersChanged = true;
        }
        child->_kept = false;
    }
    // Children that come or go may shift what the others show (a list
    // whose items are matched in order shows the next item in the place of
    // one removed): the whole box is not what was on screen.
    if (membersChanged && _owner != nullptr && _owner->recordsChanges() && hasConstraints()) {
        _owner->recordChange(_windowRect());
    }
    _children = std::move(children);
    if (reordered) {
        markNeedsLayout();
    } else {
        _markNeedsLayout();
    }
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
    _markNeedsLayout();
}

std::vector<RenderBoxPtr> RenderBox::_releaseChildren() {
    for (const RenderBoxPtr& child : _children) {
        // Only the parent link is cut here; the children are not detached, and the caller receives
        // their ownership.
        child->_parent = nullptr;
    }
    return std::exchange(_children, {});
}

void RenderBox::_adopt(RenderBox& child) {
    if (child._parent != nullptr) {
        child._parent->removeChild(child);
    }
    // Whatever it painted before was not painted here.
    child._paintedIn = 0;
    setupParentData(child);
    child._parent = this;
    child._redepth(_depth + 1);
    if (_owner != nullptr) {
        child.attach(*_owner);
    }
}

void RenderBox::_drop(RenderBox& child) {
    if (_owner != nullptr && _owner->recordsChanges() && child.hasConstraints()) {
        _owner->recordChange(child._windowRect());
    }
    // Its pixels go with this box's own painting, which changes.
    _ownInk = PackedPixelRect(_ownInk.unpacked().unite(child._ink.unpacked()));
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
    // A boundary marked dirty while detached had no owner to queue with, so it does so now. Other
    // dirty boxes are reached through their parent's layout.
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
    // Laid out again in the same pass of its parent (tight at the size the
    // first layout gave, say): the parent read the size of the first layout,
    // whose constraints are kept to measure the box again when it changes.
    // Everything laid out inside it then depends on that measure too, and
    // leaves the measuring to it.
    const bool again = _parent != nullptr && _parentPass == _parent->_layoutPass;
    if (!again) {
        _measuredWith.reset();
        _parentReadSize = parentUsesSize;
    } else if (!_measuredWith && _parentReadSize && _constraints) {
        _measuredWith = _constraints->clone();
        _measuredSize = _size;
    }
    _parentPass = _parent != nullptr ? _parent->_layoutPass : 0;
    const bool measured = _parent != nullptr && (_parent->_measuredWith || _parent->_insideMeasured);
    _insideMeasured = measured && !_measuredWith;
    _isRelayoutBoundary =
        (!parentUsesSize || constraints.isTight() || _parent == nullptr) && !_insideMeasured;
    const bool sameConstraints = _constraints && _constraints->equals(constraints);
    if (!_needsLayout && sameConstraints) {
        return;
    }
    const bool firstLayout = _constraints == nullptr;
    _constraints = constraints.clone();
    _performLayoutGuarded(firstLayout, !sameConstraints);
}

// A boundary whose last constraints its parent derived from a first,
// measuring layout is measured again first: a new measure means new
// constraints, which the parent gives when it lays the box out again.
void RenderBox::_layoutWithoutResize() {
    if (_measuredWith && _parent != nullptr) {
        std::unique_ptr<BoxConstraints> final = std::exchange(_constraints, _measuredWith->clone());
        _performLayoutGuarded();
        _constraints = std::move(final);
        if (_size != _measuredSize) {
            _needsLayout = true;
            _parent->markNeedsLayout();
            return;
        }
    }
    _performLayoutGuarded();
}

// A box whose layout throws is reported and stands as an error box, as big
// as its constraints allow, until it is laid out again; its parent and its
// siblings are laid out as usual.
void RenderBox::_performLayoutGuarded(bool firstLayout, bool newConstraints) {
    ++_layoutPass;
    const Size sizeBefore = _size;
    // A box laid out for the first time is recorded whole, by its parent or
    // here at the root: its children need no record of their own.
    const bool records = _owner != nullptr && _owner->recordsChanges() && !firstLayout;
    std::vector<ChildPlace> before;
    if (records) {
        before = _childPlaces();
    }
    try {
        performLayout();
        _layoutFailed = false;
    } catch (...) {
        reportError(std::current_exception(), "while laying out " + typeName(typeid(*this)));
        _layoutFailed = true;
        setSize(errorBoxSize(*_constraints));
    }
    _needsLayout = false;
    // Laid out again at the same size because something inside it changed,
    // a box paints as before but for its own drawing and where its
    // children went (and those that moved say so when they are painted).
    const bool same = !firstLayout && !newConstraints && !_laidOutForItself && _size == sizeBefore;
    _laidOutForItself = false;
    if (records) {
        _recordMovedChildren(before);
    } else if (firstLayout && _parent == nullptr && _owner != nullptr && _owner->recordsChanges()) {
        _owner->recordChange(_windowRect());
    }
    _markNeedsPaint(same ? PaintChange::own : PaintChange::whole);
}

std::vector<RenderBox::ChildPlace> RenderBox::_childPlaces() const {
    std::vector<ChildPlace> places;
    places.reserve(_children.size());
    for (const RenderBoxPtr& child : _children) {
        places.push_back({child.get(), child->parentData().offset, child->_size,
                          child->hasConstraints()});
    }
    return places;
}

void RenderBox::_recordMovedChildren(const std::vector<ChildPlace>& before) const {
    const Offset origin = localToGlobal();
    for (size_t i = 0; i < _children.size(); ++i) {
        const RenderBox& child = *_children[i];
        // Mostly in the same order; a layout may add children on the way.
        auto place = i < before.size() && before[i].child == &child
                         ? before.begin() + static_cast<std::ptrdiff_t>(i)
                         : std::find_if(before.begin(), before.end(),
                                        [&](const ChildPlace& p) { return p.child == &child; });
        if (place == before.end() || !place->laidOut) {
            _owner->recordMove(child, std::nullopt);
        } else if (!(place->offset == child.parentData().offset) || !(place->size == child._size)) {
            _owner->recordMove(child, Rect::fromOffsetSize(origin + place->offset, place->size));
        }
    }
}

void RenderBox::markNeedsLayout() {
    _laidOutForItself = true;
    _markNeedsLayout();
}

void RenderBox::_markNeedsLayout() {
    if (_needsLayout) {
        return;
    }
    _needsLayout = true;
    if (_parent != nullptr && !_isRelayoutBoundary) {
        _parent->_markNeedsLayout();
    } else if (_owner != nullptr) {
        _owner->requestLayout(*this);
    }
}

void RenderBox::performLayout() {
    Size size = constraints().smallest();
    for (const RenderBoxPtr& child : _children) {
        // Only the first child's size is read below, so the others become relayout boundaries and
        // can be laid out again without this box.
        child->layout(constraints(), child.get() == _children.front().get());
    }
    if (!_children.empty()) {
        size = constraints().constrain(_children.front()->size());
    }
    setSize(size);
}

void RenderBox::markNeedsPaint() {
    _markNeedsPaint(PaintChange::whole);
}

void RenderBox::_markNeedsPaint(PaintChange change) {
    _paintChange = std::max(_paintChange, change);
    if (_needsPaint) {
        return;
    }
    _needsPaint = true;
    if (!_paintsOwnLayer()) {
        _parent->_markNeedsPaint(PaintChange::none);
    } else if (_owner != nullptr && (_parent == nullptr || (_layer && _layer->composited))) {
        // A boundary that is not shown (offstage, say) waits until its
        // parent shows it again, which paints it then.
        _owner->requestPaint(*this);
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
    const Offset at = offset + child.parentData().offset;
    LayerCanvas* layers = canvas.layerCanvas();
    if (layers == nullptr) {
        child._paintGuarded(canvas, at);
        return;
    }
    if (layers->gaveUp()) {
        return;  // the layer is painted whole next
    }
    if (!child.isRepaintBoundary()) {
        if (child._paintsAsBefore(*layers, at)) {
            layers->addChildInk(child._ink.unpacked());
            child._paintedIn = layers->paintNumber();
        } else {
            child._paintInLayer(*layers, at);
        }
        return;
    }
    if (!child._hasLayerAt(layers->devicePixelRatio())) {
        child._paintLayer(layers->devicePixelRatio());
    }
    layers->addChildLayer(child.shared_from_this(), at);
    child._layer->heldBy = &layers->layer();
    child._setComposited(true);
}

// A box that failed to lay out or to paint stands as an error box; its
// parent and siblings paint on.
void RenderBox::_paintGuarded(Canvas& canvas, Offset offset) {
    const Rect rect = Rect::fromOffsetSize(offset, _size);
    // Taken before painting, so that clips or transforms left open by a throw can be undone before
    // the error box is drawn.
    const int saves = canvas.saveCount();
    try {
        if (_layoutFailed) {
            paintErrorBox(canvas, rect);
        } else {
            paint(canvas, offset);
        }
    } catch (...) {
        reportError(std::current_exception(), "while painting " + typeName(typeid(*this)));
        canvas.restoreToCount(saves);
        paintErrorBox(canvas, rect);
    }
    // Once a parent has painted a dirty boundary on its way, flushPaint finds this flag cleared
    // and does not paint that boundary twice.
    _needsPaint = false;
}

void RenderBox::_paintInLayer(LayerCanvas& canvas, Offset offset) {
    if (!canvas.keepsInk()) {
        _paintGuarded(canvas, offset);
        return;
    }
    const PixelRect ownBefore = _ownInk.unpacked();
    const PixelRect inkBefore = _ink.unpacked();
    const bool fresh = _paintedIn == 0;
    const Offset at = canvas.origin(offset);
    const bool moved = !fresh && !_paintedAtSamePlace(at);
    // Told before the children are walked, so that a survey that finds too
    // much changed gives up early: a new box changes about its own box at
    // least, one changed as a whole what it covered.
    if (fresh) {
        canvas.addDamage(canvas.layerPixels(Rect::fromOffsetSize(at, _size)));
    } else if (moved || _paintChange == PaintChange::whole) {
        canvas.addDamage(inkBefore);
    }
    const size_t piecesBefore = canvas.pieceCount();
    // What lies inside a box new to the layer, or changed as a whole (a
    // clip, say), tells what it paints now only once painted again.
    const LayerCanvas::OuterInk outer =
        canvas.beginInk(fresh || _paintChange == PaintChange::whole);
    _paintGuarded(canvas, offset);
    const auto [own, ink] = canvas.endInk(outer);
    _ownInk = PackedPixelRect(own);
    _ink = PackedPixelRect(ink);
    _paintsPieces = canvas.pieceCount() != piecesBefore;
    if (fresh || moved || _paintChange == PaintChange::whole) {
        canvas.addDamage(ink);
    } else if (_paintChange == PaintChange::own) {
        canvas.addDamage(ownBefore);
        canvas.addDamage(own);
    }
    _paintedAtX = float(at.dx);
    _paintedAtY = float(at.dy);
    _paintedIn = canvas.paintNumber();
    _paintChange = PaintChange::none;
    // A child painted before and not now (hidden, say) leaves pixels.
    for (const RenderBoxPtr& child : _children) {
        if (child->_paintedIn != 0 && child->_paintedIn != _paintedIn &&
            !child->isRepaintBoundary()) {
            canvas.addDamage(child->_ink.unpacked());
            child->_paintedIn = 0;
        }
    }
}

bool RenderBox::_paintsAsBefore(const LayerCanvas& canvas, Offset offset) const {
    if (_paintsPieces) {
        return false;  // the layer's pieces must be made again
    }
    if (canvas.surveys()) {
        return !canvas.insideFresh() && !_needsPaint && _paintChange == PaintChange::none &&
               _paintedIn != 0 && _paintedAtSamePlace(canvas.origin(offset));
    }
    return !canvas.keepsInk() && _paintedIn == canvas.paintNumber() &&
           !canvas.inPart(_ink.unpacked());
}

bool RenderBox::_paintedAtSamePlace(Offset at) const {
    return float(at.dx) == _paintedAtX && float(at.dy) == _paintedAtY;
}

void RenderBox::_paintLayer(double devicePixelRatio, const PixelTarget* target, bool onlyOverAll) {
    if (!_layer) {
        _layer = std::make_unique<Layer>();
    }
    // Children painted again below are shown again.
    forEachChildHeldBy(*_layer, [](RenderBox& child) { child._setComposited(false); });
    const auto pixels = [&](double logical) {
        return std::max(1, int(std::ceil(logical * devicePixelRatio)));
    };
    const int width = pixels(_size.width);
    const int height = pixels(_size.height);
    // Most paints change a few boxes of a layer: a first walk finds the
    // pixels they change, without painting, and only those are painted
    // again, when the layer is otherwise made as before.
    if (_paintChange != PaintChange::whole &&
        LayerCanvas::canRepaintPart(*_layer, width, height, devicePixelRatio, target)) {
        LayerCanvas survey(*_layer, LayerCanvas::Survey{});
        _paintInLayer(survey, {});
        if (std::optional<std::vector<PixelRect>> part = survey.partToRepaint()) {
            LayerCanvas canvas(*_layer, width, height, devicePixelRatio, target, onlyOverAll,
                               &*part);
            _paintGuarded(canvas, {});
            canvas.finish();
            return;
        }
    }
    LayerCanvas canvas(*_layer, width, height, devicePixelRatio, target, onlyOverAll);
    _paintInLayer(canvas, {});
    canvas.finish();
}

bool RenderBox::_hasLayerAt(double devicePixelRatio) const {
    // A parent painted again paints over the back buffer, where a boundary
    // in front of the whole window may keep its pixels.
    return !_needsPaint && _layer && _layer->devicePixelRatio() == devicePixelRatio &&
           !_heldByTarget();
}

bool RenderBox::_heldByTarget() const {
    return _layer && !_layer->pieces().empty() && _layer->pieces().front().surface &&
           _layer->pieces().front().surface->heldByTarget;
}

void RenderBox::_setComposited(bool composited) {
    if (!_layer || _layer->composited == composited) {
        return;
    }
    _layer->composited = composited;
    forEachChildHeldBy(*_layer, [composited](RenderBox& child) {
        child._setComposited(composited);
        // It asked for a paint while it was not shown.
        if (composited && child._needsPaint && child._owner != nullptr) {
            child._owner->requestPaint(child);
        }
    });
}

bool RenderBox::hitTest(HitTestResult& result, Offset position) {
    if (!_size.contains(position)) {
        return false;
    }
    if (hitTestChildren(result, position) || hitTestSelf(position)) {
        // Added after its children, which puts the deepest box first in the path.
        result.add(*this, position);
        return true;
    }
    return false;
}

bool RenderBox::hitTestChildren(HitTestResult& result, Offset position) {
    // Later children are painted on top, so they are tested first, and the first hit ends the
    // search.
    for (auto it = _children.rbegin(); it != _children.rend(); ++it) {
        if (hitTestChild(**it, result, position)) {
            return true;
        }
    }
    return false;
}

bool RenderBox::hitTestChild(RenderBox& child, HitTestResult& result, Offset position) {
    if (child._layoutFailed) {
        return false;
    }
    // With the child at (10, 5), position (30, 20) becomes (20, 15) in the child's coordinates.
    return child.hitTest(result, position - child.parentData().offset);
}

bool RenderBox::hitTestSelf(Offset) {
    return false;
}

void RenderBox::handleEvent(const PointerEvent&, const HitTestEntry&) {}

Offset RenderBox::localToGlobal(Offset point) const {
    // Stops at the root, whose own parent data offset is not added.
    for (const RenderBox* box = this; box->_parent != nullptr; box = box->_parent) {
        point = point + box->parentData().offset;
    }
    return point;
}

Offset RenderBox::globalToLocal(Offset point) const {
    // The mapping is a pure shift, so subtracting the global position of this box's origin
    // reverses it.
    return point - localToGlobal();
}

}  // namespace tk
