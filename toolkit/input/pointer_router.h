#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "toolkit/input/pointer_event.h"

namespace tk {

using PointerRoute = std::function<void(const PointerEvent&)>;
using PointerRouteId = uint64_t;

// Sends the events of a pointer to the recognizers that track it. A route
// added during routing sees the next event; one removed during routing is
// not called any more. An exception thrown by a route is reported and the
// other routes still run.
class PointerRouter {
public:
    PointerRouteId addRoute(int pointer, PointerRoute route);
    void removeRoute(int pointer, PointerRouteId id);
    void route(const PointerEvent& event);

    bool hasRoutes(int pointer) const { return _routes.count(pointer) != 0; }

private:
    std::map<int, std::map<PointerRouteId, PointerRoute>> _routes;
    PointerRouteId _nextId = 1;
};

}  // namespace tk
