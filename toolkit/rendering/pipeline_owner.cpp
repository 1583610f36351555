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
    // What the root painted straight into the old back buffer is gone.
    const Layer* layer = _root ? _root->layer() : nullptr;
    if (layer != nullptr && !layer->pieces().empty() && layer->pieces().front().surface &&
        layer->pieces().front().surface->heldByTarget) {
        _root->_needsPaint = true;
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
                box->_paintLayer(devicePixelRatio, box.get() == _root.get() ? &target : nullptr);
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

}  // namespace tk
