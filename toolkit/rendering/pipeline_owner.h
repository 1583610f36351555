#pragma once

#include <functional>
#include <vector>

#include "toolkit/core/geometry.h"
#include "toolkit/rendering/render_box.h"

namespace tk {

class Canvas;

// Keeps what the render tree needs for the next frame: the boxes that must
// be laid out again (relayout boundaries only) and whether anything must be
// painted. A frame flushes layout, then paint.
class PipelineOwner {
public:
    // onNeedVisualUpdate runs whenever a layout or paint is requested, so
    // that its owner can schedule a frame.
    explicit PipelineOwner(std::function<void()> onNeedVisualUpdate = {});
    ~PipelineOwner();
    PipelineOwner(const PipelineOwner&) = delete;
    PipelineOwner& operator=(const PipelineOwner&) = delete;

    // The root is laid out with rootConstraints (normally tight to the window).
    void setRoot(RenderBoxPtr root);
    RenderBox* root() const { return _root.get(); }
    void setRootConstraints(const BoxConstraints& constraints);

    bool needsLayout() const;
    bool needsPaint() const { return _needsPaint; }

    void flushLayout();
    // Paints the whole tree when something asked for it; answers whether it did.
    bool flushPaint(Canvas& canvas);

    // Used by RenderBox.
    void requestLayout(RenderBox& boundary);
    void requestPaint();
    // A frame without layout or paint, e.g. for the hover state to be
    // checked again after a region's cursor changed.
    void requestVisualUpdate();

private:
    std::function<void()> _onNeedVisualUpdate;
    RenderBoxPtr _root;
    BoxConstraints _rootConstraints = BoxConstraints::tight({0, 0});
    std::vector<RenderBoxPtr> _dirtyLayout;
    bool _needsPaint = false;
};

}  // namespace tk
