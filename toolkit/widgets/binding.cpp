#include "toolkit/widgets/binding.h"

#include "toolkit/async/event_loop.h"
#include "toolkit/core/error_report.h"
#include "toolkit/painting/cairo_canvas.h"
#include "toolkit/platform/window.h"
#include "toolkit/widgets/focus.h"
#include "toolkit/widgets/render_object_widget.h"

namespace tk {
namespace {

// The window's background where the application paints nothing.
constexpr Color kBackground = colors::white;

// The root of every tree: a box as big as the window holding the app.
class RootWidget : public RenderObjectWidget {
public:
    explicit RootWidget(WidgetPtr app) : RenderObjectWidget(nullptr, {std::move(app)}) {}
    RenderBoxPtr createRenderObject(BuildContext&) const override {
        return std::make_shared<RenderBox>();
    }
};

}  // namespace

WidgetsBinding::WidgetsBinding(Window& window, EventLoop& loop)
    : _window(window),
      _loop(loop),
      _textures(loop),
      _buildOwner(this, [this] { scheduleFrame(); }),
      _pipeline([this] { scheduleFrame(); }),
      _mouseTracker([this](MouseCursor cursor) { _window.setCursor(cursor); }) {
    _pipeline.setRootConstraints(BoxConstraints::tight(window.size()));
    _textures.setFrameCallback([this] { _pipeline.requestPaint(); });
    _window.setHandlers({
        .onPointer = [this](const PointerEvent& e) { handlePointerEvent(e); },
        .onKey = [this](const KeyEvent& e) { handleKeyEvent(e); },
        .onText = [this](const TextInputEvent& e) { handleTextInput(e); },
        .onResize = [this](Size size) { handleResize(size); },
        .onCloseRequested = [this] { _loop.quit(); },
    });
}

WidgetsBinding::~WidgetsBinding() {
    _window.setHandlers({});
    if (_root) {
        _buildOwner.unmountRoot(std::move(_root));
    }
    _pipeline.setRoot(nullptr);
    if (_focused != nullptr) {
        _focused->_binding = nullptr;
    }
}

void WidgetsBinding::runApp(WidgetPtr app) {
    auto rootWidget = std::make_shared<RootWidget>(std::move(app));
    _buildOwner.buildScope([&] {
        if (_root) {
            _root->update(rootWidget);
            return;
        }
        _root = rootWidget->createElement();
        _root->mount(nullptr, _buildOwner);
        _pipeline.setRoot(static_cast<RenderObjectElement&>(*_root).renderObjectPtr());
    });
    scheduleFrame();
}

void WidgetsBinding::scheduleFrame() {
    if (_frameScheduled) {
        return;
    }
    _frameScheduled = true;
    _loop.postTask([this, alive = std::weak_ptr<bool>(_alive)] {
        if (!alive.expired()) {
            drawFrame();
        }
    });
}

void WidgetsBinding::addPostFrameCallback(std::function<void()> callback) {
    _postFrameCallbacks.push_back(std::move(callback));
    if (!_inFrame) {
        scheduleFrame();
    }
}

void WidgetsBinding::drawFrame() {
    _frameScheduled = false;
    _inFrame = true;
    guarded("while building a frame", [&] { _buildOwner.buildScope(); });
    _pipeline.flushLayout();
    if (_pipeline.needsPaint()) {
        guarded("while painting a frame", [&] { _paint(); });
    }
    _inFrame = false;
    std::vector<std::function<void()>> callbacks;
    callbacks.swap(_postFrameCallbacks);
    for (const auto& callback : callbacks) {
        guarded("in a post-frame callback", callback);
    }
    _mouseTracker.refresh([this](Offset position) { return hitTest(position).path(); });
}

void WidgetsBinding::_paint() {
    const Window::PixelBuffer buffer = _window.backBuffer();
    if (buffer.pixels == nullptr) {
        return;
    }
    CairoCanvas canvas(buffer.pixels, buffer.width, buffer.height, buffer.stride,
                       _window.devicePixelRatio());
    canvas.fillRect(Rect::fromOffsetSize({}, _window.size()), kBackground);
    _pipeline.flushPaint(canvas);
    canvas.flush();
    ++_paintedFrames;
    _window.present({});
}

HitTestResult WidgetsBinding::hitTest(Offset position) const {
    HitTestResult result(position);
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
        guarded("while dispatching a pointer event",
                [&] { entry.target->handleEvent(event.transformed(entry.origin), entry); });
    }
}

void WidgetsBinding::handlePointerEvent(const PointerEvent& event) {
    const bool mouse = event.device == PointerDeviceKind::mouse;
    switch (event.kind) {
        case PointerEventKind::down: {
            std::vector<HitTestEntry> path = hitTest(event.position).path();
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
            const std::vector<HitTestEntry> path = hitTest(event.position).path();
            _dispatch(event, path);
            if (mouse) {
                _mouseTracker.update(event, path);
            }
            break;
        }
        case PointerEventKind::scroll:
            _dispatch(event, hitTest(event.position).path());
            break;
    }
}

void WidgetsBinding::handleKeyEvent(const KeyEvent& event) {
    if (_focused != nullptr && _focused->onKey) {
        guarded("while handling a key", [&] { _focused->onKey(event); });
    }
}

void WidgetsBinding::handleTextInput(const TextInputEvent& event) {
    if (_focused != nullptr && _focused->onText) {
        guarded("while handling text input", [&] { _focused->onText(event); });
    }
}

void WidgetsBinding::handleResize(Size size) {
    _pipeline.setRootConstraints(BoxConstraints::tight(size));
    // The back buffer is new: everything must be painted again.
    _pipeline.requestPaint();
}

void WidgetsBinding::setFocus(FocusNode* node) {
    if (node == _focused) {
        return;
    }
    FocusNode* previous = _focused;
    _focused = node;
    if (previous != nullptr) {
        previous->_binding = nullptr;
        if (previous->onFocusChange) {
            guarded("while changing the focus", [&] { previous->onFocusChange(false); });
        }
    }
    if (node != nullptr) {
        if (node->_binding != nullptr && node->_binding != this) {
            node->_binding->setFocus(nullptr);
        }
        node->_binding = this;
        if (node->onFocusChange) {
            guarded("while changing the focus", [&] { node->onFocusChange(true); });
        }
    }
}

}  // namespace tk
