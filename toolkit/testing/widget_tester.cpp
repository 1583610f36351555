/*
 * Feeds made-up input into a headless window and draws the resulting frames at once, so that a
 * test sees the settled tree after each call. The mouse helpers build an event and pass it to
 * sendPointer, which injects it and pumps; pump runs the loop and draws until no frame work is
 * left. Finders are matched against the live element tree, and the geometry helpers build on
 * findOne, so they throw unless exactly one element matches.
 */
#include "toolkit/testing/widget_tester.h"

#include <chrono>

#include "toolkit/core/errors.h"
#include "toolkit/widgets/text.h"

namespace tk {
namespace {

constexpr Duration kMoveInterval = std::chrono::milliseconds(16);

// Parents come before their children, and the search goes on below a match, so nested matches are
// all found.
void collect(Element& element, const Finder& finder, std::vector<Element*>& found) {
    if (finder.matches(element)) {
        found.push_back(&element);
    }
    element.visitChildren([&](Element& child) { collect(child, finder, found); });
}

}  // namespace

namespace find {

Finder byKey(const KeyPtr& key) {
    return Finder("key " + (key ? key->toString() : std::string("null")), [key](const Element& e) {
        // Widgets without a key are ruled out before keysEqual is asked.
        return e.widget().key && keysEqual(e.widget().key, key);
    });
}

Finder text(const std::string& text) {
    return Finder("text \"" + text + "\"", [text](const Element& e) {
        // The cast also accepts classes derived from Text, unlike byType, which compares the exact
        // type.
        const auto* widget = dynamic_cast<const Text*>(&e.widget());
        return widget != nullptr && widget->text == text;
    });
}

}  // namespace find

WidgetTester::WidgetTester(Size windowSize, double devicePixelRatio)
    : _window(windowSize, devicePixelRatio), _binding(_window, _loop) {
    // The handler is global and captures this, so the destructor must put the earlier one back.
    // Testers whose lives overlap have to end in reverse order, or a handler of a dead tester
    // would be restored.
    _previousHandler =
        setErrorHandler([this](const ErrorReport& report) { _errors.push_back(report); });
}

WidgetTester::~WidgetTester() {
    setErrorHandler(std::move(_previousHandler));
}

void WidgetTester::pumpWidget(WidgetPtr widget) {
    _binding.runApp(std::move(widget));
    pump();
}

void WidgetTester::pump(Duration duration) {
    if (duration > Duration::zero()) {
        _loop.advance(duration);
    }
    _loop.runUntilIdle();
    // A frame waits for the display's next refresh; a test draws the frames
    // that work is waiting for at once. Animations alone wait for the clock.
    while (_binding.hasScheduledFrame() && _binding.hasFrameWork()) {
        _binding.drawFrame();
        _loop.runUntilIdle();
    }
}

PointerEvent WidgetTester::_mouseEvent(PointerEventKind kind, Offset position, int buttons) const {
    // The local position starts out equal to the window position. The time comes from the fake
    // clock, so two events differ in time only if the clock was advanced between them.
    return {.kind = kind,
            .pointer = kMousePointer,
            .device = PointerDeviceKind::mouse,
            .buttons = buttons,
            .position = position,
            .localPosition = position,
            .pressure = buttons != 0 ? 1.0 : 0.0,
            .timeStamp = _loop.now().time_since_epoch()};
}

void WidgetTester::sendPointer(PointerEvent event) {
    _window.injectPointer(event);
    pump();
}

void WidgetTester::down(Offset position) {
    _mousePosition = position;
    _mouseDown = true;
    sendPointer(_mouseEvent(PointerEventKind::down, position, kPrimaryButton));
}

void WidgetTester::moveTo(Offset position) {
    _mousePosition = position;
    // The same call is a drag step after down() and a plain hover otherwise.
    sendPointer(_mouseEvent(_mouseDown ? PointerEventKind::move : PointerEventKind::hover, position,
                            _mouseDown ? kPrimaryButton : 0));
}

void WidgetTester::up() {
    _mouseDown = false;
    // Released where the mouse was last, with the primary button still named in the event;
    // cancel() sends no buttons and so a pressure of 0.
    sendPointer(_mouseEvent(PointerEventKind::up, _mousePosition, kPrimaryButton));
}

void WidgetTester::cancel() {
    _mouseDown = false;
    sendPointer(_mouseEvent(PointerEventKind::cancel, _mousePosition, 0));
}

void WidgetTester::hover(Offset position) {
    // Cleared first so that moveTo sends a hover even after down(); no release is sent.
    _mouseDown = false;
    moveTo(position);
}

void WidgetTester::tap(Offset position) {
    down(position);
    up();
}

void WidgetTester::tap(const Finder& finder) {
    tap(centerOf(finder));
}

void WidgetTester::tapInOneBatch(Offset position, int clicks) {
    _mousePosition = position;
    for (int click = 0; click < clicks; ++click) {
        for (const PointerEventKind kind : {PointerEventKind::down, PointerEventKind::up}) {
            // Posted rather than sent, because sendPointer would pump and draw between the events.
            // Two clicks queue down, up, down, up, and pump runs all four before its first frame.
            // The events are built here, so they share one time stamp.
            _loop.postTask([this, event = _mouseEvent(kind, position, kPrimaryButton)] {
                _window.injectPointer(event);
            });
        }
    }
    pump();
}

void WidgetTester::drag(Offset from, Offset by, int steps) {
    down(from);
    for (int i = 1; i <= steps; ++i) {
        pump(kMoveInterval);
        // Each point is computed from the start, so rounding does not add up and the last step
        // lands on from + by. A drag by 50 in 5 steps visits 10, 20, 30, 40 and 50, taking 80 ms.
        // With no steps, it is released where it was pressed.
        moveTo(from + by * (double(i) / steps));
    }
    up();
}

void WidgetTester::drag(const Finder& finder, Offset by, int steps) {
    drag(centerOf(finder), by, steps);
}

void WidgetTester::scroll(Offset position, Offset delta) {
    PointerEvent event = _mouseEvent(PointerEventKind::scroll, position, 0);
    event.scrollDelta = delta;
    sendPointer(event);
}

void WidgetTester::sendKey(KeyEvent::Key key, KeyEvent::Kind kind) {
    _window.injectKey({.kind = kind, .key = key});
    pump();
}

void WidgetTester::enterText(const std::string& utf8) {
    _window.injectText(utf8);
    pump();
}

std::vector<Element*> WidgetTester::findAll(const Finder& finder) const {
    std::vector<Element*> found;
    // Before a widget is shown there may be no root; the result is then empty.
    if (Element* root = _binding.rootElement()) {
        collect(*root, finder, found);
    }
    return found;
}

Element& WidgetTester::findOne(const Finder& finder) const {
    const std::vector<Element*> found = findAll(finder);
    if (found.size() != 1) {
        throw StateError("Expected one element for " + finder.description() + ", found " +
                         std::to_string(found.size()));
    }
    return *found.front();
}

RenderBox& WidgetTester::renderBoxOf(const Finder& finder) const {
    RenderBox* box = findOne(finder).findRenderObject();
    if (box == nullptr) {
        throw StateError("No render box for " + finder.description());
    }
    return *box;
}

Size WidgetTester::sizeOf(const Finder& finder) const {
    return renderBoxOf(finder).size();
}

Offset WidgetTester::topLeftOf(const Finder& finder) const {
    return renderBoxOf(finder).localToGlobal();
}

Rect WidgetTester::rectOf(const Finder& finder) const {
    const RenderBox& box = renderBoxOf(finder);
    return Rect::fromOffsetSize(box.localToGlobal(), box.size());
}

Offset WidgetTester::centerOf(const Finder& finder) const {
    return rectOf(finder).center();
}

std::vector<ErrorReport> WidgetTester::takeErrors() {
    std::vector<ErrorReport> taken;
    // Swapping leaves the collected list empty, so the next call returns just the errors reported
    // since.
    taken.swap(_errors);
    return taken;
}

}  // namespace tk
