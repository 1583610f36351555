#include "toolkit/controls/navigator.h"

#include <algorithm>

#include "toolkit/core/errors.h"
#include "toolkit/widgets/basic.h"
#include "toolkit/widgets/binding.h"
#include "toolkit/widgets/focus.h"
#include "toolkit/widgets/gesture_detector.h"
#include "toolkit/widgets/offstage.h"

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

ModalRoute::ModalRoute(WidgetBuilder builder, bool barrierDismissible, Color barrierColor,
                       Duration inputDelay)
    : barrierDismissible(barrierDismissible),
      barrierColor(barrierColor),
      inputDelay(inputDelay),
      _builder(std::move(builder)) {}

bool ModalRoute::acceptsInput() const {
    if (inputDelay <= Duration::zero()) {
        return true;
    }
    return _inputFrom.has_value() && isActive() &&
           navigator()->context().binding().loop().now() >= *_inputFrom;
}

void ModalRoute::didPush() {
    const std::weak_ptr<Route> self = weak_from_this();
    _focusScope->onKey = [self](const KeyEvent& event) {
        const auto route = std::static_pointer_cast<ModalRoute>(self.lock());
        return route && route->_onKey(event);
    };
    _focusScope->blocksInput = [self] {
        const auto route = std::static_pointer_cast<ModalRoute>(self.lock());
        return !route || !route->acceptsInput();
    };
    // Now, not when the content is first built: keys that come before the
    // next frame are the dialog's already.
    BuildContext& context = navigator()->context();
    attachFocus(*_focusScope, context);
    context.binding().focus().pushModal(*_focusScope);
}

void ModalRoute::didPop() {
    ++*_generation;
    _focusScope->onKey = nullptr;
    _focusScope->blocksInput = nullptr;
    if (FocusScopeNode* parent = _focusScope->scope()) {
        if (FocusManager* manager = parent->manager()) {
            manager->popModal(*_focusScope);
        }
        parent->detach(*_focusScope);
    }
}

void ModalRoute::didBecomeCurrent() {
    _inputFrom.reset();
    if (inputDelay <= Duration::zero()) {
        return;
    }
    // The delay runs from the frame that shows the route on top, which is
    // when the user can first see it.
    WidgetsBinding& binding = navigator()->context().binding();
    binding.addPostFrameCallback([self = weak_from_this(), generation = ++*_generation,
                                  &binding] {
        const auto route = std::static_pointer_cast<ModalRoute>(self.lock());
        if (route && *route->_generation == generation && route->isCurrent()) {
            route->_inputFrom = binding.loop().now() + route->inputDelay;
        }
    });
}

bool ModalRoute::_onKey(const KeyEvent& event) {
    if (event.key != KeyEvent::Key::escape) {
        return false;
    }
    if (event.kind == KeyEvent::Kind::down && barrierDismissible && isCurrent()) {
        navigator()->pop();
    }
    return true;
}

std::vector<OverlayEntryPtr> ModalRoute::createOverlayEntries() {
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
    auto content = std::make_shared<OverlayEntry>(
        [route = std::weak_ptr(shared_from_this()), scope = _focusScope,
         builder = _builder](BuildContext& context) {
            return std::make_shared<FocusScope>(
                scope, std::make_shared<AbsorbPointer>(
                           [route] {
                               const auto alive = std::static_pointer_cast<ModalRoute>(route.lock());
                               return !alive || !alive->acceptsInput();
                           },
                           builder(context)));
        });
    return {std::move(barrier), std::move(content)};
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
        route->didPop();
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
    const OverlayEntry* above = nullptr;
    if (!_routes.empty() && !_routes.back()->_overlayEntries.empty()) {
        above = _routes.back()->_overlayEntries.back().get();
    }
    std::vector<OverlayEntryPtr> entries = route->createOverlayEntries();
    // Before the first build the entries go into the overlay with the others.
    if (OverlayState* overlay = _overlay()) {
        overlay->insertAll(entries, above);
    }
    route->_overlayEntries = std::move(entries);
    route->_navigator = this;
    route->_result = std::move(result);
    _routes.push_back(route);
    route->didPush();
    route->didBecomeCurrent();
}

void NavigatorState::pop(std::any result) {
    if (_routes.empty()) {
        throw StateError("There is no route to pop.");
    }
    removeRoute(*_routes.back(), std::move(result));
}

void NavigatorState::removeRoute(const Route& route, std::any result) {
    const auto found = std::ranges::find_if(
        _routes, [&route](const RoutePtr& candidate) { return candidate.get() == &route; });
    if (found == _routes.end()) {
        return;
    }
    const RoutePtr removed = *found;
    removed->_result->check(result);
    const bool wasCurrent = removed == _routes.back();
    _routes.erase(found);
    for (const OverlayEntryPtr& entry : removed->_overlayEntries) {
        if (entry->overlay() != nullptr) {
            entry->remove();
        }
    }
    removed->didPop();
    removed->_navigator = nullptr;
    if (wasCurrent && !_routes.empty()) {
        _routes.back()->didBecomeCurrent();
    }
    removed->_result->deliver(std::move(result));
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
