/*
 * Turns pointer, keyboard and screen reader input into calls of onTap, and passes the hover and
 * press state to the widget's builder. Whether it is enabled is derived anew from onTap at each
 * use, so the state object holds no copy that could go stale. The hover, press and focus flags are
 * stored raw and masked with the enabled state wherever they are shown. Gestures, keys and the
 * semantics action all end in _activate.
 */
#include "toolkit/controls/pressable.h"

#include "toolkit/core/errors.h"
#include "toolkit/semantics/semantics.h"
#include "toolkit/widgets/focus.h"
#include "toolkit/widgets/gesture_detector.h"
#include "toolkit/widgets/pointer_widgets.h"

namespace tk {
namespace {

class PressableState : public State<Pressable> {
public:
    void initState() override {
        _focus.onKey = [this](const KeyEvent& event) { return _onKey(event); };
        _focus.onFocusChange = [this](bool focused) { setState([&] { _focused = focused; }); };
        // Asked as a function, so a later change of onTap or tabStop counts without attaching the
        // node again. An empty answer keeps the node out of Tab traversal.
        _focus.traversalRect = [this] {
            return _enabled() && widget().tabStop ? windowRectOf(context()) : std::nullopt;
        };
        attachFocus(_focus, context());
    }

    void didUpdateWidget(const Pressable&) override {
        // Disabled mid-press, it gets no tap up that would clear the press.
        if (!_enabled()) {
            // build masks the flag while disabled, but a flag left set would show as pressed as
            // soon as onTap came back.
            _pressed = false;
        }
    }

    WidgetPtr build(BuildContext&) override {
        const bool enabled = _enabled();
        GestureHandlers taps;
        // Disabled, the detector gets empty handlers but stays in the tree, so the structure is
        // the same in both states.
        if (enabled) {
            taps.onTapDown = [this](const TapDownDetails&) { _setPressed(true); };
            taps.onTapUp = [this](const TapUpDetails&) { _setPressed(false); };
            taps.onTapCancel = [this] { _setPressed(false); };
            taps.onTap = [this] { _activate(); };
        }
        WidgetPtr pressable = std::make_shared<MouseRegion>(
            _hoverHandlers(enabled),
            std::make_shared<GestureDetector>(
                std::move(taps),
                std::make_shared<FocusRing>(
                    enabled && _focused,
                    widget().builder(enabled && _hovered, enabled && _pressed)),
                HitTestBehavior::opaque));
        if (!widget().semantics) {
            return pressable;
        }
        return std::make_shared<Semantics>([this] { return _semantics(); }, std::move(pressable));
    }

private:
    SemanticsProperties _semantics() {
        const bool enabled = _enabled();
        // Works on a copy of the widget's properties, which must be present; build attaches this
        // callback only when they are.
        SemanticsProperties semantics = *widget().semantics;
        semantics.enabled = enabled;
        if (enabled && widget().tabStop) {
            semantics.focus.request = [this] { requestFocus(_focus, context()); };
        }
        semantics.focused = enabled && _focused;
        if (enabled) {
            // Inserted at the front, so the actions the owner supplied follow "press" in their own
            // order.
            semantics.actions.insert(semantics.actions.begin(), {"press", [this] { _activate(); }});
        }
        return semantics;
    }

    bool _enabled() const { return bool(widget().onTap); }

    // Needs a non-empty onTap, since calling an empty std::function throws; its callers check the
    // enabled state first.
    void _activate() {
        // A copy: the callback may replace the widget that holds it.
        const std::function<void()> onTap = widget().onTap;
        onTap();
    }

    // Space and Enter press the focused button, as a click would.
    bool _onKey(const KeyEvent& event) {
        const bool activates =
            event.key == KeyEvent::Key::space || event.key == KeyEvent::Key::enter;
        if (!activates || event.ctrl || event.alt || event.meta || !_enabled()) {
            return false;
        }
        // Only the down event activates, but other kinds of the same key are consumed too. Shift
        // is not among the modifiers ruled out above, so Shift+Enter presses as well.
        if (event.kind == KeyEvent::Kind::down) {
            _activate();
        }
        return true;
    }

    // Kept while the press stays enabled (or disabled), so that a rebuild
    // hands the region the handlers it has.
    const MouseRegionHandlersPtr& _hoverHandlers(bool enabled) {
        // The cursor doubles as the record of which variant is cached: a value means enabled,
        // nullopt disabled.
        if (!_hover || _hover->cursor.has_value() != enabled) {
            _hover = std::make_shared<const MouseRegionHandlers>(MouseRegionHandlers{
                .onEnter = [this](const PointerEvent&) { _setHovered(true); },
                .onExit = [this](const PointerEvent&) { _setHovered(false); },
                .cursor = enabled ? std::optional(MouseCursor::click) : std::nullopt});
        }
        return _hover;
    }

    void _setHovered(bool hovered) {
        if (hovered != _hovered) {
            setState([&] { _hovered = hovered; });
        }
    }

    void _setPressed(bool pressed) {
        if (pressed != _pressed) {
            setState([&] { _pressed = pressed; });
        }
    }

    MouseRegionHandlersPtr _hover;
    FocusNode _focus;
    bool _focused = false;
    bool _hovered = false;
    bool _pressed = false;
};

}  // namespace

Pressable::Pressable(std::function<void()> onTap, Builder builder, KeyPtr key,
                     std::optional<SemanticsProperties> semantics, bool tabStop)
    : StatefulWidget(std::move(key)),
      onTap(std::move(onTap)),
      builder(std::move(builder)),
      semantics(std::move(semantics)),
      tabStop(tabStop) {
    // Reads the member through this, because the parameter of the same name has already been moved
    // from.
    if (!this->builder) {
        throw ArgumentError("Pressable needs a builder");
    }
}

std::unique_ptr<StateBase> Pressable::createState() const {
    return std::make_unique<PressableState>();
}

}  // namespace tk
