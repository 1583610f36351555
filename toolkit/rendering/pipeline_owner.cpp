#include "toolkit/rendering/pipeline_owner.h"

#include <algorithm>

#include "toolkit/core/error_report.h"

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
    if (_onNeedVisualUpdate) {
        _onNeedVisualUpdate();
    }
}

void PipelineOwner::requestPaint() {
    if (_needsPaint) {
        return;
    }
    _needsPaint = true;
    requestVisualUpdate();
}

void PipelineOwner::flushLayout() {
    // Laying a boundary out may dirty others (a builder that runs during
    // layout), so repeat until nothing is left; parents go before children.
    // A boundary whose layout threw is tried again in the next frame.
    std::vector<RenderBoxPtr> failed;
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
            try {
                if (box.get() == _root.get()) {
                    box->layout(_rootConstraints, false);
                } else if (box->needsLayout() && box->hasConstraints()) {
                    box->_layoutWithoutResize();
                }
            } catch (...) {
                reportError(std::current_exception(), "while laying out");
                failed.push_back(box);
            }
        }
    }
    _dirtyLayout = std::move(failed);
}

bool PipelineOwner::flushPaint(Canvas& canvas) {
    if (!_needsPaint || !_root) {
        return false;
    }
    _needsPaint = false;
    _root->paint(canvas, {});
    return true;
}

}  // namespace tk
