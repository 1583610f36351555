#pragma once

#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <typeinfo>
#include <vector>

#include "toolkit/async/future.h"
#include "toolkit/controls/overlay.h"
#include "toolkit/core/color.h"
#include "toolkit/focus/focus_node.h"

namespace tk {

class NavigatorState;

// Where the result of a route goes: checks a result's type before the route
// leaves the stack, then completes the future its push returned.
class RouteResult {
public:
    template <typename T>
    static RouteResult into(Completer<std::optional<T>> completer) {
        return RouteResult(typeid(T), [completer](std::any value) mutable {
            if (!value.has_value()) {
                completer.complete(std::nullopt);
            } else if constexpr (std::is_same_v<T, std::any>) {
                completer.complete(std::move(value));
            } else {
                completer.complete(std::any_cast<T>(std::move(value)));
            }
        });
    }

    // ArgumentError unless value is empty (no result) or of the route's type.
    void check(const std::any& value) const;
    void deliver(std::any value) const { _deliver(std::move(value)); }

private:
    RouteResult(const std::type_info& type, std::function<void(std::any)> deliver)
        : _type(&type), _deliver(std::move(deliver)) {}

    const std::type_info* _type;
    std::function<void(std::any)> _deliver;
};

// A screen of a Navigator: the overlay entries it adds while it is on the
// stack, and the result it answers when it is popped. Its entries may outlive
// it in the tree for a while, so what they build must not hold it.
class Route : public std::enable_shared_from_this<Route> {
public:
    virtual ~Route() = default;

    NavigatorState* navigator() const { return _navigator; }
    bool isActive() const { return _navigator != nullptr; }
    // On top of its navigator's stack.
    bool isCurrent() const;
    const std::vector<OverlayEntryPtr>& overlayEntries() const { return _overlayEntries; }

protected:
    // Bottom to top; called once, when the route is pushed.
    virtual std::vector<OverlayEntryPtr> createOverlayEntries() = 0;
    // The route is on the stack, right after its push.
    virtual void didPush() {}
    // The route left the stack (popped, or its navigator went away).
    virtual void didPop() {}
    // The route came on top: pushed, or the route above it popped.
    virtual void didBecomeCurrent() {}

private:
    friend class NavigatorState;

    NavigatorState* _navigator = nullptr;
    std::vector<OverlayEntryPtr> _overlayEntries;
    std::optional<RouteResult> _result;
};

using RoutePtr = std::shared_ptr<Route>;

// A page that fills the navigator.
class PageRoute : public Route {
public:
    explicit PageRoute(WidgetBuilder builder);

protected:
    std::vector<OverlayEntryPtr> createOverlayEntries() override;

private:
    WidgetBuilder _builder;
};

// A route over the ones below it: a barrier covering everything beneath
// takes every pointer event, and the route's content lies above it. A tap on
// the barrier of a dismissible route, or Escape, pops it without a result.
//
// It holds the keyboard while it is on the stack: keys and text go to its
// content only (Tab and Shift+Tab move between its controls, none of which
// has the focus at first), and the focus goes back to what had it when the
// route leaves.
//
// With an input delay the content answers no press and no key until it has
// been on screen, on top, for that long since it was last drawn there: a
// click or key meant for what was there before must not answer it.
class ModalRoute : public Route {
public:
    static constexpr Color kBarrierColor{0x8A000000};

    explicit ModalRoute(WidgetBuilder builder, bool barrierDismissible = true,
                        Color barrierColor = kBarrierColor,
                        Duration inputDelay = Duration::zero());

    const bool barrierDismissible;
    const Color barrierColor;
    const Duration inputDelay;

    // Whether the content takes input now (see the input delay).
    bool acceptsInput() const;

protected:
    std::vector<OverlayEntryPtr> createOverlayEntries() override;
    void didPush() override;
    void didPop() override;
    void didBecomeCurrent() override;

private:
    bool _onKey(const KeyEvent& event);

    WidgetBuilder _builder;
    // Shared with the widgets that show it, which may outlive the route.
    const std::shared_ptr<FocusScopeNode> _focusScope = std::make_shared<FocusScopeNode>();
    // When the content starts taking input; none until it has been drawn
    // on top.
    std::optional<TimePoint> _inputFrom;
    // Tells a frame callback that came too late that the route changed.
    std::shared_ptr<int> _generation = std::make_shared<int>(0);
};

// A stack of routes shown in an overlay, the top one in front. The first
// route shows home (the home of the latest widget, as the navigator is
// rebuilt). Give it a GlobalKey to reach its state from anywhere:
// key->currentStateAs<NavigatorState>().
class Navigator : public StatefulWidget {
public:
    explicit Navigator(WidgetPtr home, KeyPtr key = nullptr);
    std::unique_ptr<StateBase> createState() const override;

    // The nearest navigator above context; StateError when there is none.
    static NavigatorState& of(const BuildContext& context);

    const WidgetPtr home;
};

class NavigatorState : public State<Navigator> {
public:
    // Puts route on top; the future completes with the result it is popped
    // with (nullopt: popped without one, or the navigator went away first).
    // T = std::any takes results of any type. StateError when the route is
    // already on a navigator.
    template <typename T = std::any>
    Future<std::optional<T>> push(RoutePtr route) {
        Completer<std::optional<T>> completer;
        _push(std::move(route), RouteResult::into<T>(completer));
        return completer.future();
    }

    // Takes the top route off and answers its future with result (empty: no
    // result). StateError when the stack is empty, ArgumentError when the
    // result is not of the route's type; the route stays then.
    void pop(std::any result = {});
    // Takes route off wherever it lies in the stack and answers its future
    // with result, as pop does for the top one; the routes above it stay.
    // Nothing happens when route is not on this navigator.
    void removeRoute(const Route& route, std::any result = {});
    bool canPop() const { return _routes.size() > 1; }
    // Bottom to top.
    const std::vector<RoutePtr>& routes() const { return _routes; }

    void initState() override;
    void didUpdateWidget(const Navigator& oldWidget) override;
    void dispose() override;
    WidgetPtr build(BuildContext& context) override;

private:
    void _push(RoutePtr route, RouteResult result);
    OverlayState* _overlay() const;

    std::vector<RoutePtr> _routes;
    RoutePtr _home;
    const GlobalKeyPtr _overlayKey = makeGlobalKey();
};

}  // namespace tk
