#pragma once

#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

#include "toolkit/async/event_loop.h"
#include "toolkit/core/error_report.h"
#include "toolkit/core/errors.h"
#include "toolkit/platform/headless_window.h"
#include "toolkit/widgets/binding.h"
#include "toolkit/widgets/framework.h"

namespace tk {

// Picks elements of the tree, in depth-first order.
class Finder {
public:
    Finder(std::string description, std::function<bool(const Element&)> matches)
        : _description(std::move(description)), _matches(std::move(matches)) {}

    const std::string& description() const { return _description; }
    bool matches(const Element& element) const { return _matches(element); }

private:
    std::string _description;
    std::function<bool(const Element&)> _matches;
};

namespace find {

// Elements whose widget carries a key equal to key.
Finder byKey(const KeyPtr& key);
// Text widgets showing exactly text.
Finder text(const std::string& text);
// Elements whose widget is exactly of type W.
template <typename W>
Finder byType() {
    return Finder("type " + typeName(typeid(W)), [](const Element& e) {
        const Widget& widget = e.widget();
        return typeid(widget) == typeid(W);
    });
}

}  // namespace find

// Runs a widget tree in a headless window on a fake-clock event loop, and
// drives it like a user: pointer, keyboard and text input, with frames drawn
// by pump(). Errors reported while it lives are collected, not printed.
class WidgetTester {
public:
    static constexpr int kMousePointer = 1;

    explicit WidgetTester(Size windowSize = {800, 600}, double devicePixelRatio = 1.0);
    ~WidgetTester();
    WidgetTester(const WidgetTester&) = delete;
    WidgetTester& operator=(const WidgetTester&) = delete;

    // Shows widget as the window's content and draws the frame.
    void pumpWidget(WidgetPtr widget);
    // Moves the fake clock on by duration, running the timers due on the way
    // (animation frames among them), then everything that became ready and
    // the frame that work waits for, without waiting for its refresh.
    void pump(Duration duration = Duration::zero());

    // Mouse input with the primary button; each call pumps afterwards.
    void tap(Offset position);
    void tap(const Finder& finder);
    // clicks presses and releases at position, all delivered before the
    // next frame, as a window delivers a fast double click: the later ones
    // meet the tree that the earlier ones changed, not yet drawn.
    void tapInOneBatch(Offset position, int clicks = 2);
    // Down at from, moves to from + by in steps (16 ms apart), up.
    void drag(Offset from, Offset by, int steps = 5);
    void drag(const Finder& finder, Offset by, int steps = 5);
    void down(Offset position);
    void moveTo(Offset position);
    void up();
    void cancel();
    void hover(Offset position);
    void scroll(Offset position, Offset delta);
    // Raw events, pumped afterwards.
    void sendPointer(PointerEvent event);
    void sendKey(KeyEvent::Key key, KeyEvent::Kind kind = KeyEvent::Kind::down);
    void enterText(const std::string& utf8);

    std::vector<Element*> findAll(const Finder& finder) const;
    // Throws StateError unless exactly one element matches.
    Element& findOne(const Finder& finder) const;
    bool exists(const Finder& finder) const { return !findAll(finder).empty(); }
    template <typename S>
    S& stateOf(const Finder& finder) const;
    RenderBox& renderBoxOf(const Finder& finder) const;
    Size sizeOf(const Finder& finder) const;
    // Window coordinates of the box's corner and centre.
    Offset topLeftOf(const Finder& finder) const;
    Offset centerOf(const Finder& finder) const;
    Rect rectOf(const Finder& finder) const;

    const std::vector<ErrorReport>& errors() const { return _errors; }
    std::vector<ErrorReport> takeErrors();

    // The physical pixel at (x, y), ARGB32 premultiplied.
    uint32_t pixel(int x, int y) const { return _window.pixel(x, y); }
    void writePng(const std::string& path) const { _window.writePng(path); }

    EventLoop& loop() { return _loop; }
    HeadlessWindow& window() { return _window; }
    WidgetsBinding& binding() { return _binding; }

private:
    PointerEvent _mouseEvent(PointerEventKind kind, Offset position, int buttons) const;

    EventLoop _loop{EventLoop::ClockKind::fake};
    HeadlessWindow _window;
    WidgetsBinding _binding;
    std::vector<ErrorReport> _errors;
    ErrorHandler _previousHandler;
    Offset _mousePosition;
    bool _mouseDown = false;
};

template <typename S>
S& WidgetTester::stateOf(const Finder& finder) const {
    auto* element = dynamic_cast<StatefulElement*>(&findOne(finder));
    S* state = element != nullptr ? dynamic_cast<S*>(&element->state()) : nullptr;
    if (state == nullptr) {
        throw StateError("No state of the requested type for " + finder.description());
    }
    return *state;
}

}  // namespace tk
