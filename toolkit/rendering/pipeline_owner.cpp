#include "toolkit/rendering/pipeline_owner.h"

#include <algorithm>

#include "toolkit/core/error_report.h"
#include "toolkit/rendering/layer.h"

namespace tk {

PipelineOwner::PipelineOwner(std::function<void()> onNeedVisualUpdate)
    : _onNeedVisualUpdate(std::move(onNeedVisualUpdate)) {}

PipelineOwner::~PipelineOwner() {
    if (_root) {
        _root->detach();
    }
}

void PipelineOwner::setRoot(RenderBoxPtr root) {
    if (_root) {
        _root->detach();
    }
    _root = std::move(root);
    if (_root) {
        _root->attach(*this);
        requestLayout(*_root);
        _root->_needsPaint = true;
        requestPaint(*_root);
        _compositor.invalidate();
    }
}

void PipelineOwner::setRootConstraints(const BoxConstraints& constraints) {
    if (_rootConstraints.equals(constraints)) {
        return;
    }
    _rootConstraints = constraints;
    if (_root) {
        requestLayout(*_root);
    }
}

bool PipelineOwner::needsLayout() const {
    return !_dirtyLayout.empty();
}

void PipelineOwner::requestLayout(RenderBox& boundary) {
    _dirtyLayout.push_back(boundary.shared_from_this());
    requestVisualUpdate();
}

void PipelineOwner::requestVisualUpdate() {
    _visualUpdateRequested = true;
    if (_onNeedVisualUpdate) {
        _onNeedVisualUpdate();
    }
}

void PipelineOwner::requestPaint(RenderBox& boundary) {
    _dirtyPaint.push_back(boundary.shared_from_this());
    requestVisualUpdate();
}

void PipelineOwner::invalidateTarget() {
    _compositor.invalidate();
    // What the root, or the boundary in front of it, painted straight into
    // the old back buffer is gone; the root's paint takes that boundary along.
    if (_root && (_root->_heldByTarget() || _frontHeldByTarget)) {
        _root->_needsPaint = true;
        _root->_paintChange = RenderBox::PaintChange::whole;
        requestPaint(*_root);
    }
    _needsComposite = true;
    requestVisualUpdate();
}

FrameCallbackId PipelineOwner::scheduleFrameCallback(std::function<void(Duration)> fn) {
    const FrameCallbackId id = _nextFrameCallback++;
    _frameCallbacks.emplace(id, std::move(fn));
    if (_onNeedVisualUpdate) {
        _onNeedVisualUpdate();
    }
    return id;
}

void PipelineOwner::cancelFrameCallback(FrameCallbackId id) {
    _frameCallbacks.erase(id);
}

void PipelineOwner::runFrameCallbacks(Duration timeStamp) {
    _frameTimeStamp = timeStamp;
    std::map<FrameCallbackId, std::function<void(Duration)>> due;
    due.swap(_frameCallbacks);
    // Not a structured binding: clang 14, which builds the fuzz targets,
    // cannot capture one.
    for (const auto& entry : due) {
        guarded("in a frame callback", [&] { entry.second(timeStamp); });
    }
}

void PipelineOwner::flushLayout() {
    // Laying a boundary out may dirty others (a builder that runs during
    // layout), so repeat until nothing is left; parents go before children.
    // A box whose layout throws reports it and stands as an error box.
    while (!_dirtyLayout.empty()) {
        std::vector<RenderBoxPtr> dirty;
        dirty.swap(_dirtyLayout);
        std::sort(dirty.begin(), dirty.end(), [](const RenderBoxPtr& a, const RenderBoxPtr& b) {
            return a->depth() != b->depth() ? a->depth() < b->depth() : a < b;
        });
        dirty.erase(std::unique(dirty.begin(), dirty.end()), dirty.end());
        for (const RenderBoxPtr& box : dirty) {
            if (box->owner() != this) {
                continue;
            }
            if (box.get() == _root.get()) {
                box->layout(_rootConstraints, false);
            } else if (box->needsLayout() && box->hasConstraints()) {
                box->_layoutWithoutResize();
            }
        }
    }
    if (!_moves.empty()) {
        _settleMoves();
    }
}

std::vector<PixelRect> PipelineOwner::flushPaint(const PixelTarget& target,
                                                 double devicePixelRatio) {
    // At a new ratio every layer is painted again; the root's paint takes
    // its child boundaries along.
    if (_root && _root->layer() && _root->layer()->devicePixelRatio() != devicePixelRatio) {
        _root->_needsPaint = true;
        _dirtyPaint.push_back(_root);
    }
    // Parents first: a parent painted again paints its dirty child
    // boundaries on the way, and drops the ones it no longer shows. A
    // boundary that is not shown stays dirty until it is shown again.
    while (!_dirtyPaint.empty()) {
        std::vector<RenderBoxPtr> dirty;
        dirty.swap(_dirtyPaint);
        std::sort(dirty.begin(), dirty.end(), [](const RenderBoxPtr& a, const RenderBoxPtr& b) {
            return a->depth() < b->depth();
        });
        for (const RenderBoxPtr& box : dirty) {
            const bool shown =
                box.get() == _root.get() || (box->layer() && box->layer()->composited);
            if (box->owner() == this && box->needsPaint() && shown) {
                _paintBoundary(*box, target, devicePixelRatio);
            }
        }
    }
    _needsComposite = false;
    if (!_root) {
        return {};
    }
    return _compositor.composite(*_root, target);
}

void PipelineOwner::recordChange(const Rect& windowRect) {
    if (windowRect.width() <= 0 || windowRect.height() <= 0) {
        return;
    }
    // A change inside one already known tells nothing new; a whole subtree
    // that comes or goes is mostly that.
    for (const Rect& known : _changes) {
        if (known.left <= windowRect.left && known.top <= windowRect.top &&
            known.right >= windowRect.right && known.bottom >= windowRect.bottom) {
            return;
        }
    }
    // Many scattered changes (thousands of children removed at once) would
    // make every later record and every press scan them all. Their union
    // takes their place: coarser, it also refuses presses between them, but
    // never lets one through where something changed.
    if (_changes.size() == kMostChangesKeptApart) {
        Rect all = _changes.front();
        for (const Rect& known : _changes) {
            all = all.expandToInclude(known);
        }
        _changes.assign(1, all);
    }
    _changes.push_back(windowRect);
}

void PipelineOwner::recordMove(const RenderBox& box, std::optional<Rect> shownAt) {
    // The first place seen is the one on screen; a layout may try others
    // before it settles (a measuring pass), which count only if they stay.
    _moves.try_emplace(&box, Move{std::const_pointer_cast<RenderBox>(box.shared_from_this()), shownAt});
}

void PipelineOwner::_settleMoves() {
    for (const auto& [box, move] : _moves) {
        const RenderBoxPtr alive = move.box.lock();
        if (!alive || !alive->attached()) {
            continue;
        }
        const Rect now = alive->_windowRect();
        if (move.shownAt == now) {
            continue;
        }
        if (move.shownAt) {
            recordChange(*move.shownAt);
        }
        recordChange(now);
    }
    _moves.clear();
}

bool PipelineOwner::changedSinceShown(Offset windowPosition) const {
    for (const Rect& change : _changes) {
        if (change.contains(windowPosition)) {
            return true;
        }
    }
    return false;
}

void PipelineOwner::_paintBoundary(RenderBox& box, const PixelTarget& target,
                                   double devicePixelRatio) {
    if (&box == _root.get()) {
        box._paintLayer(devicePixelRatio, &target);
        _frontHeldByTarget = false;
        return;
    }
    // In front of everything, a boundary that covers the whole window saves
    // painting into a layer of its own and copying that into the back buffer,
    // which for a window-sized layer was a good part of the frame.
    if (&box != _frontBoundary(target)) {
        box._paintLayer(devicePixelRatio);
        return;
    }
    // The root keeps its own pixels in its layer once it shows a boundary
    // above them, so nothing of it is lost in the back buffer.
    box._paintLayer(devicePixelRatio, &target, true);
    _frontHeldByTarget = box._heldByTarget();
}

RenderBox* PipelineOwner::_frontBoundary(const PixelTarget& target) const {
    const Layer* root = _root ? _root->layer() : nullptr;
    if (root == nullptr || _root->needsPaint() || root->pieces().empty()) {
        return nullptr;
    }
    const Layer::Piece& last = root->pieces().back();
    const RenderBoxPtr box = last.child.lock();
    if (last.kind != Layer::Piece::Kind::child || !box || box->layer() == nullptr ||
        box->layer()->heldBy != root || last.dx != 0 || last.dy != 0 ||
        !last.clip.contains({0, 0, target.width, target.height})) {
        return nullptr;
    }
    return box.get();
}

}  // namespace tk
