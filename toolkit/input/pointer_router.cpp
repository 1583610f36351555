/*
 * Keeps a map of numbered callbacks per pointer and hands each event to those of its pointer. One
 * counter numbers the routes of all pointers and only grows, so the routes of a pointer run in the
 * order they were added.
 */
#include "toolkit/input/pointer_router.h"

#include "toolkit/core/error_report.h"

namespace tk {

PointerRouteId PointerRouter::addRoute(int pointer, PointerRoute route) {
    const PointerRouteId id = _nextId++;
    _routes[pointer].emplace(id, std::move(route));
    return id;
}

void PointerRouter::removeRoute(int pointer, PointerRouteId id) {
    const auto it = _routes.find(pointer);
    if (it == _routes.end()) {
        return;
    }
    it->second.erase(id);
    // Dropping the empty map keeps hasRoutes exact and lets route stop early.
    if (it->second.empty()) {
        _routes.erase(it);
    }
}

void PointerRouter::route(const PointerEvent& event) {
    const auto it = _routes.find(event.pointer);
    if (it == _routes.end()) {
        return;
    }
    // Ids only: routes may come and go while we walk.
    std::vector<PointerRouteId> ids;
    for (const auto& [id, route] : it->second) {
        ids.push_back(id);
    }
    for (const PointerRouteId id : ids) {
        // Looked up anew for each id: an earlier callback may have removed this route, or the last
        // one and with it the whole inner map.
        const auto routes = _routes.find(event.pointer);
        if (routes == _routes.end()) {
            return;
        }
        const auto found = routes->second.find(id);
        if (found == routes->second.end()) {
            continue;
        }
        // A copy: the route may remove itself while it runs.
        const PointerRoute route = found->second;
        guarded("while routing a pointer event", [&] { route(event); });
    }
}

}  // namespace tk
