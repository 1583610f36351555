#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "toolkit/core/change_notifier.h"
#include "toolkit/core/color.h"
#include "toolkit/focus/focus_manager.h"
#include "toolkit/input/gesture_context.h"
#include "toolkit/input/key_event.h"
#include "toolkit/input/pointer_event.h"
#include "toolkit/platform/texture_registry.h"
#include "toolkit/rendering/hit_test.h"
#include "toolkit/rendering/mouse_tracker.h"
#include "toolkit/rendering/pipeline_owner.h"
#include "toolkit/widgets/framework.h"

namespace tk {

class EventLoop;
class Window;

// Ties a widget tree to a window and an event loop: owns the element tree,
// the render pipeline, the gesture arena and router, the hover tracking and
// the keyboard focus.
//
// A frame is scheduled only when something is dirty, and at most one per
// refresh of the window's display: work that arrives in between (input,
// timers, animations, texture frames) waits for the same frame. A frame runs
// the frame callbacks with its time stamp, builds the dirty elements, lays
// out, paints the dirty repaint boundaries, composites what changed into the
// window's back buffer and presents only that, then runs the post-frame
// callbacks; the render boxes that left the tree are freed afterwards, in
// tasks short enough to let input in between. Exceptions of builds, layouts,
// paints and event callbacks are reported (tk::reportError) and the
// application keeps running. A pointer down, hover or scroll that arrives
// while a build or layout is pending has them done first, so that it hits
// the tree as it is now.
//
// A press reaches only what was on screen in the frame last presented: a
// press that lands where the tree has changed since (boxes gone, come,
// moved or resized there by an earlier event of the same batch) is dropped,
// down, moves and up. Elsewhere the tree is what the user saw.
class WidgetsBinding {
public:
    // A slice of freeing removed render boxes delays input that arrives
    // meanwhile by at most about this much.
    static constexpr std::chrono::microseconds kTeardownSlice{500};

    WidgetsBinding(Window& window, EventLoop& loop);
    ~WidgetsBinding();
    WidgetsBinding(const WidgetsBinding&) = delete;
    WidgetsBinding& operator=(const WidgetsBinding&) = delete;

    // Shows app as the window's content. A later call updates the tree in
    // place as far as the widgets allow.
    void runApp(WidgetPtr app);
    Element* rootElement() const { return _root.get(); }
    RenderBox* renderView() const { return _pipeline.root(); }

    void scheduleFrame();
    bool hasScheduledFrame() const { return _frameTimer != 0; }
    // Draws the scheduled frame now, without waiting for its time.
    void drawFrame();
    // Whether the scheduled frame has more to do than advancing animations.
    bool hasFrameWork() const;
    // Runs once after the next frame has been drawn.
    void addPostFrameCallback(std::function<void()> callback);
    // Runs once at the start of the next frame, with the frame's time stamp.
    FrameCallbackId scheduleFrameCallback(std::function<void(Duration timeStamp)> callback);
    void cancelFrameCallback(FrameCallbackId id);
    // Told after each frame that built or laid out anything, for what
    // mirrors the tree (the semantics of assistive technology).
    ChangeNotifier& treeChanges() { return _treeChanges; }
    // Frames that changed pixels, for tests and benchmarks.
    int paintedFrameCount() const { return _paintedFrames; }

    // Sees every key the window delivers before the widgets do; a key it
    // answers true for goes no further (a screen reader's own commands).
    // One at a time; empty removes it.
    void setKeyFilter(std::function<bool(const KeyEvent&)> filter);

    // Input, as delivered by the window.
    void handlePointerEvent(const PointerEvent& event);
    void handleKeyEvent(const KeyEvent& event);
    void handleTextInput(const TextInputEvent& event);
    void handleResize(Size size);
    // The window's ratio changed: everything is drawn again at it.
    void handleDevicePixelRatioChange();
    // Told after the window's device pixel ratio changed, once the next
    // frame is set to draw at the new one, which the window tells. For
    // native code that renders at the window's ratio.
    ChangeNotifier& devicePixelRatioChanges() { return _devicePixelRatioChanges; }

    HitTestResult hitTest(Offset position) const;

    GestureContext& gestures() { return _gestures; }
    Window& window() const { return _window; }
    EventLoop& loop() const { return _loop; }
    BuildOwner& buildOwner() { return _buildOwner; }
    PipelineOwner& pipelineOwner() { return _pipeline; }

    // Where native code publishes the frames that Texture widgets show; a
    // published frame repaints the texture views that show it.
    TextureRegistry& textures() { return _textures; }

    // The keyboard focus: where keys and text go, the modal scopes that
    // hold the keyboard, Tab order.
    FocusManager& focus() { return _focus; }
    FocusNode* focusedNode() const { return _focus.primaryFocus(); }
    // Moves the focus (null: nobody); tells the old and the new node.
    void setFocus(FocusNode* node) { _focus.setFocus(node); }

private:
    void _flushBuildAndLayout();
    // Builds and lays out what is pending, before input is hit-tested.
    void _updateTreeForInput();
    void _paint();
    // Frees what left the render tree, a slice per task.
    void _scheduleTeardown();
    void _dispatch(const PointerEvent& event, const std::vector<HitTestEntry>& path);

    Window& _window;
    EventLoop& _loop;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
    TextureRegistry _textures;
    ChangeNotifier _devicePixelRatioChanges;
    ChangeNotifier _treeChanges;
    bool _treeChanged = false;  // since the last frame ended
    BuildOwner _buildOwner;
    PipelineOwner _pipeline;
    FocusManager _focus;
    std::function<bool(const KeyEvent&)> _keyFilter;
    GestureContext _gestures;
    MouseTracker _mouseTracker;
    std::unique_ptr<Element> _root;
    std::map<int, std::vector<HitTestEntry>> _pointerPaths;
    std::vector<std::function<void()>> _postFrameCallbacks;
    TimerId _frameTimer = 0;
    std::optional<TimePoint> _lastFrameStart;
    bool _inFrame = false;
    bool _teardownScheduled = false;
    int _paintedFrames = 0;
};

}  // namespace tk
