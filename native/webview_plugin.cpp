/*
 * Runs one headless browser on behalf of many web views and connects it to the application's
 * method channel, textures and event loop. An "initialize" call gets or starts the engine,
 * registers a texture, opens a view on it and answers with the texture id, which is also the
 * view's key in the map. Events travel the other way: those about targets and downloads are
 * handled here, and the rest go to the view whose session they carry. When the browser exits, the
 * views stay and the engine pointer becomes null, so the next request for an engine starts a new
 * browser.
 */
#include "native/webview_plugin.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "native/browser_process.h"
#include "toolkit/core/error_report.h"
#include "toolkit/core/errors.h"
#include "toolkit/platform/native_channels.h"
#include "toolkit/platform/texture_registry.h"

namespace native {
namespace {

constexpr const char* kPluginChannel = "dev.workspace.webview";

}  // namespace

// A ratio of zero, below zero or NaN becomes 1, since none of them is greater than 0.
WebviewPlugin::WebviewPlugin(tk::BinaryMessenger& messenger, tk::TextureRegistry& textures,
                             tk::EventLoop& loop, double devicePixelRatio, std::string executable)
    : _messenger(messenger),
      _textures(textures),
      _loop(loop),
      _devicePixelRatio(devicePixelRatio > 0 ? devicePixelRatio : 1),
      _executable(std::move(executable)) {
    tk::NativeMethodChannel(kPluginChannel, _messenger)
        .setMethodCallHandler([this](const tk::MethodCall& call, tk::MethodResponder responder) {
            if (call.method == "initialize") {
                return _initialize(std::move(responder));
            }
            responder.notImplemented();
        });
}

WebviewPlugin::~WebviewPlugin() {
    // The handler captures this object, so it is taken off the channel before any member goes.
    tk::NativeMethodChannel(kPluginChannel, _messenger).setMethodCallHandler(nullptr);
    for (auto& [textureId, view] : _views) {
        _textures.unregisterTexture(textureId);
    }
    _views.clear();
    _engine.reset();
}

// The member is assigned only once the start has returned: if it throws, the pointer stays null
// and the next call tries again. The setup commands below are therefore sent once per browser, not
// once per view.
std::shared_ptr<Engine> WebviewPlugin::engine() {
    if (!_engine) {
        _engine = Engine::start(_executable, _loop, _textures,
                                {.onEvent = [this](const EngineEvent& event) { _onEvent(event); },
                                 .onExit = [this] { _onExit(); }});
        // Pages that the engine opens on its own (new windows) must be seen.
        _engine->call("Target.setDiscoverTargets", {{"discover", true}}, "");
        _downloads = std::make_unique<Downloads>();
        EngineCommand saving = _downloads->behaviour();
        _engine->call(saving.method, std::move(saving.params), "");
        // A new browser's screen has the ratio 1.
        if (_devicePixelRatio != 1) {
            _applyScreenRatio();
        }
    }
    return _engine;
}

void WebviewPlugin::holdStart() {
    _startHeld = true;
}

void WebviewPlugin::releaseStart() {
    _startHeld = false;
    std::vector<tk::MethodResponder> calls;
    // Swapping first keeps the loop on a list of its own. If the start is held again during the
    // loop, the remaining calls go back into the empty member instead of growing the vector being
    // walked.
    calls.swap(_heldCalls);
    for (tk::MethodResponder& responder : calls) {
        _initialize(std::move(responder));
    }
}

void WebviewPlugin::setDevicePixelRatio(double devicePixelRatio) {
    // Written as a negated comparison so that NaN is refused too; infinity needs the second test.
    // An unchanged ratio stops here, which spares the views a restart of their screencasts.
    if (!(devicePixelRatio > 0) || !std::isfinite(devicePixelRatio) ||
        devicePixelRatio == _devicePixelRatio) {
        return;
    }
    _devicePixelRatio = devicePixelRatio;
    // Without a browser the ratio is only stored; engine() applies it at the next start.
    if (_engine) {
        _applyScreenRatio();
    }
}

// A page renders, and its screencast sends frames, at the ratio of the
// browser's screen: the ratio of its device metrics alone changes what the
// page is told, not the pixels of its frames. The views send their metrics
// again once the screen has the ratio, which restarts their screencasts at
// its size.
void WebviewPlugin::_applyScreenRatio() {
    // The screen's id has to be known before it can be updated, hence two nested calls. The ratio
    // is read when the first reply arrives, not when the request is sent: if it goes from 1.5 to 2
    // in between, the update carries 2.
    _engine->call(
        "Emulation.getScreenInfos", nlohmann::json::object(), "",
        [this](const EngineReply& screens) {
            if (!_engine->isRunning()) {
                return;
            }
            const auto screenId =
                screens.error ? std::nullopt : readPrimaryScreenId(screens.result);
            // Reached both when the engine reports an error and when its reply names no primary
            // screen. The views still send their metrics, so their pages learn the new ratio even
            // though the screen kept its old one.
            if (!screenId) {
                _reportScreenProblem(screens.error.value_or("The engine named no primary screen."));
                return _sendViewMetrics();
            }
            _engine->call("Emulation.updateScreen",
                          {{"screenId", *screenId}, {"devicePixelRatio", _devicePixelRatio}}, "",
                          [this](const EngineReply& updated) {
                              if (!_engine->isRunning()) {
                                  return;
                              }
                              if (updated.error) {
                                  _reportScreenProblem(*updated.error);
                              }
                              _sendViewMetrics();
                          });
        });
}

void WebviewPlugin::_sendViewMetrics() {
    for (const auto& [textureId, view] : _views) {
        view->onDevicePixelRatioChanged();
    }
}

// The exception is only wrapped for the error report, never thrown, so callers carry on.
void WebviewPlugin::_reportScreenProblem(const std::string& problem) {
    tk::reportError(std::make_exception_ptr(tk::Exception(problem)),
                    "while giving the browser's screen the window's device pixel ratio");
}

void WebviewPlugin::_initialize(tk::MethodResponder responder) {
    if (_startHeld) {
        _heldCalls.push_back(std::move(responder));
        return;
    }
    // The engine comes before the texture, so a failed start answers the call with nothing to
    // undo.
    std::shared_ptr<Engine> running;
    try {
        running = engine();
    } catch (const EngineStartError& failed) {
        return responder.error(tk::PlatformException("engine-unavailable", failed.message()));
    }
    // The id also names the view's own channel: texture 7 gets "dev.workspace.webview/7".
    const int64_t textureId = _textures.registerTexture();
    auto view = std::make_shared<WebView>(
        textureId, std::string(kPluginChannel) + "/" + std::to_string(textureId), _messenger,
        static_cast<WebView::Host&>(*this));
    // Stored before opening, because the callback finds the view through this map.
    _views.emplace(textureId, view);
    view->open(running, [this, textureId, responder](std::optional<std::string> error) {
        const auto found = _views.find(textureId);
        if (found == _views.end()) {
            return responder.error(tk::PlatformException("engine-error", "The view was closed."));
        }
        // A view that failed to open gives up both its map entry and its texture, so no trace of
        // the id remains.
        if (error) {
            _views.erase(found);
            _textures.unregisterTexture(textureId);
            return responder.error(
                tk::PlatformException("engine-error", "No web view could be created: " + *error));
        }
        // Called before the reply, so it has already run when the caller learns the id.
        found->second->listen();
        responder.success(tk::ChannelValue::Map{{"textureId", textureId}});
    });
}

void WebviewPlugin::_onEvent(const EngineEvent& event) {
    if (event.method == "Target.targetCreated" || event.method == "Target.targetInfoChanged") {
        return _onTarget(event);
    }
    if (event.method == "Target.targetDestroyed") {
        if (const auto targetId = readTargetDestroyed(event.params)) {
            _popups.erase(*targetId);
        }
        return;
    }
    if (event.method == "Browser.downloadWillBegin" ||
        event.method == "Browser.downloadProgress") {
        if (const auto finished = _downloads->onEvent(event.method, event.params)) {
            _onDownloaded(*finished);
        }
        return;
    }
    // A view without a page has an empty session too, and would otherwise match an event that
    // names none.
    if (event.sessionId.empty()) {
        return;
    }
    for (const auto& [textureId, view] : _views) {
        if (view->sessionId() == event.sessionId) {
            return view->onEvent(event);
        }
    }
}

void WebviewPlugin::_onDownloaded(const Downloads::Finished& finished) {
    // The fallback below dereferences begin(), which needs at least one view. The map is ordered,
    // so that fallback is the view with the lowest texture id.
    if (_views.empty()) {
        return;
    }
    const auto starter = std::find_if(_views.begin(), _views.end(), [&](const auto& entry) {
        return entry.second->targetId() == finished.frameId;
    });
    (starter != _views.end() ? starter : _views.begin())->second->onDownloaded(finished);
}

void WebviewPlugin::_onTarget(const EngineEvent& event) {
    // A page that one of ours opened (target=_blank, window.open): the opener
    // navigates to its address instead (Page.windowOpen), so the engine's
    // separate page goes at once. (Waiting for its address first stalls the
    // renderer that it shares with its opener.)
    const auto target = readTargetInfo(event.params);
    if (!target) {
        return;
    }
    // The test for an empty opener keeps a page that nobody opened from matching a view whose
    // target id is empty.
    const auto opener = std::find_if(_views.begin(), _views.end(), [&](const auto& entry) {
        return !target->openerId.empty() && entry.second->targetId() == target->openerId;
    });
    if (opener != _views.end()) {
        // For example, a view with session S1 opens page B: B is stored with S1, B is closed, S1
        // is brought to the front, and the entry is erased last because the call before it still
        // reads the session from it.
        _popups[target->targetId] = opener->second->sessionId();
    }
    const auto popup = _popups.find(target->targetId);
    if (popup == _popups.end()) {
        return;
    }
    _engine->call("Target.closeTarget", {{"targetId", target->targetId}}, "");
    // The new page took the front; a page behind it gets no frames.
    _engine->call("Page.bringToFront", nlohmann::json::object(), popup->second);
    _popups.erase(popup);
}

void WebviewPlugin::_onExit() {
    // The stored sessions belonged to the browser that has just ended.
    _popups.clear();
    // Destroyed after this task: we are inside one of its callbacks.
    _loop.postTask([dead = std::move(_engine)] {});
    // By now the move has left the engine pointer null, so a view that asks for an engine gets a
    // new one, not the dead one.
    for (const auto& [textureId, view] : _views) {
        view->onEngineExit();
    }
}

// An unknown texture id gives an empty string, the same answer as a view without a session.
std::string WebviewPlugin::sessionOf(int64_t textureId) const {
    const auto found = _views.find(textureId);
    return found == _views.end() ? std::string() : found->second->sessionId();
}

}  // namespace native
