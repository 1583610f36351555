// The page's permission requests: the application asks the user, and a
// grant goes only to the document that asked.

#include <algorithm>
#include <utility>

#include "native/page_script.h"
#include "native/permission_broker.h"
#include "native/web_view_internal.h"

namespace native {

using nlohmann::json;
using tk::ChannelValue;

// Ends in one of three ways: refused at once, left waiting, or put to the application. A waiting
// request shows nothing itself; its page is answered when _onPermissionAnswer goes through the
// waiters of a ticket.
void WebView::_askPermission(const ExecutionContext& context, int64_t askId,
                             webview::WebviewPermissionKind kind, bool isUserInitiated) {
    auto grant = _grantFor(context, kind);
    // Without a grant to give the engine, the request is refused before the broker hears of it, so
    // past this point the grant has a value.
    const auto decision = grant ? _permissions.request(kind, context.id, askId)
                                : PermissionBroker::Decision{PermissionBroker::Action::refuse};
    if (decision.action == PermissionBroker::Action::refuse) {
        return _answerPermission(context.id, askId, false);
    }
    if (decision.action == PermissionBroker::Action::wait) {
        return;
    }
    // A subframe is named by its own origin, not by the address of the page around it; the main
    // frame falls back to its origin while _url is unset.
    const std::string url = context.frameId == _targetId && _url ? *_url : context.origin;
    std::weak_ptr<WebView> weak = weak_from_this();
    // While this is above zero, a main-frame commit resets _url, so that even a reload tells its
    // address again.
    ++_asksShown;
    _methods.invokeMethod(
        "permissionRequested",
        ChannelValue::Map{
            {"url", url}, {"permissionKind", int(kind)}, {"isUserInitiated", isUserInitiated}},
        [weak, ticket = decision.ticket, grant = std::move(grant)](const ChannelValue& result,
                                                                   std::exception_ptr error) {
            auto view = weak.lock();
            // Counted down before the engine is checked, so the count stays balanced when the
            // engine went while the user was deciding.
            if (view) {
                --view->_asksShown;
            }
            if (view && view->_engine) {
                // Only a plain true allows: an error, null or a value of another type refuses.
                view->_onPermissionAnswer(ticket, grant, !error && result == ChannelValue(true));
            }
        });
}

void WebView::_onPermissionAnswer(uint64_t ticket, std::optional<json> grant, bool allowed) {
    // One answer can settle several page requests; a ticket for which the broker returns no
    // waiters is dropped.
    const auto waiters = _permissions.answer(ticket, allowed);
    if (!waiters) {
        return;
    }
    // Holds its own copy of the waiters and only a weak view, as it may run later, from the
    // engine's reply.
    const auto answerAll = [weak = weak_from_this(), waiters = *waiters](bool allowed) {
        if (auto view = weak.lock(); view && view->_engine) {
            for (const PermissionBroker::Waiter& waiter : waiters) {
                view->_answerPermission(waiter.contextId, waiter.askId, allowed);
            }
        }
    };
    if (!allowed) {
        return answerAll(false);
    }
    // Granted to the document that the engine says asked, before the page's
    // request goes on.
    _engine->call("Browser.setPermission", std::move(*grant), "",
                  [answerAll](const EngineReply& granted) { answerAll(!granted.error); });
}

std::optional<json> WebView::_grantFor(const ExecutionContext& context,
                                       webview::WebviewPermissionKind kind) const {
    // Looks for the main frame's default context; null is passed on when none is known, as after
    // the contexts were cleared.
    const auto top = std::ranges::find_if(_contexts, [this](const auto& entry) {
        return entry.second.isDefault && entry.second.frameId == _targetId;
    });
    return permissionGrant(kind, context, top == _contexts.end() ? nullptr : &top->second);
}

void WebView::_answerPermission(int64_t contextId, int64_t askId, bool allowed) {
    // The context may be gone by now (the page navigated); then nobody waits.
    _engine->call("Runtime.evaluate",
                  {{"expression", pageAnswerExpression(askId, allowed)}, {"contextId", contextId}},
                  _sessionId);
}

}  // namespace native
