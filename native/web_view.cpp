// The view's lifecycle: its page target and session in the engine, and the
// commands and events that pass between them and the controller.

#include "native/web_view.h"

#include <utility>

#include "native/browser_process.h"
#include "native/engine_message.h"
#include "native/page_script.h"
#include "native/start_page.h"
#include "native/web_view_internal.h"
#include "toolkit/platform/texture_registry.h"
#include "webview/view_calls.h"

namespace native {

using nlohmann::json;
using tk::ChannelValue;
using tk::PlatformException;

// Only stores what it is given. Handlers are installed in listen(), because weak_from_this()
// yields nothing until a shared_ptr owns the view.
WebView::WebView(int64_t textureId, std::string channelName, tk::BinaryMessenger& messenger,
                 Host& host)
    : _textureId(textureId),
      _methods(channelName, messenger),
      _events(channelName + "/events", messenger),
      _messenger(messenger),
      _host(host) {}

WebView::~WebView() {
    if (_frameListener != 0) {
        _host.textures().removeFrameListener(_frameListener);
    }
    _methods.setMethodCallHandler(nullptr);
    tk::NativeMethodChannel(_events.name(), _messenger).setMethodCallHandler(nullptr);
    if (_engine && !_sessionId.empty()) {
        _engine->unrouteFrames(_sessionId);
        _engine->call("Target.closeTarget", {{"targetId", _targetId}}, "");
    }
}

void WebView::listen() {
    // Events go out whether or not the controller listens at the moment.
    _events.setStreamHandler([](const ChannelValue&) {}, [](const ChannelValue&) {});
    std::weak_ptr<WebView> weak = weak_from_this();
    _frameListener = _host.textures().addFrameListener(_textureId, [weak] {
        if (auto view = weak.lock()) {
            view->_onFrame();
        }
    });
    _methods.setMethodCallHandler(
        [weak](const tk::MethodCall& call, tk::MethodResponder responder) {
            if (auto view = weak.lock()) {
                view->_onCall(call, std::move(responder));
            } else {
                responder.notImplemented();
            }
        });
}

void WebView::open(std::shared_ptr<Engine> engine, Done done) {
    _engine = std::move(engine);
    _sessionId.clear();
    _targetId.clear();
    std::weak_ptr<WebView> weak = weak_from_this();
    _engine->call(
        "Target.createTarget", {{"url", "about:blank"}}, "",
        [weak, done](const EngineReply& created) {
            auto view = weak.lock();
            if (!view) {
                return;
            }
            const auto targetId =
                created.error ? std::nullopt : readStringField(created.result, "targetId");
            if (!targetId) {
                return done(created.error.value_or("The engine made no page."));
            }
            view->_targetId = *targetId;
            view->_engine->call(
                "Target.attachToTarget", {{"targetId", *targetId}, {"flatten", true}}, "",
                [weak, done](const EngineReply& attached) {
                    auto view = weak.lock();
                    if (!view) {
                        return;
                    }
                    const auto sessionId = attached.error
                                               ? std::nullopt
                                               : readStringField(attached.result, "sessionId");
                    if (!sessionId) {
                        return done(attached.error.value_or("The engine gave no session."));
                    }
                    view->_sessionId = *sessionId;
                    view->_engine->routeFrames(*sessionId, view->_textureId);
                    std::vector<EngineCommand> setUp = {
                        {"Page.enable", json::object()},
                        {"Runtime.enable", json::object()},
                        // Tells when the page's renderer dies.
                        {"Inspector.enable", json::object()},
                        {"Runtime.addBinding", {{"name", kPageBindingName}}},
                        // Loads that the page starts (links, forms,
                        // scripts) fail only where the network says so.
                        // Nothing asks for bodies, so the engine keeps
                        // none for us.
                        {"Network.enable",
                         {{"maxTotalBufferSize", 0}, {"maxResourceBufferSize", 0}}},
                        {"Page.addScriptToEvaluateOnNewDocument", {{"source", pageScript()}}},
                        // The start page is ours to serve; nothing else
                        // is intercepted.
                        {"Fetch.enable",
                         {{"patterns",
                           {{{"urlPattern", kStartPageRequestPattern},
                             {"requestStage", "Request"}}}}}},
                        // A docked page counts as focused, so that carets
                        // blink and focus events fire as in a window.
                        {"Emulation.setFocusEmulationEnabled", {{"enabled", true}}},
                        // The machine has no location source: a page that
                        // was allowed geolocation hears so at once rather
                        // than never.
                        {"Emulation.setGeolocationOverride", json::object()},
                        // A file input asks us rather than a chooser that
                        // headless does not have.
                        {"Page.setInterceptFileChooserDialog", {{"enabled", true}}},
                    };
                    // The first screencast starts with the size; stopping a
                    // screencast not yet started is harmless.
                    for (EngineCommand& command :
                         resizeCommands(view->_size, view->_host.devicePixelRatio())) {
                        setUp.push_back(std::move(command));
                    }
                    view->_startScreencast(std::move(setUp), done);
                });
        });
}

void WebView::onEngineExit() {
    _engine.reset();
    for (const Done& done : std::exchange(_waitingResizes, {})) {
        done(std::string(kNotRunningMessage));
    }
    _documentRequest.clear();
    if (std::exchange(_fullscreen, false)) {
        _emit(webview::calls::kFullscreenChanged.data(), false);
    }
    _contexts.clear();
    _permissions.forgetAll();
    _sessionId.clear();
    _targetId.clear();
    _loading = false;
    _emit("loadingStateChanged", kLoadingNone);
}

// Gets an engine from the host, opens the page on it and then runs the continuation. On a failure
// the responder is answered here and the continuation does not run; otherwise answering is the
// continuation's task.
void WebView::_reopen(tk::MethodResponder responder, std::function<void()> then) {
    std::shared_ptr<Engine> engine;
    try {
        engine = _host.engine();
    } catch (const EngineStartError& failed) {
        return responder.error(PlatformException(kUnavailableCode, failed.message()));
    }
    open(std::move(engine), [responder, then = std::move(then)](std::optional<std::string> error) {
        if (error) {
            return responder.error(engineError(*error));
        }
        then();
    });
}

void WebView::_send(std::vector<EngineCommand> commands, tk::MethodResponder responder) {
    if (!_engine) {
        return responder.error(PlatformException(kUnavailableCode, kNotRunningMessage));
    }
    _sendAll(std::move(commands), answering(std::move(responder)));
}

// Sends all commands at once, without waiting between them, so those after a failing one still
// run. With three commands whose second fails, waiting goes 3, 2, 1, 0 and done then gets the
// second one's error.
void WebView::_sendAll(std::vector<EngineCommand> commands, Done done) {
    // With no commands there is no reply to count down, and done would never be called.
    if (commands.empty()) {
        return done(std::nullopt);
    }
    // The session runs its commands in order, so the last reply comes last;
    // the first error is the one that counts.
    struct Progress {
        size_t waiting;
        std::optional<std::string> error;
        Done done;
    };
    // Shared by the reply callbacks, which outlive this function; the last one to go frees it.
    auto progress = std::make_shared<Progress>(Progress{commands.size(), {}, std::move(done)});
    for (EngineCommand& command : commands) {
        _engine->call(command.method, std::move(command.params), _sessionId,
                      [progress](const EngineReply& reply) {
                          if (reply.error && !progress->error) {
                              progress->error = reply.error;
                          }
                          if (--progress->waiting == 0) {
                              progress->done(progress->error);
                          }
                      });
    }
}

void WebView::_emit(const char* type, ChannelValue value) {
    _events.success(ChannelValue::Map{{"type", type}, {"value", std::move(value)}});
}

// last starts out empty, so the first value is sent even if it is an empty text; after that only a
// different one is.
void WebView::_emitIfChanged(const char* type, std::optional<std::string>& last,
                             const std::string& value) {
    if (last != value) {
        last = value;
        _emit(type, value);
    }
}

}  // namespace native
