/*
 * Checks and edits UTF-8 text together with a selection, with offsets counted in bytes. The
 * editing functions take a value and answer a new one, stepping by whole code points so that
 * offsets stay on boundaries; they do not validate what they are given. The controller holds the
 * current value, and its setters all end in setValue, which validates, compares, stores and then
 * notifies.
 */
#include "toolkit/controls/text_editing.h"

#include "toolkit/core/errors.h"

namespace tk {
namespace {

bool isContinuationByte(char c) {
    // The top two bits of a continuation byte are 10. In E2 82 AC, the euro sign, 82 & C0 is 80,
    // while the lead byte E2 gives C0.
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The length of the well-formed code point that starts at text[i], or 0 when
// the bytes there are not one: a stray continuation byte, a sequence cut
// short, an overlong form, a surrogate or a value past U+10FFFF. NUL counts as
// ill-formed too, since nothing downstream can show it.
size_t codePointLength(std::string_view text, size_t i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) {
        return lead == 0 ? 0 : 1;
    }
    // The allowed range of the second byte narrows for some lead bytes; this
    // is what rules out overlong forms, surrogates and too large values.
    size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    // C0 and C1 could only start overlong forms of ASCII, so two-byte leads begin at C2. They end
    // in the last branch, as do F5 and above.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // E0 80 80 would be an overlong NUL, so E0 needs a second byte from A0 on; ED A0 80 would
        // be the first surrogate, so ED stops at 9F.
        low = lead == 0xE0 ? 0xA0 : low;
        high = lead == 0xED ? 0x9F : high;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        // F0 80 would begin an overlong form, and F4 90 80 80 would be U+110000, one past the last
        // code point.
        low = lead == 0xF0 ? 0x90 : low;
        high = lead == 0xF4 ? 0x8F : high;
    } else {
        return 0;
    }
    // Must precede the loop, which reads up to text[i + length - 1]. The subtraction cannot wrap,
    // since i lies inside the text.
    if (text.size() - i < length) {
        return 0;
    }
    for (size_t k = 1; k < length; ++k) {
        const auto byte = static_cast<unsigned char>(text[i + k]);
        if (byte < (k == 1 ? low : 0x80) || byte > (k == 1 ? high : 0xBF)) {
            return 0;
        }
    }
    return length;
}

void checkOffset(std::string_view text, size_t offset, const char* name) {
    // The size itself is a valid offset, the caret behind the last character, so there are size +
    // 1 valid offsets.
    if (offset > text.size()) {
        throw RangeError(int64_t(offset), int64_t(text.size()) + 1, name);
    }
    if (offset < text.size() && isContinuationByte(text[offset])) {
        throw ArgumentError("Selection " + std::string(name) + " " + std::to_string(offset) +
                            " is inside a UTF-8 character");
    }
}

// An empty range removes nothing: backspace at offset 0 arrives with start and end both 0, and the
// controller then finds an equal value and notifies nobody.
TextEditingValue removeRange(const TextEditingValue& value, size_t start, size_t end) {
    std::string text = value.text;
    text.erase(start, end - start);
    return {std::move(text), TextSelection::collapsed(start)};
}

}  // namespace

void checkText(std::string_view text) {
    for (size_t i = 0; i < text.size();) {
        const size_t length = codePointLength(text, i);
        if (length == 0) {
            throw ArgumentError("Text must be valid UTF-8 without NUL characters");
        }
        i += length;
    }
}

void checkSelection(std::string_view text, TextSelection selection) {
    checkOffset(text, selection.base, "base");
    checkOffset(text, selection.extent, "extent");
}

size_t previousCharacter(std::string_view text, size_t offset) {
    if (offset == 0) {
        return 0;
    }
    // Goes back at least one byte, then on to a lead byte. In 61 E2 82 AC, offset 4 passes 3 and 2
    // and stops at 1.
    do {
        --offset;
    } while (offset > 0 && isContinuationByte(text[offset]));
    return offset;
}

size_t nextCharacter(std::string_view text, size_t offset) {
    if (offset >= text.size()) {
        return text.size();
    }
    // The reverse: in 61 E2 82 AC, offset 1 passes 2 and 3 and stops at 4, the end of the text.
    do {
        ++offset;
    } while (offset < text.size() && isContinuationByte(text[offset]));
    return offset;
}

TextEditingValue replaceSelection(const TextEditingValue& value, std::string_view replacement) {
    const size_t start = value.selection.start();
    std::string text = value.text;
    // With 1 to 3 of "abcd" selected, "xyz" gives "axyzd" and the caret at 1 + 3 = 4. A collapsed
    // selection replaces nothing, which makes this a plain insertion.
    text.replace(start, value.selection.end() - start, replacement);
    return {std::move(text), TextSelection::collapsed(start + replacement.size())};
}

TextEditingValue deleteBackward(const TextEditingValue& value) {
    const TextSelection& selection = value.selection;
    if (!selection.isCollapsed()) {
        return removeRange(value, selection.start(), selection.end());
    }
    return removeRange(value, previousCharacter(value.text, selection.extent), selection.extent);
}

TextEditingValue deleteForward(const TextEditingValue& value) {
    const TextSelection& selection = value.selection;
    if (!selection.isCollapsed()) {
        return removeRange(value, selection.start(), selection.end());
    }
    return removeRange(value, selection.extent, nextCharacter(value.text, selection.extent));
}

TextEditingValue moveCaret(const TextEditingValue& value, size_t offset, bool extend) {
    // From base 2 and extent 5, offset 6 gives 2 to 6 when extending, otherwise a caret at 6.
    return {value.text, {extend ? value.selection.base : offset, offset}};
}

// The view points into value.text, so it must not outlive value or be used after its text changes.
std::string_view selectedText(const TextEditingValue& value) {
    const TextSelection& selection = value.selection;
    return std::string_view(value.text)
        .substr(selection.start(), selection.end() - selection.start());
}

TextEditingController::TextEditingController(std::string text) {
    checkText(text);
    // The size is taken before the text is moved away.
    const size_t end = text.size();
    _value = {std::move(text), TextSelection::collapsed(end)};
}

void TextEditingController::setValue(TextEditingValue value) {
    // The text goes first, since looking for code point boundaries makes sense only in valid
    // UTF-8.
    checkText(value.text);
    checkSelection(value.text, value.selection);
    // This also ends the loop when a listener writes the same value back.
    if (value == _value) {
        return;
    }
    // Stored before notifying, so listeners that read the controller see the new value.
    _value = std::move(value);
    notifyListeners();
}

void TextEditingController::setText(std::string text) {
    const size_t end = text.size();
    setValue({std::move(text), TextSelection::collapsed(end)});
}

void TextEditingController::setSelection(TextSelection selection) {
    setValue({_value.text, selection});
}

void TextEditingController::clear() {
    setValue({});
}

}  // namespace tk
