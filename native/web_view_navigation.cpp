// Where the page goes: loads and reloads, and the engine's events of the
// page's documents (commits, loading, load errors, new windows, requests).

#include <string_view>
#include <utility>

#include "native/engine_message.h"
#include "native/load_errors.h"
#include "native/new_window_policy.h"
#include "native/start_page.h"
#include "native/typed_address.h"
#include "native/web_view_internal.h"
#include "webview/view_calls.h"

namespace native {
namespace {

using nlohmann::json;
using tk::ChannelValue;
using tk::PlatformException;

// The engine reports no security state in headless mode (its events belong
// to the browser window's address bar). A document that committed over
// HTTPS passed the engine's certificate checks, which headless enforces
// without exception; plain HTTP is insecure; everything else (about:, data:,
// error pages) is neutral.
std::string securityStateOf(std::string_view url) {
    if (url.starts_with("https://")) {
        return "secure";
    }
    if (url.starts_with("http://")) {
        return "insecure";
    }
    return "neutral";
}

}  // namespace

void WebView::_loadUrl(const ChannelValue& arguments, tk::MethodResponder responder) {
    if (arguments.kind() != ChannelValue::Kind::string) {
        return responder.error(PlatformException(
            kBadArgumentsCode,
            "\"loadUrl\" takes the address as a text, got " + arguments.toString()));
    }
    const std::string url = arguments.asString();
    if (!runsInThePage(url)) {
        _viewSource = viewSourceTarget(url).value_or("");
    }
    if (!_engine) {
        std::weak_ptr<WebView> weak = weak_from_this();
        return _reopen(responder, [weak, url, responder] {
            if (auto view = weak.lock()) {
                view->_navigate(url, responder);
            }
        });
    }
    _navigate(url, std::move(responder));
}

void WebView::_navigate(const std::string& url, tk::MethodResponder responder) {
    // A new renderer takes the page: its screencast starts again once the
    // document commits.
    if (std::exchange(_pageGone, false)) {
        _waitingResizes.push_back([](std::optional<std::string>) {});
    }
    std::weak_ptr<WebView> weak = weak_from_this();
    _engine->call("Page.navigate", {{"url", url}}, _sessionId,
                  [weak, responder, script = runsInThePage(url)](const EngineReply& reply) {
                      if (reply.error) {
                          return responder.error(engineError(*reply.error));
                      }
                      // A network error is the page's outcome, not a refusal
                      // of the call: the call succeeds and the error is an
                      // event.
                      if (auto view = weak.lock(); view && !script) {
                          view->_onNavigated(reply.result);
                      }
                      responder.success();
                  });
}

void WebView::_onNavigated(const json& result) {
    const auto errorText = readStringField(result, "errorText");
    if (errorText && !errorText->empty()) {
        _reportLoadError(readStringField(result, "loaderId").value_or(""), *errorText);
    }
}

void WebView::_reportLoadError(const std::string& loaderId, const std::string& errorText) {
    if (!loaderId.empty()) {
        if (loaderId == _failedLoader) {
            return;
        }
        _failedLoader = loaderId;
    }
    _emit("onLoadError", int(webErrorStatusForEngineError(errorText)));
}

void WebView::_reload(tk::MethodResponder responder) {
    if (!_engine) {
        std::weak_ptr<WebView> weak = weak_from_this();
        return _reopen(responder, [weak, responder] {
            auto view = weak.lock();
            if (!view) {
                return;
            }
            if (view->_url) {
                return view->_navigate(*view->_url, responder);
            }
            responder.success();
        });
    }
    // The address is told again when the page is back: the field may show
    // what the user typed since.
    if (_pageGone && _url) {
        return _navigate(*std::exchange(_url, std::nullopt), std::move(responder));
    }
    _send({{"Page.reload", json::object()}}, std::move(responder));
}

void WebView::onEvent(const EngineEvent& event) {
    const std::string& method = event.method;
    if (method == "Page.frameNavigated") {
        if (const auto navigated = readFrameNavigated(event.params);
            navigated && navigated->isMainFrame) {
            ++_commits;
            _resizeAfterCommit();
            // A new document is never fullscreen; the old one said nothing.
            if (_fullscreen) {
                _fullscreen = false;
                _emit(webview::calls::kFullscreenChanged.data(), false);
            }
            _emitIfChanged("securityStateChanged", _securityState, securityStateOf(navigated->url));
            // An error page stands for the address that failed to load.
            std::string shown =
                navigated->unreachableUrl.empty() ? navigated->url : navigated->unreachableUrl;
            if (shown == _viewSource) {
                shown = "view-source:" + shown;
            } else {
                _viewSource.clear();
            }
            // While the application shows something for the document before
            // (a permission prompt, a select list), which ends with it, a new
            // document tells its address even when it is the same (a
            // reload). Otherwise it does not: a page reloading itself would
            // keep replacing what the user types in the address field.
            if (_asksShown > 0 || _openSelect) {
                _url.reset();
            }
            _onMainFrameUrl(shown);
        }
    } else if (method == "Page.navigatedWithinDocument") {
        if (const auto moved = readFrameEvent(event.params, true);
            moved && moved->frameId == _targetId) {
            _onMainFrameUrl(moved->url);
        }
    } else if (method == "Page.frameStartedLoading" || method == "Page.frameStoppedLoading") {
        const auto frame = readFrameEvent(event.params, false);
        if (!frame || frame->frameId != _targetId) {
            return;
        }
        _loading = method == "Page.frameStartedLoading";
        _emit("loadingStateChanged", _loading ? kLoading : kNavigationCompleted);
        if (!_loading) {
            _refreshHistory();
            _onFrame();
        }
    } else if (method == "Inspector.targetCrashed") {
        _onPageGone();
    } else if (method == "Page.javascriptDialogOpening") {
        _askPageDialog(event.params);
    } else if (method == "Page.windowOpen") {
        // New windows open in this view (the engine's own window for them is
        // closed by the plugin).
        if (const auto opened = readWindowOpen(event.params);
            opened && opensInView(opened->url, opened->userGesture)) {
            std::weak_ptr<WebView> weak = weak_from_this();
            _engine->call("Page.navigate", {{"url", opened->url}}, _sessionId,
                          [weak](const EngineReply& reply) {
                              if (auto view = weak.lock(); view && !reply.error) {
                                  view->_onNavigated(reply.result);
                              }
                          });
        }
    } else if (method == "Network.requestWillBeSent") {
        if (const auto sent = readRequestWillBeSent(event.params);
            sent && sent->frameId == _targetId && sent->type == "Document") {
            _documentRequest = sent->requestId;
        }
    } else if (method == "Network.loadingFailed") {
        const auto failed = readLoadingFailed(event.params);
        // A load that another one replaced was canceled, not failed.
        if (failed && !_documentRequest.empty() && failed->requestId == _documentRequest) {
            _documentRequest.clear();
            if (!failed->canceled) {
                _reportLoadError(failed->requestId, failed->errorText);
            }
        }
    } else if (method == "Page.fileChooserOpened") {
        _onFileChooserOpened(event.params);
    } else if (method == "Fetch.requestPaused") {
        _onRequestPaused(event.params);
    } else if (method == "Runtime.executionContextCreated") {
        if (auto context = readExecutionContextCreated(event.params)) {
            _contexts[context->id] = std::move(*context);
        }
    } else if (method == "Runtime.executionContextDestroyed") {
        if (const auto id = readExecutionContextDestroyed(event.params)) {
            _contexts.erase(*id);
            _permissions.forget(*id);
        }
    } else if (method == "Runtime.executionContextsCleared") {
        _contexts.clear();
        _permissions.forgetAll();
    } else if (method == "Runtime.bindingCalled") {
        if (event.pageCall) {
            _onPageCall(*event.pageCall);
        }
    }
}

void WebView::_onRequestPaused(const json& params) {
    const auto request = readRequestPaused(params);
    if (!request) {
        return _reportPageProblem("paused request",
                                  "The engine paused a request without its address.");
    }
    const auto answer = answerStartPageRequest(request->url);
    if (!answer) {
        _engine->call("Fetch.continueRequest", {{"requestId", request->requestId}}, _sessionId);
        return;
    }
    json headers = json::array();
    for (const auto& [name, value] : answer->headers) {
        headers.push_back({{"name", name}, {"value", value}});
    }
    _engine->call("Fetch.fulfillRequest",
                  {{"requestId", request->requestId},
                   {"responseCode", answer->status},
                   {"responsePhrase", answer->reason},
                   {"responseHeaders", std::move(headers)},
                   {"body", encodeBase64(answer->body)}},
                  _sessionId);
}

void WebView::_onMainFrameUrl(const std::string& url) {
    _emitIfChanged("urlChanged", _url, url);
    _refreshHistory();
}

void WebView::_refreshHistory() {
    std::weak_ptr<WebView> weak = weak_from_this();
    _engine->call(
        "Page.getNavigationHistory", json::object(), _sessionId, [weak](const EngineReply& reply) {
            auto view = weak.lock();
            if (!view || reply.error) {
                return;
            }
            const auto history = readNavigationHistory(reply.result);
            if (!history) {
                return;
            }
            const std::pair flags{history->canGoBack, history->canGoForward};
            if (view->_history != flags) {
                view->_history = flags;
                view->_emit("historyChanged", ChannelValue::Map{{"canGoBack", flags.first},
                                                                {"canGoForward", flags.second}});
            }
            if (!history->title.empty()) {
                view->_emitIfChanged("titleChanged", view->_title, history->title);
            }
        });
}

}  // namespace native
