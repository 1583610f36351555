#pragma once

#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "native/engine_message.h"
#include "webview/enums.h"

namespace native {

// The permission asks of one view's pages on their way to the user. A
// document is an execution context of the page (its id is new for every
// document a frame loads).
//
// - At most one ask per kind is open, that is in front of the user. The
//   same document's repeats while it is open wait for its answer (a page
//   that calls getUserMedia a hundred times gets one dialog); another
//   document's ask of that kind is refused meanwhile.
// - An ask ends when the document that made it goes: an answer that comes
//   later is for nobody and grants nothing.
// - A document refused a kind is refused it again without asking until it
//   goes, as browsers do, so that a page cannot bring a denied dialog back.
//
// Loop thread only.
class PermissionBroker {
public:
    using Kind = webview::WebviewPermissionKind;

    // A page's request waiting for an answer in its document.
    struct Waiter {
        int64_t contextId;
        int64_t askId;
        bool operator==(const Waiter&) const = default;
    };

    enum class Action {
        ask,     // show it to the user, and answer() with the ticket
        wait,    // it shares the open ask's answer
        refuse,  // answer the page with a refusal now
    };
    struct Decision {
        Action action;
        uint64_t ticket = 0;
    };

    // More repeats than this, while one ask is open, are refused: a page can
    // make the host hold only so many.
    static constexpr size_t kMaxWaiters = 1024;

    Decision request(Kind kind, int64_t contextId, int64_t askId);
    // The user's answer to the ask of ticket: the requests to answer, or
    // nothing when the ask ended before (its document went). Anything but
    // an allow is remembered as a refusal for the asking document.
    std::optional<std::vector<Waiter>> answer(uint64_t ticket, bool allowed);
    // The document of contextId went: its open asks end, its refusals go.
    void forget(int64_t contextId);
    // Every document went (the page's contexts were cleared, the engine died).
    void forgetAll();

private:
    struct OpenAsk {
        uint64_t ticket;
        Kind kind;
        int64_t contextId;
        std::vector<Waiter> waiters;
    };

    std::vector<OpenAsk> _open;
    std::set<std::pair<int64_t, Kind>> _refused;
    uint64_t _nextTicket = 1;
};

// The parameters of Browser.setPermission that grant kind to the document of
// asking, whose top document is top (asking itself, or null when unknown);
// nothing when that document cannot hold a grant. A frame inside the page
// gets the engine's embedded form of the grant: its origin inside the top
// document's origin, so that neither holds it on its own.
std::optional<nlohmann::json> permissionGrant(webview::WebviewPermissionKind kind,
                                              const ExecutionContext& asking,
                                              const ExecutionContext* top);

}  // namespace native
