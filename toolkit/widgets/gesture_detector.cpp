/*
 * Turns the presses that reach a Listener into tap and drag callbacks on a widget. The state owns
 * one recognizer for each kind of gesture the current widget handles and adds or drops them when
 * the widget changes. A press goes to all recognizers that exist at that moment, and what they
 * recognize is looked up in the widget shown at the time of the call. So handlers can change in
 * the middle of a gesture without interrupting it.
 */
#include "toolkit/widgets/gesture_detector.h"

#include "toolkit/widgets/binding.h"
#include "toolkit/widgets/pointer_widgets.h"

namespace tk {
namespace {

class GestureDetectorState : public State<GestureDetector> {
public:
    void initState() override {
        // Made once and handed to each Listener that build creates. The lambda reads the
        // recognizer slots at the time of the press, so it need not be replaced when they change.
        _pointerHandlers = std::make_shared<const PointerHandlers>(PointerHandlers{
            .onPointerDown = [this](const PointerEvent& down) { _addPointer(down); }});
        _syncRecognizers();
    }
    void didUpdateWidget(const GestureDetector&) override { _syncRecognizers(); }
    // Empties the slots, so that a press arriving after this finds no recognizer to go to.
    void dispose() override {
        _tap.reset();
        _drags[0].reset();
        _drags[1].reset();
        _drags[2].reset();
    }

    WidgetPtr build(BuildContext&) override {
        // Without a child there is nothing to defer to, so the detector is then hit by its own
        // bounds.
        const HitTestBehavior behavior = widget().behavior.value_or(
            widget().child ? HitTestBehavior::deferToChild : HitTestBehavior::translucent);
        return std::make_shared<Listener>(_pointerHandlers, widget().child, behavior);
    }

private:
    // The recognizers read the handlers of the current widget when they call
    // back, so a rebuilt detector keeps its recognizers (and the gesture in
    // progress) and only swaps its handlers.
    void _syncRecognizers() {
        GestureContext& gestures = context().binding().gestures();
        // An existing recognizer is left alone. Going from onTap to onTapUp keeps it, while losing
        // the last of the four tap handlers drops it.
        if (widget().anyTap() && !_tap) {
            _tap = std::make_unique<TapGestureRecognizer>(gestures);
            _tap->onTapDown = [this](const TapDownDetails& d) {
                _call(&GestureDetector::onTapDown, d);
            };
            _tap->onTapUp = [this](const TapUpDetails& d) { _call(&GestureDetector::onTapUp, d); };
            _tap->onTap = [this] { _call(&GestureDetector::onTap); };
            _tap->onTapCancel = [this] { _call(&GestureDetector::onTapCancel); };
        } else if (!widget().anyTap()) {
            _tap.reset();
        }
        // Each axis has a fixed slot in _drags, which keeps a recognizer matched to its group from
        // one widget to the next.
        _syncDrag(0, DragAxis::horizontal, &GestureHandlers::horizontalDrag, gestures);
        _syncDrag(1, DragAxis::vertical, &GestureHandlers::verticalDrag, gestures);
        _syncDrag(2, DragAxis::free, &GestureHandlers::pan, gestures);
    }

    // Creates, keeps or drops one drag recognizer. A widget with only onTap has no drag record at
    // all, so all three calls end up resetting their slot.
    void _syncDrag(int index, DragAxis axis, DragHandlers GestureHandlers::*group,
                   GestureContext& gestures) {
        std::unique_ptr<DragGestureRecognizer>& drag = _drags[index];
        const GestureHandlers* drags = widget().dragHandlers.get();
        if (drags == nullptr || !(drags->*group).any()) {
            drag.reset();
            return;
        }
        if (drag) {
            return;
        }
        drag = std::make_unique<DragGestureRecognizer>(gestures, axis);
        // Captures which group to read and not the handler itself, so a rebuilt widget's new
        // handler is the one called.
        drag->onDown = [this, group](const DragDownDetails& d) {
            _callDrag(group, &DragHandlers::onDown, d);
        };
        drag->onStart = [this, group](const DragStartDetails& d) {
            _callDrag(group, &DragHandlers::onStart, d);
        };
        drag->onUpdate = [this, group](const DragUpdateDetails& d) {
            _callDrag(group, &DragHandlers::onUpdate, d);
        };
        drag->onEnd = [this, group](const DragEndDetails& d) {
            _callDrag(group, &DragHandlers::onEnd, d);
        };
        drag->onCancel = [this, group] { _callDrag(group, &DragHandlers::onCancel); };
    }

    template <typename Field, typename... Args>
    void _call(Field GestureDetector::*field, const Args&... args) {
        // A recognizer exists as soon as one handler of its kind is set, so the one asked for here
        // may well be empty.
        if (const auto& handler = widget().*field) {
            handler(args...);
        }
    }

    template <typename Field, typename... Args>
    void _callDrag(DragHandlers GestureHandlers::*group, Field DragHandlers::*field,
                   const Args&... args) {
        const GestureHandlers* drags = widget().dragHandlers.get();
        // Checked at each call, because the widget may have changed since the recognizer was made
        // and the current one may have no drag record.
        if (drags == nullptr) {
            return;
        }
        if (const auto& handler = drags->*group.*field) {
            handler(args...);
        }
    }

    // The tap recognizer gets the press first, then the drags in slot order: horizontal, vertical,
    // free.
    void _addPointer(const PointerEvent& down) {
        if (_tap) {
            _tap->addPointer(down);
        }
        for (auto& drag : _drags) {
            if (drag) {
                drag->addPointer(down);
            }
        }
    }

    PointerHandlersPtr _pointerHandlers;
    std::unique_ptr<TapGestureRecognizer> _tap;
    std::unique_ptr<DragGestureRecognizer> _drags[3];
};

}  // namespace

// The taps are taken out first; the drag record's tap slots are never read.
GestureDetector::GestureDetector(GestureHandlers handlers, WidgetPtr child,
                                 std::optional<HitTestBehavior> behavior, KeyPtr key)
    : StatefulWidget(std::move(key)),
      onTapDown(std::move(handlers.onTapDown)),
      onTapUp(std::move(handlers.onTapUp)),
      onTap(std::move(handlers.onTap)),
      onTapCancel(std::move(handlers.onTapCancel)),
      dragHandlers(handlers.anyDrag() ? std::make_shared<const GestureHandlers>(std::move(handlers))
                                      : nullptr),
      child(std::move(child)),
      behavior(behavior) {}

std::unique_ptr<StateBase> GestureDetector::createState() const {
    return std::make_unique<GestureDetectorState>();
}

}  // namespace tk
