/*
 * Carries a drag from press to drop. DraggableState feeds presses to a recognizer; once that
 * claims the pointer, a DragAvatar takes over, moves the feedback, hit tests for target boxes and
 * tells their DragTargetStates of enter, move, leave and drop. The avatar is held by its pointer
 * route and not by the Draggable, so a drag can outlive the widget that started it. Avatar and
 * target state meet through the render box, whose target becomes null when the state is disposed,
 * so the avatar tests it again before later calls.
 */
#include "toolkit/controls/drag_target.h"

#include <algorithm>

#include "toolkit/controls/overlay.h"
#include "toolkit/core/error_report.h"
#include "toolkit/input/gesture_recognizer.h"
#include "toolkit/rendering/drag_target_box.h"
#include "toolkit/rendering/hit_test.h"
#include "toolkit/widgets/basic.h"
#include "toolkit/widgets/binding.h"
#include "toolkit/widgets/offstage.h"
#include "toolkit/widgets/pointer_widgets.h"

namespace tk {

class DragAvatar;

// The state of a DragTarget is what its render box stands for in drags.
class DragTargetState : public State<DragTargetBase>, public RenderDragTarget::Target {
public:
    // Answers whether the target takes the avatar's data.
    bool didEnter(const DragAvatar& avatar);
    // Also told once right after entering, and to targets that refused the data too.
    void didMove(const DragAvatar& avatar);
    // Told to the entered targets that did not get the drop, whether they accepted or refused.
    void didLeave(const DragAvatar& avatar);
    void didDrop(const DragAvatar& avatar);

    // The box gets a plain pointer to the state and the state a weak one to the box, so neither
    // keeps the other alive; dispose() has to clear the plain one.
    void attach(const RenderDragTargetPtr& box) {
        box->setTarget(this);
        _box = box;
    }
    void dispose() override {
        // An avatar may still hold the box among its entered targets; the null target tells it
        // that the state is gone.
        if (RenderDragTargetPtr box = _box.lock()) {
            box->setTarget(nullptr);
        }
    }
    WidgetPtr build(BuildContext& context) override;

private:
    // The data is copied: the builder may run after the drag has ended.
    struct Hover {
        // Serves only as an identity to compare with and is not dereferenced.
        const DragAvatar* avatar;
        std::any data;
    };

    // Drops the avatar from both lists; false when it was in neither.
    bool _forget(const DragAvatar& avatar);
    static std::vector<std::any> _dataOf(const std::vector<Hover>& hovers);

    std::vector<Hover> _candidates;
    std::vector<Hover> _rejected;
    std::weak_ptr<RenderDragTarget> _box;
};

// One drag in progress: owns the pointer from the start of the drag to its
// end, the feedback's overlay entry and the targets it entered.
class DragAvatar : public std::enable_shared_from_this<DragAvatar> {
public:
    // _data reads the member because the parameter has been moved from by then. This needs
    // _draggable to be declared before _data.
    DragAvatar(WidgetsBinding& binding, std::shared_ptr<const DraggableBase> draggable,
               Offset anchor, Offset position)
        : _binding(binding),
          _draggable(std::move(draggable)),
          _data(_draggable->data),
          _anchor(anchor),
          _position(position) {}

    // Takes the feedback down when the avatar goes away with its entry still in an overlay.
    ~DragAvatar() {
        if (_entry && _entry->overlay() != nullptr) {
            _entry->remove();
        }
    }

    // Shows the feedback, takes the pointer's later events and enters the
    // targets under it.
    void begin(OverlayState& overlay, int pointer) {
        // The reference is weak because the avatar owns the entry: a strong one would close a
        // cycle and keep both alive. It also means that begin() needs an avatar already owned by a
        // shared_ptr, so this cannot move into the constructor.
        _entry = std::make_shared<OverlayEntry>([weak = weak_from_this()](BuildContext&) {
            const std::shared_ptr<DragAvatar> self = weak.lock();
            return self ? self->_buildFeedback() : nullptr;
        });
        overlay.insert(_entry);
        _pointer = pointer;
        // The handler's shared_ptr keeps the avatar alive during the drag. The route id is kept
        // because _finish needs it to remove the route.
        _route = _binding.gestures().router.addRoute(
            pointer,
            [self = shared_from_this()](const PointerEvent& event) { self->_handle(event); });
        // Enters what is already under the pointer, without waiting for the next move.
        _updateTargets();
    }

    // A new widget of the Draggable that started this drag: its callbacks
    // and feedback take over, the data stays the one that was picked up.
    void setDraggable(std::shared_ptr<const DraggableBase> draggable) {
        _draggable = std::move(draggable);
        _entry->markNeedsBuild();
    }

    const std::any& data() const { return _data; }
    // With the pointer at (300, 200) and an anchor of (20, 10), the feedback's corner is at (280,
    // 190).
    Offset feedbackOffset() const { return _position - _anchor; }

private:
    WidgetPtr _buildFeedback() const {
        const Offset topLeft = feedbackOffset();
        // Without IgnorePointer the feedback, which floats under the pointer, could itself be hit
        // in place of the targets beneath it.
        return std::make_shared<Positioned>(PositionedEdges{.left = topLeft.dx, .top = topLeft.dy},
                                            std::make_shared<IgnorePointer>(_draggable->feedback));
    }

    void _handle(const PointerEvent& event) {
        switch (event.kind) {
            case PointerEventKind::move:
                _position = event.position;
                _entry->markNeedsBuild();
                _updateTargets();
                break;
            case PointerEventKind::up:
                // The release updates the position for the reported offset but does not hit test
                // again: the drop goes to the target that accepted at the last update.
                _position = event.position;
                _finish(true);
                break;
            case PointerEventKind::cancel:
                _finish(false);
                break;
            default:
                break;
        }
    }

    // Only a DragTargetState sets itself as a box's target.
    static DragTargetState* targetOf(const RenderDragTarget& box) {
        // A null target stays null through the cast, so callers can test the result.
        return static_cast<DragTargetState*>(box.target());
    }

    std::vector<RenderDragTargetPtr> _targetsUnderPointer() const {
        std::vector<RenderDragTargetPtr> targets;
        const HitTestResult hits = _binding.hitTest(_position);
        for (const HitTestEntry& entry : hits.path()) {
            auto box = std::dynamic_pointer_cast<RenderDragTarget>(entry.target);
            // Skips boxes whose state has been disposed.
            if (box && targetOf(*box) != nullptr) {
                targets.push_back(std::move(box));
            }
        }
        return targets;
    }

    // The targets are entered from the deepest up, until one accepts.
    void _updateTargets() {
        std::vector<RenderDragTargetPtr> targets = _targetsUnderPointer();
        // Only the first _entered.size() targets are compared, since entering stops at the one
        // that accepts. If B accepted out of A, B, C, then _entered is A, B, and a change of C
        // alone restarts nothing.
        const bool same = !_entered.empty() && targets.size() >= _entered.size() &&
                          std::equal(_entered.begin(), _entered.end(), targets.begin());
        if (!same) {
            // A changed path starts over, even for targets found in both: going from A, B to B
            // alone leaves A and B, then asks B again.
            _leaveAll();
            for (RenderDragTargetPtr& box : targets) {
                // Recorded before it is asked, so a target that refuses still gets its moves and
                // its leave.
                _entered.push_back(box);
                if (targetOf(*box)->didEnter(*this)) {
                    _accepting = box;
                    break;
                }
            }
        }
        for (const RenderDragTargetPtr& box : _entered) {
            // The state may have been disposed since its box was entered.
            if (targetOf(*box) != nullptr) {
                targetOf(*box)->didMove(*this);
            }
        }
    }

    void _leaveAll() {
        for (const RenderDragTargetPtr& box : _entered) {
            if (targetOf(*box) != nullptr) {
                targetOf(*box)->didLeave(*this);
            }
        }
        _entered.clear();
        _accepting.reset();
    }

    void _finish(bool released) {
        _binding.gestures().router.removeRoute(_pointer, _route);
        // A drop needs a release, a target that said yes, and that target's state still being
        // there.
        const bool accepted = released && _accepting && targetOf(*_accepting) != nullptr;
        if (accepted) {
            targetOf(*_accepting)->didDrop(*this);
            // The target has had its drop; taking it out keeps _leaveAll from telling it of a
            // leave as well.
            std::erase(_entered, _accepting);
        }
        _leaveAll();
        if (_entry->overlay() != nullptr) {
            _entry->remove();
        }
        // Taken from the latest widget, after the targets have been told and the feedback is down.
        const DraggableCallbacks& callbacks = _draggable->callbacks;
        const Offset offset = feedbackOffset();
        _call("onDragEnd", callbacks.onDragEnd, DraggableDetails{accepted, offset});
        if (accepted) {
            _call("onDragCompleted", callbacks.onDragCompleted);
        } else {
            _call("onDraggableCanceled", callbacks.onDraggableCanceled, offset);
        }
    }

    template <typename Callback, typename... Args>
    void _call(std::string_view name, const Callback& callback, const Args&... args) {
        if (callback) {
            guarded("while handling the drag callback " + std::string(name),
                    [&] { callback(args...); });
        }
    }

    WidgetsBinding& _binding;
    std::shared_ptr<const DraggableBase> _draggable;
    const std::any _data;
    // The point of the feedback, from its top-left corner, that stays under the pointer.
    const Offset _anchor;
    Offset _position;
    OverlayEntryPtr _entry;
    int _pointer = 0;
    PointerRouteId _route = 0;
    // Deepest first. During the drag, a target that accepted is the last one here and also
    // _accepting.
    std::vector<RenderDragTargetPtr> _entered;
    RenderDragTargetPtr _accepting;
};

namespace {

// Claims a primary press once it has moved further than the slop, and hands
// the pointer over to the drag from there. Unlike a drag recognizer it never
// starts without moving, even when it wins the arena alone.
class DraggableRecognizer : public GestureRecognizer {
public:
    using GestureRecognizer::GestureRecognizer;

    // pointer, the pressed point in the child's coordinates, and where the
    // pointer is now in the window.
    std::function<void(int, Offset, Offset)> onStart;

protected:
    void didAddPointer(const PointerEvent& down) override {
        _pointer = down.pointer;
        _downPosition = down.position;
        _grabbed = down.localPosition;
    }

    void handleEvent(const PointerEvent& event) override {
        // Measured from the press and not from the previous move, so a slow drag made of tiny
        // steps starts too.
        if (event.kind == PointerEventKind::move &&
            (event.position - _downPosition).distance() > gestureSlop(event.device)) {
            // Claims the pointer and stops listening before onStart, so the recognizer is finished
            // with it when the avatar adds its own route.
            resolve(GestureDisposition::accepted);
            stopRouting();
            invokeCallback("onStart", onStart, _pointer, _grabbed, event.position);
        } else if (event.kind == PointerEventKind::up || event.kind == PointerEventKind::cancel) {
            // Released or cancelled within the slop: gives the press up to the other recognizers.
            resolve(GestureDisposition::rejected);
            stopRouting();
        }
    }

    void didWin() override {}
    void didLose() override { stopRouting(); }

private:
    int _pointer = 0;
    Offset _downPosition;
    Offset _grabbed;
};

class DraggableState : public State<DraggableBase> {
public:
    void initState() override {
        _recognizer = std::make_unique<DraggableRecognizer>(context().binding().gestures());
        _recognizer->onStart = [this](int pointer, Offset grabbed, Offset position) {
            _startDrag(pointer, grabbed, position);
        };
        // Made once and kept, so each rebuild hands the Listener the same handlers.
        _pointerHandlers = std::make_shared<const PointerHandlers>(PointerHandlers{
            .onPointerDown = [this](const PointerEvent& down) { _recognizer->addPointer(down); }});
    }

    void didUpdateWidget(const DraggableBase&) override {
        // The lock fails when no drag has started or the last avatar is gone.
        if (std::shared_ptr<DragAvatar> avatar = _avatar.lock()) {
            avatar->setDraggable(_widgetPtr());
        }
    }

    // A drag in progress goes on: its avatar holds the pointer.
    void dispose() override { _recognizer.reset(); }

    WidgetPtr build(BuildContext&) override {
        return std::make_shared<Listener>(_pointerHandlers, widget().child);
    }

private:
    // Shared ownership lets the avatar keep using the widget after this state is disposed.
    std::shared_ptr<const DraggableBase> _widgetPtr() const {
        return std::static_pointer_cast<const DraggableBase>(widgetPtr());
    }

    void _startDrag(int pointer, Offset grabbed, Offset position) {
        // Looked up first, so that the StateError for a missing Overlay comes before an avatar
        // exists.
        OverlayState& overlay = Overlay::of(context());
        auto avatar = std::make_shared<DragAvatar>(
            context().binding(), _widgetPtr(), widget().feedbackAnchor.value_or(grabbed), position);
        // Only a weak reference stays here; the local one holds the avatar until begin() has added
        // its route.
        _avatar = avatar;
        avatar->begin(overlay, pointer);
        // Comes after begin(), so targets under the pointer have been asked before onDragStarted
        // runs.
        if (widget().callbacks.onDragStarted) {
            widget().callbacks.onDragStarted();
        }
    }

    std::unique_ptr<DraggableRecognizer> _recognizer;
    PointerHandlersPtr _pointerHandlers;
    std::weak_ptr<DragAvatar> _avatar;
};

// Puts the target's render box into the tree.
class DragTargetBox : public RenderObjectWidget {
public:
    DragTargetBox(DragTargetState& state, HitTestBehavior behavior, WidgetPtr child)
        : RenderObjectWidget(nullptr, std::move(child)), state(state), behavior(behavior) {}

    RenderBoxPtr createRenderObject(BuildContext&) const override {
        auto box = std::make_shared<RenderDragTarget>(behavior);
        state.attach(box);
        return box;
    }
    // The state was attached when the box was created, which leaves only the behavior to pass on.
    void updateRenderObject(BuildContext&, RenderBox& renderObject) const override {
        static_cast<RenderDragTarget&>(renderObject).setBehavior(behavior);
    }

    DragTargetState& state;
    const HitTestBehavior behavior;
};

}  // namespace

bool DragTargetState::didEnter(const DragAvatar& avatar) {
    // Starts as false, so a question that brings no answer counts as a refusal.
    bool accepted = false;
    guardedFor("while asking whether to accept a drag in", widget(),
               [&] { accepted = widget().willAccept(avatar.data()); });
    setState([&] { (accepted ? _candidates : _rejected).push_back({&avatar, avatar.data()}); });
    return accepted;
}

void DragTargetState::didMove(const DragAvatar& avatar) {
    guardedFor("while moving a drag over", widget(),
               [&] { widget().move(avatar.data(), avatar.feedbackOffset()); });
}

void DragTargetState::didLeave(const DragAvatar& avatar) {
    // A target that no longer remembers the avatar is not told of a leave.
    if (_forget(avatar)) {
        guardedFor("while a drag left", widget(), [&] { widget().leave(avatar.data()); });
    }
}

void DragTargetState::didDrop(const DragAvatar& avatar) {
    // Forgotten before accept() runs, so the callback finds the drag already out of the target's
    // lists.
    if (_forget(avatar)) {
        guardedFor("while dropping on", widget(), [&] { widget().accept(avatar.data()); });
    }
}

bool DragTargetState::_forget(const DragAvatar& avatar) {
    // Compared by address, since two drags may carry equal data.
    const auto isAvatar = [&](const Hover& hover) { return hover.avatar == &avatar; };
    // Adding the counts runs both erasures; a short-circuiting || could skip the second.
    const size_t removed =
        std::erase_if(_candidates, isAvatar) + std::erase_if(_rejected, isAvatar);
    setState();
    return removed > 0;
}

std::vector<std::any> DragTargetState::_dataOf(const std::vector<Hover>& hovers) {
    std::vector<std::any> data;
    data.reserve(hovers.size());
    for (const Hover& hover : hovers) {
        data.push_back(hover.data);
    }
    return data;
}

WidgetPtr DragTargetState::build(BuildContext& context) {
    // The lists go out as std::any; buildWith picks the values of the target's own type from them.
    return std::make_shared<DragTargetBox>(
        *this, widget().hitTestBehavior,
        widget().buildWith(context, _dataOf(_candidates), _dataOf(_rejected)));
}

DraggableBase::DraggableBase(std::any data, WidgetPtr child, WidgetPtr feedback,
                             DraggableCallbacks callbacks, std::optional<Offset> feedbackAnchor,
                             KeyPtr key)
    : StatefulWidget(std::move(key)),
      data(std::move(data)),
      child(std::move(child)),
      feedback(std::move(feedback)),
      callbacks(std::move(callbacks)),
      feedbackAnchor(feedbackAnchor) {}

std::unique_ptr<StateBase> DraggableBase::createState() const {
    return std::make_unique<DraggableState>();
}

DragTargetBase::DragTargetBase(HitTestBehavior hitTestBehavior, KeyPtr key)
    : StatefulWidget(std::move(key)), hitTestBehavior(hitTestBehavior) {}

std::unique_ptr<StateBase> DragTargetBase::createState() const {
    // One state class serves targets of every T, because it reaches the type only through the
    // virtual methods.
    return std::make_unique<DragTargetState>();
}

}  // namespace tk
