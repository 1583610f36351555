/*
 * Keeps a stack of routes in step with the entries of one overlay. A push creates the route's
 * entries and inserts them, or leaves them for build() to collect while there is no overlay yet; a
 * pop takes them out and completes the future that the push returned. A route counts as active
 * while it points to its navigator.
 */
#include "toolkit/controls/navigator.h"

#include "toolkit/core/errors.h"
#include "toolkit/widgets/basic.h"
#include "toolkit/widgets/gesture_detector.h"

namespace tk {
namespace {

// Covers everything beneath it and takes every pointer event, so that
// nothing below a modal route reacts while it is shown.
WidgetPtr modalBarrier(Color color, std::function<void()> onDismiss) {
    return std::make_shared<GestureDetector>(
        GestureHandlers{.onTap = std::move(onDismiss)},
        std::make_shared<DecoratedBox>(BoxDecoration{.color = color}), HitTestBehavior::opaque);
}

}  // namespace

// Types are compared exactly, without conversion: an int cannot answer a route that expects a
// double. Passing this check is what lets deliver() cast the value without throwing.
void RouteResult::check(const std::any& value) const {
    if (value.has_value() && *_type != typeid(std::any) && *_type != value.type()) {
        throw ArgumentError("A result of type " + typeName(value.type()) +
                            " cannot answer a route that expects " + typeName(*_type) + ".");
    }
}

bool Route::isCurrent() const {
    return _navigator != nullptr && _navigator->routes().back().get() == this;
}

PageRoute::PageRoute(WidgetBuilder builder) : _builder(std::move(builder)) {}

std::vector<OverlayEntryPtr> PageRoute::createOverlayEntries() {
    return {std::make_shared<OverlayEntry>([builder = _builder](BuildContext& context) {
        return std::make_shared<WindowBackground>(builder(context));
    })};
}

ModalRoute::ModalRoute(WidgetBuilder builder, bool barrierDismissible, Color barrierColor)
    : barrierDismissible(barrierDismissible),
      barrierColor(barrierColor),
      _builder(std::move(builder)) {}

std::vector<OverlayEntryPtr> ModalRoute::createOverlayEntries() {
    // A strong pointer in the closure would form a cycle, route to entry to closure to route, and
    // keep all three alive.
    auto barrier = std::make_shared<OverlayEntry>(
        [route = std::weak_ptr(shared_from_this()), color = barrierColor,
         dismissible = barrierDismissible](BuildContext&) {
            return modalBarrier(color, [route, dismissible] {
                // A route pushed above this one without a barrier of its own
                // leaves this barrier reachable; only the top route may go. A
                // click queued before the barrier left the tree finds the
                // route gone.
                const RoutePtr alive = route.lock();
                if (dismissible && alive && alive->isCurrent()) {
                    alive->navigator()->pop();
                }
            });
        });
    // Bottom to top: the content comes second, or the barrier would cover it.
    return {std::move(barrier), std::make_shared<OverlayEntry>(_builder)};
}

Navigator::Navigator(WidgetPtr home, KeyPtr key)
    : StatefulWidget(std::move(key)), home(std::move(home)) {}

std::unique_ptr<StateBase> Navigator::createState() const {
    return std::make_unique<NavigatorState>();
}

NavigatorState& Navigator::of(const BuildContext& context) {
    auto* navigator = context.findAncestorStateOfType<NavigatorState>();
    if (navigator == nullptr) {
        throw StateError("No Navigator found above " + widgetTypeName(context.widget()) + ".");
    }
    return *navigator;
}

void NavigatorState::initState() {
    if (!widget().home) {
        return;
    }
    // The builder reads the home at each build, so a changed home needs no new route;
    // didUpdateWidget only marks the entries for rebuilding.
    _home = std::make_shared<PageRoute>([this](BuildContext&) { return widget().home; });
    push(_home);
}

void NavigatorState::didUpdateWidget(const Navigator& oldWidget) {
    if (oldWidget.home != widget().home && _home && _home->isActive()) {
        for (const OverlayEntryPtr& entry : _home->overlayEntries()) {
            entry->markNeedsBuild();
        }
    }
}

void NavigatorState::dispose() {
    // Whoever waits for a route still on the stack learns that it is gone.
    std::vector<RoutePtr> routes = std::move(_routes);
    for (const RoutePtr& route : routes) {
        // Detached before its future completes, so code that then runs finds this route inactive.
        route->_navigator = nullptr;
        route->_result->deliver({});
    }
}

// Null until the overlay has been built for the first time.
OverlayState* NavigatorState::_overlay() const {
    return _overlayKey->currentStateAs<OverlayState>();
}

void NavigatorState::_push(RoutePtr route, RouteResult result) {
    if (!route) {
        throw ArgumentError("A route must not be null.");
    }
    if (route->isActive()) {
        throw StateError("The route is already on a navigator.");
    }
    // Stays null when the stack is empty or its top route has no entries.
    const OverlayEntry* above = nullptr;
    if (!_routes.empty() && !_routes.back()->_overlayEntries.empty()) {
        above = _routes.back()->_overlayEntries.back().get();
    }
    std::vector<OverlayEntryPtr> entries = route->createOverlayEntries();
    // Before the first build the entries go into the overlay with the others.
    if (OverlayState* overlay = _overlay()) {
        overlay->insertAll(entries, above);
    }
    // Comes after insertAll, because the move empties the local vector.
    route->_overlayEntries = std::move(entries);
    route->_navigator = this;
    route->_result = std::move(result);
    _routes.push_back(std::move(route));
}

// Takes off even the last route, for which canPop() answers false.
void NavigatorState::pop(std::any result) {
    if (_routes.empty()) {
        throw StateError("There is no route to pop.");
    }
    // This copy keeps the route alive once the stack lets go of it.
    const RoutePtr route = _routes.back();
    route->_result->check(result);
    _routes.pop_back();
    for (const OverlayEntryPtr& entry : route->_overlayEntries) {
        // An entry that is in no overlay, as before the first build, has nothing to be removed
        // from.
        if (entry->overlay() != nullptr) {
            entry->remove();
        }
    }
    route->_navigator = nullptr;
    // Comes last, so that whoever waits for the result finds the stack already updated.
    route->_result->deliver(std::move(result));
}

// Joins the entries in stack order, which puts later routes in front. The key is how _overlay()
// finds the overlay's state, after which _push() inserts directly.
WidgetPtr NavigatorState::build(BuildContext&) {
    std::vector<OverlayEntryPtr> entries;
    for (const RoutePtr& route : _routes) {
        entries.insert(entries.end(), route->_overlayEntries.begin(), route->_overlayEntries.end());
    }
    return std::make_shared<Overlay>(std::move(entries), _overlayKey);
}

}  // namespace tk
