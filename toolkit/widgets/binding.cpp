#include "toolkit/widgets/binding.h"

#include "toolkit/async/event_loop.h"
#include "toolkit/core/error_report.h"
#include "toolkit/platform/window.h"
#include "toolkit/rendering/layer.h"
#include "toolkit/widgets/basic.h"
#include "toolkit/widgets/render_object_widget.h"

namespace tk {

WidgetsBinding::WidgetsBinding(Window& window, EventLoop& loop)
    : _window(window),
      _loop(loop),
      _textures(loop),
      _buildOwner(this, [this] { scheduleFrame(); }),
      _pipeline([this] { scheduleFrame(); }),
      _mouseTracker([this](MouseCursor cursor) { _window.setCursor(cursor); }) {
    _pipeline.setRootConstraints(BoxConstraints::tight(window.size()));
    // Nothing is on screen before the first frame.
    _pipeline.setRecordsChanges(true);
    _window.setHandlers({
        .onPointer = [this](const PointerEvent& e) { handlePointerEvent(e); },
        .onKey = [this](const KeyEvent& e) { handleKeyEvent(e); },
        .onText = [this](const TextInputEvent& e) { handleTextInput(e); },
        .onResize = [this](Size size) { handleResize(size); },
        .onDevicePixelRatioChanged = [this](double) { handleDevicePixelRatioChange(); },
        .onCloseRequested = [this] { _loop.quit(); },
    });
}

WidgetsBinding::~WidgetsBinding() {
    _window.setHandlers({});
    if (_frameTimer != 0) {
        _loop.cancelTimer(_frameTimer);
    }
    if (_root) {
        _buildOwner.unmountRoot(std::move(_root));
    }
    _pipeline.setRoot(nullptr);
}

void WidgetsBinding::runApp(WidgetPtr app) {
    auto rootWidget = std::make_shared<WindowBackground>(std::move(app));
    // The scope rebuilds what mounting or updating left dirty, and unmounts discarded elements
    // when it ends.
    _buildOwner.buildScope([&] {
        if (_root) {
            _root->update(rootWidget);
            return;
        }
        _root = rootWidget->createElement();
        _root->mount(nullptr, _buildOwner);
        // The cast relies on WindowBackground creating a RenderObjectElement.
        _pipeline.setRoot(static_cast<RenderObjectElement&>(*_root).renderObjectPtr());
    });
    scheduleFrame();
}

void WidgetsBinding::scheduleFrame() {
    // What the frame being drawn asks for is either done by it or asked
    // for again when it ends.
    if (_frameTimer != 0 || _inFrame) {
        return;
    }
    // The next refresh after the last frame; at once after a pause.
    Duration delay = Duration::zero();
    if (_lastFrameStart) {
        // Counts from the start of the last frame, so drawing time is not added to the interval.
        // With a 16 ms interval and a frame started at 100 ms, a request at 105 ms waits 11 ms;
        // one at 130 ms gives -14, raised to 0.
        delay = std::max(Duration::zero(),
                         *_lastFrameStart +
                             std::chrono::duration_cast<Duration>(_window.refreshInterval()) -
                             _loop.now());
    }
    _frameTimer = _loop.startTimer(delay, [this, alive = std::weak_ptr<bool>(_alive)] {
        if (!alive.expired()) {
            // Cleared before drawing, so that drawFrame does not cancel a timer that has already
            // fired.
            _frameTimer = 0;
            drawFrame();
        }
    });
}

bool WidgetsBinding::hasFrameWork() const {
    return _buildOwner.hasDirtyElements() || _pipeline.needsLayout() || _pipeline.needsPaint() ||
           _pipeline.visualUpdateRequested() || !_postFrameCallbacks.empty();
}

void WidgetsBinding::addPostFrameCallback(std::function<void()> callback) {
    _postFrameCallbacks.push_back(std::move(callback));
    // A callback added earlier in the current frame still runs when that frame ends, so it needs
    // no new one. One added by a post-frame callback finds _inFrame false and schedules the next
    // frame.
    if (!_inFrame) {
        scheduleFrame();
    }
}

FrameCallbackId WidgetsBinding::scheduleFrameCallback(std::function<void(Duration)> callback) {
    return _pipeline.scheduleFrameCallback(std::move(callback));
}

void WidgetsBinding::cancelFrameCallback(FrameCallbackId id) {
    _pipeline.cancelFrameCallback(id);
}

void WidgetsBinding::drawFrame() {
    if (_frameTimer != 0) {
        _loop.cancelTimer(_frameTimer);
        _frameTimer = 0;
    }
    _inFrame = true;
    _lastFrameStart = _loop.now();
    _pipeline.runFrameCallbacks(_lastFrameStart->time_since_epoch());
    // What the frame changes, it shows.
    _pipeline.setRecordsChanges(false);
    _flushBuildAndLayout();
    if (_pipeline.needsPaint()) {
        guarded("while painting a frame", [&] { _paint(); });
    }
    _pipeline.forgetChanges();
    _pipeline.setRecordsChanges(true);
    _pipeline.endFrame();
    _inFrame = false;
    std::vector<std::function<void()>> callbacks;
    callbacks.swap(_postFrameCallbacks);
    for (const auto& callback : callbacks) {
        guarded("in a post-frame callback", callback);
    }
    _mouseTracker.refresh([this](Offset position) { return hitTest(position).path(); });
    if (_treeChanged) {
        _treeChanged = false;
        guarded("while telling of a changed tree", [&] { _treeChanges.notifyListeners(); });
    }
    // Animations go on in the next frame, and so does a build asked for
    // while this one was laid out or painted. A layout that failed waits for
    // a change: trying it every frame would only report it again.
    if (_buildOwner.hasDirtyElements() || _pipeline.hasFrameCallbacks()) {
        scheduleFrame();
    }
    _scheduleTeardown();
}

void WidgetsBinding::_scheduleTeardown() {
    if (_teardownScheduled || !_buildOwner.teardown().pending()) {
        return;
    }
    _teardownScheduled = true;
    _loop.postTask([this, alive = std::weak_ptr<bool>(_alive)] {
        if (alive.expired()) {
            return;
        }
        // Cleared before the call below, which would otherwise return at once and leave the rest
        // unreleased.
        _teardownScheduled = false;
        _buildOwner.teardown().releaseSlice(kTeardownSlice);
        _scheduleTeardown();
    });
}

void WidgetsBinding::_flushBuildAndLayout() {
    _treeChanged = _treeChanged || _buildOwner.hasDirtyElements() || _pipeline.needsLayout();
    _buildOwner.keepInactiveDuring([&] {
        guarded("while building a frame", [&] { _buildOwner.buildScope(); });
        _pipeline.flushLayout();
    });
}

void WidgetsBinding::_updateTreeForInput() {
    // Events queued before the frame that follows a change (a second click
    // on a dialog's barrier that the first one closed) must find the tree as
    // it is now, not boxes whose widgets are gone; where the tree changed,
    // a press then finds nothing (see handlePointerEvent).
    // The paint it leaves asks for the next frame as usual.
    if (!_inFrame && (_buildOwner.hasDirtyElements() || _pipeline.needsLayout())) {
        _flushBuildAndLayout();
    }
}

void WidgetsBinding::_paint() {
    const Window::PixelBuffer buffer = _window.backBuffer();
    // Without pixels, flushPaint is not called and the frame is neither presented nor counted.
    if (buffer.pixels == nullptr) {
        return;
    }
    const double ratio = _window.devicePixelRatio();
    const std::vector<PixelRect> changed =
        _pipeline.flushPaint({buffer.pixels, buffer.width, buffer.height, buffer.stride}, ratio);
    if (changed.empty()) {
        return;
    }
    std::vector<Rect> logical;
    logical.reserve(changed.size());
    // Device pixels become logical units: at a ratio of 2, a rect from (20, 10) to (60, 50) is
    // presented as (10, 5) to (30, 25).
    for (const PixelRect& rect : changed) {
        logical.push_back(
            {rect.left / ratio, rect.top / ratio, rect.right / ratio, rect.bottom / ratio});
    }
    ++_paintedFrames;
    _window.present(logical);
}

HitTestResult WidgetsBinding::hitTest(Offset position) const {
    HitTestResult result(position);
    // Before the first layout the root has no constraints, and the result stays empty.
    if (RenderBox* root = _pipeline.root(); root != nullptr && root->hasConstraints()) {
        root->hitTest(result, position);
    }
    return result;
}

void WidgetsBinding::_dispatch(const PointerEvent& event, const std::vector<HitTestEntry>& path) {
    for (const HitTestEntry& entry : path) {
        // A box that left the tree since the pointer went down belongs to a
        // widget that is gone; its callbacks must not run.
        if (!entry.target->attached()) {
            continue;
        }
        // Each entry is guarded on its own, so a handler that throws does not keep the event from
        // the boxes after it.
        guarded("while dispatching a pointer event",
                [&] { entry.target->handleEvent(event.transformed(entry.origin), entry); });
    }
}

void WidgetsBinding::handlePointerEvent(const PointerEvent& event) {
    const bool mouse = event.device == PointerDeviceKind::mouse;
    switch (event.kind) {
        case PointerEventKind::down: {
            _updateTreeForInput();
            const HitTestResult hit = hitTest(event.position);
            const std::vector<HitTestEntry>& path = hit.path();
            if (_pipeline.changedSinceShown(event.position)) {
                // What lies there now is not what the user saw and aimed
                // at (a dialog uncovered by the first click of a double
                // click, a tab that slid under the pointer): the press goes
                // nowhere, and so does the rest of it.
                _pointerPaths.erase(event.pointer);
                if (mouse) {
                    _mouseTracker.update(event, path);
                }
                break;
            }
            _pointerPaths[event.pointer] = path;
            _dispatch(event, path);
            _gestures.router.route(event);
            _gestures.arena.close(event.pointer);
            if (mouse) {
                _mouseTracker.update(event, path);
            }
            break;
        }
        case PointerEventKind::move:
        case PointerEventKind::up:
        case PointerEventKind::cancel: {
            const auto it = _pointerPaths.find(event.pointer);
            if (it != _pointerPaths.end()) {
                // Copied: a callback may send another event of this pointer.
                const std::vector<HitTestEntry> path = it->second;
                _dispatch(event, path);
            }
            _gestures.router.route(event);
            if (event.kind == PointerEventKind::up) {
                _gestures.arena.sweep(event.pointer);
            }
            if (event.kind != PointerEventKind::move) {
                _pointerPaths.erase(event.pointer);
            }
            if (mouse) {
                _mouseTracker.update(event, hitTest(event.position).path());
            }
            break;
        }
        case PointerEventKind::hover: {
            _updateTreeForInput();
            const HitTestResult hit = hitTest(event.position);
            const std::vector<HitTestEntry>& path = hit.path();
            _dispatch(event, path);
            if (mouse) {
                _mouseTracker.update(event, path);
            }
            break;
        }
        case PointerEventKind::scroll:
            _updateTreeForInput();
            _dispatch(event, hitTest(event.position).path());
            break;
    }
}

void WidgetsBinding::setKeyFilter(std::function<bool(const KeyEvent&)> filter) {
    _keyFilter = std::move(filter);
}

void WidgetsBinding::handleKeyEvent(const KeyEvent& event) {
    if (_keyFilter && _keyFilter(event)) {
        return;
    }
    _focus.handleKey(event);
}

void WidgetsBinding::handleTextInput(const TextInputEvent& event) {
    _focus.handleText(event);
}

void WidgetsBinding::handleResize(Size size) {
    _pipeline.setRootConstraints(BoxConstraints::tight(size));
    // The back buffer is new: all of it must be composited again.
    _pipeline.invalidateTarget();
}

void WidgetsBinding::handleDevicePixelRatioChange() {
    // The logical size may have changed too, when the window system kept
    // the window's pixels; the layers of the old ratio are painted anew by
    // the next frame.
    handleResize(_window.size());
    _devicePixelRatioChanges.notifyListeners();
}

}  // namespace tk
