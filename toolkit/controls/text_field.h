#pragma once

#include <functional>
#include <memory>
#include <string>

#include "toolkit/core/geometry.h"
#include "toolkit/painting/text_style.h"
#include "toolkit/widgets/framework.h"

namespace tk {

class FocusNode;

class TextEditingController;

struct TextFieldOptions {
    // The text and the selection; without one the field keeps its own.
    std::shared_ptr<TextEditingController> controller;
    // Shown in grey while the text is empty.
    std::string hintText;
    // Merged into the surrounding DefaultTextStyle.
    TextStyle style;
    // Between the edges of the text area and its line.
    EdgeInsets contentPadding;
    // At the trailing end, outside the text area (an icon button, say).
    WidgetPtr suffix;
    // The text after each edit by the user; changes made through the
    // controller do not count.
    std::function<void(const std::string& text)> onChanged;
    // The text when the user presses Enter.
    std::function<void(const std::string& text)> onSubmitted;
    // Takes the keyboard focus after its first frame.
    bool autofocus = false;
    // The field's node, for its owner to give it the focus; without one it
    // keeps its own. Fixed for the field's life.
    std::shared_ptr<FocusNode> focusNode;
};

// A single-line editable text field.
//
// A press focuses it and puts the caret where it landed; dragging selects.
// Typed and pasted text replaces the selection (control characters such as
// line breaks are left out); Backspace and Delete remove the selection or
// one code point; Left, Right, Home and End move the caret, with Shift they
// extend the selection; Ctrl+A selects all and Ctrl+C, Ctrl+X and Ctrl+V use
// the window's clipboard. While focused the caret blinks and the window's
// input method is told where the caret is. Text that arrives as invalid
// UTF-8 is rejected with a reported ArgumentError and changes nothing.
//
// The field is as wide as its parent allows and one line (plus padding)
// high, or as high as its suffix, or as high as its parent demands, with the
// line centred vertically.
class TextField : public StatefulWidget {
public:
    explicit TextField(TextFieldOptions options = {}, KeyPtr key = nullptr);
    std::unique_ptr<StateBase> createState() const override;

    const TextFieldOptions options;
};

}  // namespace tk
