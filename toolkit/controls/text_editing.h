#pragma once

#include <string>
#include <string_view>

#include "toolkit/core/change_notifier.h"
#include "toolkit/painting/text_selection.h"

namespace tk {

// A text with its selection. In a valid value the text is UTF-8 without NUL
// characters and both ends of the selection lie on code point boundaries
// within it.
struct TextEditingValue {
    std::string text;
    TextSelection selection;

    bool operator==(const TextEditingValue&) const = default;
};

// Throws ArgumentError ("Text must be valid UTF-8 without NUL characters")
// for a text that a value cannot hold.
void checkText(std::string_view text);
// Throws RangeError for an offset past the end of text and ArgumentError for
// one inside a code point.
void checkSelection(std::string_view text, TextSelection selection);

// The code point boundary before / after offset (offset itself at either end
// of the text). text must be valid and offset a boundary.
size_t previousCharacter(std::string_view text, size_t offset);
size_t nextCharacter(std::string_view text, size_t offset);

// Editing steps on valid values; each answers the new value. A deletion with
// a selection removes the selection, without one the code point beside the
// caret.
TextEditingValue replaceSelection(const TextEditingValue& value, std::string_view replacement);
TextEditingValue deleteBackward(const TextEditingValue& value);
TextEditingValue deleteForward(const TextEditingValue& value);
// Moves the caret to offset; extend keeps the base so the selection grows or
// shrinks.
TextEditingValue moveCaret(const TextEditingValue& value, size_t offset, bool extend);
std::string_view selectedText(const TextEditingValue& value);

// The observable text and selection of a text field. Every change notifies
// the listeners; a setter given what the controller already holds changes
// nothing and notifies nobody. A rejected value leaves the controller as it
// was.
class TextEditingController : public ChangeNotifier {
public:
    // The caret at the end of text; throws like setText.
    explicit TextEditingController(std::string text = {});

    const TextEditingValue& value() const { return _value; }
    // Throws like checkText and checkSelection.
    void setValue(TextEditingValue value);

    const std::string& text() const { return _value.text; }
    // Replaces the whole text and puts the caret at its end.
    void setText(std::string text);

    const TextSelection& selection() const { return _value.selection; }
    void setSelection(TextSelection selection);

    // No text, the caret at 0.
    void clear();

private:
    TextEditingValue _value;
};

}  // namespace tk
