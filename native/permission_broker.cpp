/*
 * Decides which permission asks reach the user and builds the grant for an allowed one. request()
 * opens an ask, joins the open one or refuses; the ticket it hands out leads answer() back to the
 * requests waiting on it, and forget() drops what belongs to one document. The linear searches
 * stay short because at most one ask per kind is open.
 */
#include "native/permission_broker.h"

#include <algorithm>

#include "native/page_script.h"

namespace native {

PermissionBroker::Decision PermissionBroker::request(Kind kind, int64_t contextId, int64_t askId) {
    if (_refused.contains({contextId, kind})) {
        return {Action::refuse};
    }
    const auto open =
        std::ranges::find_if(_open, [kind](const OpenAsk& ask) { return ask.kind == kind; });
    if (open == _open.end()) {
        const uint64_t ticket = _nextTicket++;
        _open.push_back({ticket, kind, contextId, {{contextId, askId}}});
        return {Action::ask, ticket};
    }
    // Refused here without an entry in _refused, so the document may ask again once the open ask
    // ends. The waiters include the request that opened the ask, so 1024 leaves room for 1023
    // repeats.
    if (open->contextId != contextId || open->waiters.size() >= kMaxWaiters) {
        return {Action::refuse};
    }
    open->waiters.push_back({contextId, askId});
    return {Action::wait};
}

std::optional<std::vector<PermissionBroker::Waiter>> PermissionBroker::answer(uint64_t ticket,
                                                                              bool allowed) {
    const auto open =
        std::ranges::find_if(_open, [ticket](const OpenAsk& ask) { return ask.ticket == ticket; });
    if (open == _open.end()) {
        return std::nullopt;
    }
    if (!allowed) {
        _refused.insert({open->contextId, open->kind});
    }
    // Moved out before the erase, which destroys the ask and its list.
    std::vector<Waiter> waiters = std::move(open->waiters);
    _open.erase(open);
    return waiters;
}

void PermissionBroker::forget(int64_t contextId) {
    std::erase_if(_open, [contextId](const OpenAsk& ask) { return ask.contextId == contextId; });
    std::erase_if(_refused,
                  [contextId](const auto& refused) { return refused.first == contextId; });
}

// _nextTicket keeps counting, so a late answer with an old ticket cannot match a newer ask.
void PermissionBroker::forgetAll() {
    _open.clear();
    _refused.clear();
}

std::optional<nlohmann::json> permissionGrant(webview::WebviewPermissionKind kind,
                                              const ExecutionContext& asking,
                                              const ExecutionContext* top) {
    const std::string_view permission = permissionDescriptorName(kind);
    // An opaque origin ("null", sandboxed frames, data: documents) cannot
    // hold a grant.
    const auto holdsGrants = [](const ExecutionContext* context) {
        return context && !context->origin.empty() && context->origin != "null";
    };
    if (permission.empty() || !holdsGrants(&asking) || !holdsGrants(top)) {
        return std::nullopt;
    }
    nlohmann::json grant = {
        {"permission", {{"name", permission}}}, {"setting", "granted"}, {"origin", top->origin}};
    // Ids are compared, not origins: a frame with the same origin as its top document still gets
    // the embedded form.
    if (top->id != asking.id) {
        grant["embeddedOrigin"] = asking.origin;
    }
    return grant;
}

}  // namespace native
