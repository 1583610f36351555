// The view's frames: its size in the page, the screencast that follows it,
// and the frame that stands for a page whose renderer died.

#include <string_view>
#include <utility>

#include "native/page_gone_frame.h"
#include "native/web_view_internal.h"
#include "toolkit/core/error_report.h"
#include "toolkit/core/errors.h"
#include "toolkit/platform/texture_registry.h"

namespace native {
namespace {

using nlohmann::json;
using tk::ChannelValue;

// The highest frame size we ask for; the frames follow the device metrics.
constexpr int kScreencastMaxSide = 8192;

// The engine's answer to a page command that came while a navigation moved
// the page to a new renderer: the page has no document to act on until the
// navigation commits.
constexpr std::string_view kBetweenDocumentsError = "Not attached to an active page";

}  // namespace

// The engine scales each captured frame to a capture size that it adapts to
// the source only over later frames, and more slowly the busier the machine
// is; a page that does not change sends no later frames, so the first frame
// after a resize could stay the only one, of the wrong size, for good. A new
// screencast starts from the page's current size and sends a frame of it at
// once.
std::vector<EngineCommand> resizeCommands(ViewSize size, double ratio) {
    size = fitFrameLimit(size, ratio);
    return {
        {"Emulation.setDeviceMetricsOverride",
         {{"width", size.width},
          {"height", size.height},
          {"deviceScaleFactor", ratio},
          {"mobile", false}}},
        {"Page.stopScreencast", json::object()},
        {"Page.startScreencast",
         // Lossless, so that text shows as the engine drew it; for the
         // engine a PNG frame costs what a JPEG one does.
         {{"format", "png"}, {"maxWidth", kScreencastMaxSide}, {"maxHeight", kScreencastMaxSide}}}};
}

void WebView::_setSize(const ChannelValue& arguments, tk::MethodResponder responder) {
    _size = readViewSize(arguments);
    if (!_engine) {
        // Applied when the page opens again.
        return responder.success();
    }
    _resize(answering(std::move(responder)));
}

// A resize that meets the page between two documents stops the screencast
// and cannot start it again: no frame would come until the next resize.
// It is done again once the new document has committed, which the engine
// may tell before its refusal or after it.
void WebView::_resize(Done done) {
    std::weak_ptr<WebView> weak = weak_from_this();
    _startScreencast(resizeCommands(_size, _host.devicePixelRatio()),
                     [weak, done, commits = _commits](std::optional<std::string> error) {
                         auto view = weak.lock();
                         if (!view || !error || *error != kBetweenDocumentsError) {
                             return done(error);
                         }
                         if (view->_commits != commits) {
                             return view->_resize(done);
                         }
                         view->_waitingResizes.push_back(done);
                     });
}

void WebView::_startScreencast(std::vector<EngineCommand> commands, Done done) {
    ++_screencastStarts;
    _sendAll(std::move(commands),
             [weak = weak_from_this(), done](std::optional<std::string> error) {
                 auto view = weak.lock();
                 if (view && --view->_screencastStarts == 0 &&
                     std::exchange(view->_frameWhileStarting, false)) {
                     view->_onFrame();
                 }
                 done(error);
             });
}

// After a resize the engine sends frames captured from the page's former
// layout, fitted into the new size: the first one of the new screencast, and
// on a busy machine also some that come after a frame of the new layout. A
// page that does not change sends nothing after them, and the former layout
// would stay stretched over the view. A new screencast captures the page as
// it is now. While one is starting, such frames are still to be expected;
// while the page loads, its new document brings frames of its own, and a
// restart would meet it between two documents, so the last frame of the load
// is looked at when it ends. A frame that reaches the texture while the
// screencast is starting is looked at once the start is answered: the texture
// tells of its frames in batches, so the newest frame of one told before the
// answer may have come after it, and nothing may come after that one.
void WebView::_onFrame() {
    if (_screencastStarts > 0) {
        _frameWhileStarting = true;
        return;
    }
    if (_loading || _pageGone || !_engine || _sessionId.empty()) {
        return;
    }
    const tk::Image frame = _host.textures().frame(_textureId);
    if (frame.isEmpty() ||
        frameFitsView(frame.width, frame.height, _size, _host.devicePixelRatio())) {
        return;
    }
    // It fails only when the page or its engine went, which tells of itself.
    _resize([](std::optional<std::string>) {});
}

void WebView::_resizeAfterCommit() {
    if (_waitingResizes.empty()) {
        return;
    }
    _resize([waiting = std::exchange(_waitingResizes, {})](std::optional<std::string> error) {
        for (const Done& done : waiting) {
            done(error);
        }
    });
}

void WebView::onDevicePixelRatioChanged() {
    // A page still opening takes the host's ratio when its session comes.
    if (!_engine || _sessionId.empty()) {
        return;
    }
    _resize([](std::optional<std::string> error) {
        if (error) {
            tk::reportError(std::make_exception_ptr(tk::Exception(*error)),
                            "while sending a web view's device metrics at a new ratio");
        }
    });
}

void WebView::_onPageGone() {
    _pageGone = true;
    _loading = false;
    _documentRequest.clear();
    _contexts.clear();
    _permissions.forgetAll();
    _emit("loadingStateChanged", kLoadingNone);
    _emit("onLoadError", int(webview::WebErrorStatus::WebErrorStatusUnexpectedError));
    PageGoneFrame frame = paintPageGoneFrame(_size, _host.devicePixelRatio());
    _host.textures().publishFrame(_textureId, std::move(frame.pixels), frame.width, frame.height,
                                  frame.width);
}

}  // namespace native
