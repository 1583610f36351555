// The controller's per-view calls: input (view_input.h turns it into the
// engine's events), the clipboard, history steps and select list picks.

#include <chrono>
#include <utility>

#include "native/clipboard_bridge.h"
#include "native/engine_message.h"
#include "native/page_popups.h"
#include "native/page_script.h"
#include "native/web_view_internal.h"
#include "toolkit/core/errors.h"
#include "webview/view_calls.h"

namespace native {
namespace {

using nlohmann::json;
using tk::ChannelValue;
using tk::PlatformException;

const ChannelValue kPrimaryRelease = ChannelValue::Map{{"button", 1}, {"isDown", false}};

// A key pressed with Shift or Ctrl, which may select (Shift with the
// arrows, Ctrl+A). Arguments the input took already.
bool maySelect(const ChannelValue& keyEvent) {
    constexpr int64_t kCtrl = 2;
    constexpr int64_t kShift = 8;
    return keyEvent["type"].asString() == "keyDown" &&
           (keyEvent["modifiers"].asInt() & (kCtrl | kShift)) != 0;
}

}  // namespace

void WebView::_onCall(const tk::MethodCall& call, tk::MethodResponder responder) {
    const std::string& method = call.method;
    try {
        if (method == "loadUrl") {
            return _loadUrl(call.arguments, responder);
        }
        if (method == "reload") {
            return _reload(responder);
        }
        if (method == "setSize") {
            return _setSize(call.arguments, responder);
        }
        if (method == "setCursorPos") {
            return _send({_input.cursorMoved(call.arguments)}, responder);
        }
        if (method == "setPointerButton") {
            _send(_input.buttonChanged(call.arguments, std::chrono::steady_clock::now()),
                  responder);
            if (call.arguments == kPrimaryRelease) {
                _reportSelection();
            }
            return;
        }
        if (method == "setScrollDelta") {
            return _send({_input.scrolled(call.arguments)}, responder);
        }
        if (method == "setPointerUpdate") {
            return _send({_input.touched(call.arguments)}, responder);
        }
        if (method == "sendKeyEvent") {
            _send(_input.keyChanged(call.arguments), responder);
            // Told at the next release, when the engine has handled the
            // press; the release may come without the modifier, which the
            // user can let go first.
            if (maySelect(call.arguments)) {
                _keysMaySelect = true;
            } else if (call.arguments["type"].asString() == "keyUp" &&
                       std::exchange(_keysMaySelect, false)) {
                _reportSelection();
            }
            return;
        }
        if (method == "insertText") {
            return _send({ViewInput::textInserted(call.arguments)}, responder);
        }
        if (auto command = clipboardCommand(method, call.arguments)) {
            return _runInPage(std::move(*command), responder);
        }
        if (method == webview::calls::kGoBack || method == webview::calls::kGoForward) {
            return _goInHistory(method == webview::calls::kGoBack, responder);
        }
        if (method == webview::calls::kPickSelectItem) {
            return _pickSelectItem(readSelectPick(call.arguments), responder);
        }
    } catch (const tk::ArgumentError& refused) {
        return responder.error(PlatformException(kBadArgumentsCode, refused.message()));
    }
    responder.notImplemented();
}

void WebView::_runInPage(EngineCommand command, tk::MethodResponder responder) {
    if (!_engine) {
        return responder.error(PlatformException(kUnavailableCode, kNotRunningMessage));
    }
    _engine->call(command.method, std::move(command.params), _sessionId,
                  [responder](const EngineReply& reply) {
                      if (reply.error) {
                          return responder.error(engineError(*reply.error));
                      }
                      try {
                          responder.success(clipboardReply(reply.result));
                      } catch (const tk::ArgumentError& refused) {
                          responder.error(engineError(refused.message()));
                      }
                  });
}

// The engine's own history, not the page's: a page cannot keep the user
// from leaving it by replacing its history functions.
void WebView::_goInHistory(bool back, tk::MethodResponder responder) {
    if (!_engine) {
        return responder.error(PlatformException(kUnavailableCode, kNotRunningMessage));
    }
    std::weak_ptr<WebView> weak = weak_from_this();
    _engine->call(
        "Page.getNavigationHistory", json::object(), _sessionId,
        [weak, back, responder](const EngineReply& reply) {
            auto view = weak.lock();
            if (!view || !view->_engine) {
                return responder.error(PlatformException(kUnavailableCode, kNotRunningMessage));
            }
            if (reply.error) {
                return responder.error(engineError(*reply.error));
            }
            const auto history = readNavigationHistory(reply.result);
            const auto entry = !history ? std::nullopt
                               : back   ? history->backEntryId
                                        : history->forwardEntryId;
            if (!entry) {
                return responder.success();
            }
            view->_send({{"Page.navigateToHistoryEntry", {{"entryId", *entry}}}}, responder);
        });
}

// Asked of the page only after the user's own release of a button or a key,
// which is what ends a selection by mouse or keys: a page cannot fill the
// primary selection whenever it likes.
void WebView::_reportSelection() {
    if (!_engine) {
        return;
    }
    auto command = clipboardCommand(webview::calls::kSelectedText, {});
    std::weak_ptr<WebView> weak = weak_from_this();
    _engine->call(command->method, std::move(command->params), _sessionId,
                  [weak](const EngineReply& reply) {
                      auto view = weak.lock();
                      if (!view || reply.error) {
                          return;
                      }
                      try {
                          const ChannelValue text = clipboardReply(reply.result);
                          if (!text.isNull()) {
                              view->_emit(webview::calls::kSelectionChanged.data(),
                                          ChannelValue::Map{{"text", text}});
                          }
                      } catch (const tk::ArgumentError& refused) {
                          view->_reportPageProblem("selection", refused.message());
                      }
                  });
}

void WebView::_pickSelectItem(SelectPick pick, tk::MethodResponder responder) {
    // A list whose page went, or that another one replaced, picks nothing.
    if (_engine && _openSelect && _openSelect->second == pick.id) {
        _engine->call("Runtime.evaluate",
                      {{"expression", pageSelectAnswerExpression(pick.id, pick.index)},
                       {"contextId", _openSelect->first}},
                      _sessionId);
        _openSelect.reset();
    }
    responder.success();
}

}  // namespace native
