/*
 * Turns keys, typed text and pointer events into new TextEditingValues and shows the controller's
 * value as one line with a blinking caret. User edits pass through _edit into the controller,
 * whose listener then rebuilds the field, restarts the blink and schedules a caret report to the
 * input method. A change made from outside through the same controller takes that same route from
 * the listener on, but does not reach onChanged. Work that needs the laid-out line waits in
 * post-frame callbacks, which are dropped if the state has been destroyed.
 */
#include "toolkit/controls/text_field.h"

#include <chrono>
#include <optional>
#include <utility>

#include "toolkit/async/event_loop.h"
#include "toolkit/controls/text_editing.h"
#include "toolkit/platform/window.h"
#include "toolkit/rendering/editable_line.h"
#include "toolkit/semantics/semantics.h"
#include "toolkit/widgets/basic.h"
#include "toolkit/widgets/binding.h"
#include "toolkit/widgets/focus.h"
#include "toolkit/widgets/pointer_widgets.h"
#include "toolkit/widgets/text.h"

namespace tk {
namespace {

constexpr Duration kCaretBlinkInterval = std::chrono::milliseconds(500);

class EditableLine : public RenderObjectWidget {
public:
    EditableLine(RenderEditableLine::Content content, KeyPtr key)
        : RenderObjectWidget(std::move(key), nullptr), content(std::move(content)) {}

    RenderBoxPtr createRenderObject(BuildContext&) const override {
        return std::make_shared<RenderEditableLine>(content);
    }
    void updateRenderObject(BuildContext&, RenderBox& renderObject) const override {
        // The cast relies on createRenderObject making this very type. The render box is kept and
        // only its content replaced.
        static_cast<RenderEditableLine&>(renderObject).setContent(content);
    }

    const RenderEditableLine::Content content;
};

// Screen readers count in characters, the selection in bytes of UTF-8.
int characterCount(std::string_view text, size_t bytes) {
    // Continuation bytes have the bit pattern 10xxxxxx and are skipped, so each code point counts
    // once, at its lead byte. For "aé" and 3 bytes, 0x61 and 0xC3 count and 0xA9 does not, which
    // gives 2.
    int count = 0;
    for (const char c : text.substr(0, bytes)) {
        count += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    }
    return count;
}

// A single line has no place for line breaks, tabs or other control
// characters, which pasted text often brings along.
std::string withoutControlCharacters(std::string_view text) {
    std::string kept;
    kept.reserve(text.size());
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // Bytes from 0x80 up are kept, so multi-byte characters survive whole. The text "a", tab,
        // "b", line feed becomes "ab".
        if (byte >= 0x20 && byte != 0x7F) {
            kept.push_back(c);
        }
    }
    return kept;
}

class TextFieldState : public State<TextField> {
public:
    void initState() override {
        // An owner's controller is shared and may outlive the field; otherwise the field makes one
        // of its own.
        _useController(widget().options.controller ? widget().options.controller
                                                   : std::make_shared<TextEditingController>());
        // The node is chosen once here. didUpdateWidget does not look at focusNode, so a different
        // one in a later widget has no effect.
        _focus =
            widget().options.focusNode ? widget().options.focusNode : std::make_shared<FocusNode>();
        _focus->onKey = [this](const KeyEvent& event) { return _handleKey(event); };
        _focus->onText = [this](const TextInputEvent& event) { _insert(event.utf8); };
        _focus->onFocusChange = [this](bool focused) { _focusChanged(focused); };
        // A stop of Tab traversal.
        _focus->traversalRect = [this] { return windowRectOf(context()); };
        attachFocus(*_focus, context());
        // A field built anew for the text of one that had the focus (its
        // panel moved, or shown again after a maximize) takes it back.
        if (widget().options.controller && _focus->identity == nullptr) {
            _focus->identity = widget().options.controller.get();
            _afterFrame([this] { _reclaimFocus(); });
        }
        if (widget().options.autofocus) {
            // After the frame that lays the field out, so that the input
            // method learns where its caret is.
            _afterFrame([this] { requestFocus(*_focus, context()); });
        }
    }

    void didUpdateWidget(const TextField& oldWidget) override {
        const auto& controller = widget().options.controller;
        // With the same controller, or none both times, the listener and the text stay as they
        // are.
        if (controller == oldWidget.options.controller) {
            return;
        }
        if (controller) {
            _useController(controller);
            return;
        }
        // The field's own controller carries on with what was shown.
        auto own = std::make_shared<TextEditingController>();
        // The value is copied before the listener is attached, so this copy does not call
        // _controllerChanged in the middle of the update.
        own->setValue(_controller->value());
        _useController(std::move(own));
    }

    void dispose() override {
        // The listener and the blink timer both capture this, so they must be gone before the
        // state is. The controller may live on with its owner.
        _controller->removeListener(_listener);
        _stopBlinking();
        // Losing the focus would normally end text input; a field removed while focused has to end
        // it here.
        if (_focus->hasFocus()) {
            context().binding().window().stopTextInput();
        }
    }

    WidgetPtr build(BuildContext& context) override {
        const TextFieldOptions& options = widget().options;
        const TextEditingValue& value = _controller->value();
        auto line = std::make_shared<EditableLine>(
            RenderEditableLine::Content{
                .text = value.text,
                .hintText = options.hintText,
                .style = options.style.resolve(DefaultTextStyle::of(context)),
                .selection = value.selection,
                .focused = _focus->hasFocus(),
                .caretVisible = _caretVisible,
            },
            _lineKey);
        WidgetPtr input =
            std::make_shared<Semantics>([this] { return _semantics(); },
                                        std::make_shared<Padding>(options.contentPadding, line));
        if (options.suffix) {
            input = std::make_shared<Row>(
                std::vector<WidgetPtr>{std::make_shared<Expanded>(input), options.suffix});
        }
        // The pointer area lies under the line and the suffix and covers the
        // whole field, so a press anywhere beside the suffix reaches it.
        auto pointerArea = Positioned::fill(std::make_shared<MouseRegion>(
            MouseRegionHandlers{.cursor = MouseCursor::text},
            std::make_shared<Listener>(
                PointerHandlers{
                    .onPointerDown = [this](const PointerEvent& e) { _pointerDown(e); },
                    .onPointerMove = [this](const PointerEvent& e) { _pointerMove(e); },
                    .onPointerUp = [this](const PointerEvent&) { _pointerUp(); },
                    .onPointerCancel = [this](const PointerEvent&) { _selecting = false; },
                },
                nullptr, HitTestBehavior::opaque)));
        return std::make_shared<Stack>(std::vector<WidgetPtr>{pointerArea, input},
                                       Alignment::centerLeft);
    }

private:
    SemanticsProperties _semantics() const {
        const TextEditingValue& value = _controller->value();
        // Runs when semantics are asked for and reads the controller then. The offsets are
        // converted from bytes to characters: with "né" and the caret at its end, byte offset 3 is
        // reported as 2.
        return {
            .role = SemanticsRole::entry,
            .name = widget().options.hintText,
            .text = value.text,
            .caretOffset = characterCount(value.text, value.selection.extent),
            .selectionStart = characterCount(value.text, value.selection.start()),
            .selectionEnd = characterCount(value.text, value.selection.end()),
            .focus = {[this] { requestFocus(*_focus, context()); }},
            .focused = _focus->hasFocus(),
        };
    }

    void _useController(std::shared_ptr<TextEditingController> controller) {
        // The handle belongs to the old controller, so it must be removed there before _controller
        // and _listener are overwritten.
        if (_controller) {
            _controller->removeListener(_listener);
        }
        _controller = std::move(controller);
        _listener = _controller->addListener([this] { _controllerChanged(); });
    }

    void _controllerChanged() {
        setState([&] {
            // An unfocused field shows no caret, so a change made by its owner must not start the
            // timer.
            if (_focus->hasFocus()) {
                _startBlinking();
            }
        });
        _reportCaretAfterFrame();
    }

    // Edits by the user: the text's listeners learn of them through the
    // controller, the field's owner through onChanged.
    void _edit(TextEditingValue value) {
        // Both comparisons must come before setValue, which overwrites the value they compare
        // with.
        const bool textChanged = value.text != _controller->text();
        const bool selectionChanged = value.selection != _controller->value().selection;
        _controller->setValue(std::move(value));
        // A drag offers its selection once it ends.
        if (selectionChanged && !_selecting) {
            _offerSelection();
        }
        if (textChanged && widget().options.onChanged) {
            // A copy, because the callback may change the controller and with it the string that
            // text() refers to.
            const std::string text = _controller->text();
            widget().options.onChanged(text);
        }
    }

    void _insert(std::string_view typed) {
        // Checked before anything changes: invalid text throws here and leaves the value and its
        // selection alone.
        checkText(typed);
        const std::string text = withoutControlCharacters(typed);
        // Text made up of control characters alone is dropped entirely. Pasting a lone line break
        // over a selection therefore does not delete the selection.
        if (!text.empty()) {
            _edit(replaceSelection(_controller->value(), text));
        }
    }

    void _moveCaret(size_t offset, bool extend) {
        // A move that leads nowhere, such as Left at offset 0, yields the value already held, so
        // no listener is told and nothing is rebuilt.
        _edit(moveCaret(_controller->value(), offset, extend));
    }

    bool _handleKey(const KeyEvent& event) {
        using Key = KeyEvent::Key;
        if (event.kind == KeyEvent::Kind::up) {
            return false;
        }
        // A reference into the controller, not a copy. Each case builds its complete new value
        // before _edit stores it; do not read value after _edit expecting the old text.
        const TextEditingValue& value = _controller->value();
        const TextSelection& selection = value.selection;
        if (event.ctrl) {
            switch (event.key) {
                case Key::a:
                    _edit({value.text, {0, value.text.size()}});
                    return true;
                case Key::c:
                    _copy();
                    return true;
                case Key::x:
                    // The check matters: with a collapsed selection deleteBackward would remove
                    // the character before the caret, though nothing was copied.
                    if (_copy()) {
                        _edit(deleteBackward(value));
                    }
                    return true;
                case Key::v:
                    _insert(context().binding().window().clipboardText());
                    return true;
                default:
                    // Other keys go on to the switch below, so Ctrl+Left, for one, acts like plain
                    // Left.
                    break;
            }
        }
        switch (event.key) {
            case Key::backspace:
                _edit(deleteBackward(value));
                return true;
            case Key::del:
                _edit(deleteForward(value));
                return true;
            case Key::left:
                // Without Shift a selection collapses to its edge first.
                _moveCaret(event.shift || selection.isCollapsed()
                               ? previousCharacter(value.text, selection.extent)
                               : selection.start(),
                           event.shift);
                return true;
            case Key::right:
                _moveCaret(event.shift || selection.isCollapsed()
                               ? nextCharacter(value.text, selection.extent)
                               : selection.end(),
                           event.shift);
                return true;
            case Key::home:
                _moveCaret(0, event.shift);
                return true;
            case Key::end:
                _moveCaret(value.text.size(), event.shift);
                return true;
            case Key::enter:
                if (widget().options.onSubmitted) {
                    // Copied for the same reason as in _edit: a callback that clears the
                    // controller would otherwise empty the string it was given.
                    const std::string text = value.text;
                    widget().options.onSubmitted(text);
                }
                // Enter counts as handled even without onSubmitted.
                return true;
            default:
                return false;
        }
    }

    // Answers whether there was a selection to copy.
    bool _copy() {
        const TextEditingValue& value = _controller->value();
        if (value.selection.isCollapsed()) {
            return false;
        }
        context().binding().window().setClipboardText(std::string(selectedText(value)));
        return true;
    }

    // What the user selected becomes the primary selection, where the
    // desktop keeps one (a middle click pastes it elsewhere).
    void _offerSelection() {
        const TextEditingValue& value = _controller->value();
        // A collapsed selection is not offered, so a mere click or typing leaves the desktop's
        // primary selection as it was.
        if (!value.selection.isCollapsed()) {
            context().binding().window().setPrimarySelectionText(std::string(selectedText(value)));
        }
    }

    RenderEditableLine* _line() const {
        return static_cast<RenderEditableLine*>(_lineKey->currentRenderBox());
    }

    size_t _offsetAt(Offset windowPosition) const {
        const RenderEditableLine* line = _line();
        // Pointer positions come in window coordinates, while the line measures from its own
        // origin. The result is a byte offset into the text.
        return line->offsetAt(line->globalToLocal(windowPosition));
    }

    void _pointerDown(const PointerEvent& event) {
        // The middle button pastes the primary selection where it presses,
        // as X11 programs do.
        if (event.buttons == kMiddleButton) {
            // The caret must move before the insertion, which goes in at the selection. The move
            // also collapses an existing selection, so the paste does not replace it.
            requestFocus(*_focus, context());
            _moveCaret(_offsetAt(event.position), false);
            _insert(context().binding().window().primarySelectionText());
            return;
        }
        if ((event.buttons & kPrimaryButton) == 0) {
            return;
        }
        requestFocus(*_focus, context());
        // Set before the caret moves, so that _edit already treats this as a drag. The caret
        // placed here becomes the base that _pointerMove extends from.
        _selecting = true;
        _moveCaret(_offsetAt(event.position), false);
    }

    void _pointerMove(const PointerEvent& event) {
        if (_selecting) {
            _moveCaret(_offsetAt(event.position), true);
        }
    }

    void _pointerUp() {
        // Clears the flag while testing it, so a release without a drag begun in this field, or
        // after a cancel, offers nothing.
        if (std::exchange(_selecting, false)) {
            _offerSelection();
        }
    }

    void _focusChanged(bool focused) {
        setState([&] { focused ? _startBlinking() : _stopBlinking(); });
        if (focused) {
            _reportCaretAfterFrame();
            return;
        }
        _selecting = false;
        // Forgets the last report, so that focusing again starts text input even if the caret is
        // in the same place.
        _reportedCaret.reset();
        context().binding().window().stopTextInput();
    }

    // Shows the caret at once and blinks it from there, so that it never
    // hides while the user types or moves it.
    void _startBlinking() {
        // Cancels the running timer first; otherwise each keystroke would add another one flipping
        // the same flag. After a restart the caret stays visible for a full 500 ms.
        _stopBlinking();
        _caretVisible = true;
        _blinkTimer = context().binding().loop().startTimer(
            kCaretBlinkInterval, [this] { setState([&] { _caretVisible = !_caretVisible; }); },
            true);
    }

    void _stopBlinking() {
        // Changes the flag without setState, so a caller that needs the change shown must wrap the
        // call, as _focusChanged does.
        _caretVisible = false;
        if (_blinkTimer) {
            context().binding().loop().cancelTimer(*_blinkTimer);
            _blinkTimer.reset();
        }
    }

    // The input method shows its candidates at the caret, whose place is
    // known once the frame has laid the line out.
    void _reportCaretAfterFrame() {
        // Several changes before one frame share a single callback, which reads the caret only
        // when it runs and so reports the latest place.
        if (!_caretReportPending) {
            _caretReportPending = true;
            _afterFrame([this] {
                _caretReportPending = false;
                _reportCaret();
            });
        }
    }

    void _reportCaret() {
        const RenderEditableLine* line = _line();
        // By the time the callback runs the focus may have moved on, and a line without a render
        // box or constraints has no caret place to report.
        if (!_focus->hasFocus() || line == nullptr || !line->hasConstraints()) {
            return;
        }
        // The caret's rectangle is relative to the line; a caret at x 12 in a line whose origin is
        // at x 100 is reported at x 112.
        const Rect caret = line->caretRect().shift(line->localToGlobal());
        if (caret != _reportedCaret) {
            _reportedCaret = caret;
            context().binding().window().startTextInput(caret);
        }
    }

    // Runs callback after the next frame unless the field is gone by then.
    void _reclaimFocus() {
        const FocusManager* manager =
            _focus->scope() == nullptr ? nullptr : _focus->scope()->manager();
        // Takes the focus only if the last holder to lose it had this identity, so a rebuilt field
        // does not steal it from an unrelated one. A node without a scope or manager is skipped.
        if (manager != nullptr && manager->lostFocus() == _focus->identity) {
            requestFocus(*_focus, context());
        }
    }

    void _afterFrame(std::function<void()> callback) {
        context().binding().addPostFrameCallback(
            [alive = std::weak_ptr<bool>(_alive), callback = std::move(callback)] {
                if (!alive.expired()) {
                    callback();
                }
            });
    }

    std::shared_ptr<TextEditingController> _controller;
    ListenerHandle _listener = 0;
    std::shared_ptr<FocusNode> _focus;
    GlobalKeyPtr _lineKey = makeGlobalKey();
    std::optional<TimerId> _blinkTimer;
    bool _caretVisible = false;
    // True from a primary press until release, cancel or loss of focus; meanwhile moves extend the
    // selection.
    bool _selecting = false;
    bool _caretReportPending = false;
    std::optional<Rect> _reportedCaret;
    // Held by the state alone; the post-frame callbacks take weak references. Sharing it elsewhere
    // would keep them running after the state is gone.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace

TextField::TextField(TextFieldOptions options, KeyPtr key)
    : StatefulWidget(std::move(key)), options(std::move(options)) {}

std::unique_ptr<StateBase> TextField::createState() const {
    return std::make_unique<TextFieldState>();
}

}  // namespace tk
