#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <unordered_map>
#include <vector>

#include "toolkit/async/event_loop.h"
#include "toolkit/core/geometry.h"
#include "toolkit/rendering/compositor.h"
#include "toolkit/rendering/render_box.h"

namespace tk {

using FrameCallbackId = uint64_t;

// Keeps what the render tree needs for the next frame: the boxes that must
// be laid out again (relayout boundaries only), the repaint boundaries that
// must be painted again, and the animations waiting for the frame. A frame
// runs the frame callbacks, flushes layout, then paint.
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
    bool needsPaint() const { return !_dirtyPaint.empty() || _needsComposite; }

    void flushLayout();
    // Paints the repaint boundaries that asked for it into their layers and
    // composites what changed into target; answers the changed pixels
    // (none: nothing was painted).
    std::vector<PixelRect> flushPaint(const PixelTarget& target, double devicePixelRatio);
    // The target lost its pixels (a new back buffer): the next frame
    // composites all of it.
    void invalidateTarget();

    // fn runs once, at the start of the next frame, with the frame's time
    // stamp; scheduling one asks for that frame. Animations advance here, so
    // that everything that moves in a frame shows the same instant.
    FrameCallbackId scheduleFrameCallback(std::function<void(Duration timeStamp)> fn);
    void cancelFrameCallback(FrameCallbackId id);
    bool hasFrameCallbacks() const { return !_frameCallbacks.empty(); }
    // Runs the callbacks scheduled before this call; errors are reported.
    void runFrameCallbacks(Duration timeStamp);
    // The time stamp of the frame being drawn, or of the last one.
    Duration frameTimeStamp() const { return _frameTimeStamp; }

    // Used by RenderBox.
    void requestLayout(RenderBox& boundary);
    void requestPaint(RenderBox& boundary);
    // A frame without layout or paint, e.g. for the hover state to be
    // checked again after a region's cursor changed.
    void requestVisualUpdate();
    // Whether a frame was asked for, for more than the frame callbacks,
    // since a frame last painted.
    bool visualUpdateRequested() const { return _visualUpdateRequested; }
    // The frame has laid out and painted what was asked for.
    void endFrame() { _visualUpdateRequested = false; }

    // Where the tree moved on from what the screen shows: while recording,
    // every box that leaves the tree, comes into it, moves or changes size
    // leaves its window rectangles here, before and after. Outside them a
    // hit test finds what the shown frame showed.
    void setRecordsChanges(bool records) { _recordsChanges = records; }
    bool recordsChanges() const { return _recordsChanges; }
    void recordChange(const Rect& windowRect);
    // box came (nowhere shown) or moved from shownAt during a layout; what
    // counts is where it is once the layout is done.
    void recordMove(const RenderBox& box, std::optional<Rect> shownAt);
    bool changedSinceShown(Offset windowPosition) const;
    // The screen shows the tree as it is now.
    void forgetChanges() { _changes.clear(); }

private:
    // The boundary whose layer the root shows last, at the origin, over the
    // whole window, which may then paint straight into the back buffer.
    RenderBox* _frontBoundary(const PixelTarget& target) const;
    void _paintBoundary(RenderBox& box, const PixelTarget& target, double devicePixelRatio);

    std::function<void()> _onNeedVisualUpdate;
    RenderBoxPtr _root;
    BoxConstraints _rootConstraints = BoxConstraints::tight({0, 0});
    std::vector<RenderBoxPtr> _dirtyLayout;
    std::vector<RenderBoxPtr> _dirtyPaint;
    bool _needsComposite = false;
    bool _visualUpdateRequested = false;
    bool _recordsChanges = false;
    static constexpr size_t kMostChangesKeptApart = 64;
    std::vector<Rect> _changes;
    struct Move {
        std::weak_ptr<RenderBox> box;
        std::optional<Rect> shownAt;
    };
    std::unordered_map<const RenderBox*, Move> _moves;
    void _settleMoves();
    // The boundary in front of the window holds its pixels in the back
    // buffer only; a new back buffer needs them painted again.
    bool _frontHeldByTarget = false;
    Compositor _compositor;
    std::map<FrameCallbackId, std::function<void(Duration)>> _frameCallbacks;
    FrameCallbackId _nextFrameCallback = 1;
    Duration _frameTimeStamp{};
};

}  // namespace tk
