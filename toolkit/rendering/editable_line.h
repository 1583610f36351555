#pragma once

#include <memory>
#include <string>

#include "toolkit/core/color.h"
#include "toolkit/painting/text_selection.h"
#include "toolkit/painting/text_style.h"
#include "toolkit/rendering/render_box.h"

namespace tk {

class TextLayout;

// The editable line of a text field: its text (or, while the text is empty,
// a hint in grey), the selection as a light highlight behind the text and the
// caret as a thin bar. The line is centred vertically in the box, and slides
// sideways when it is wider than the box so that the caret stays in view.
//
// As wide as its constraints allow (as the text or the hint when unbounded),
// as high as one line within them. A hint wider than the box is cut off.
class RenderEditableLine : public RenderBox {
public:
    static constexpr double kCaretWidth = 2;
    static constexpr Color kHintColor{0xFF9E9E9E};
    static constexpr Color kSelectionColor{0xFFB4D5FE};

    struct Content {
        std::string text;  // valid UTF-8, see TextEditingValue
        std::string hintText;
        TextStyle style;  // resolved: every field set
        TextSelection selection;
        bool focused = false;       // shows the selection; the caret needs it too
        bool caretVisible = false;  // the phase of the caret's blinking

        bool operator==(const Content&) const = default;
    };

    explicit RenderEditableLine(Content content);
    ~RenderEditableLine() override;

    const Content& content() const { return _content; }
    void setContent(Content content);

    // After layout, in this box's coordinates:
    // the text offset of the caret position nearest to position;
    size_t offsetAt(Offset position) const;
    // where the caret stands (whether it shows or not);
    Rect caretRect() const;
    // how far the line is slid to the left.
    double scrollOffset() const { return _scrollOffset; }

    void paint(Canvas& canvas, Offset offset) override;

protected:
    void performLayout() override;

private:
    void _scrollToCaret();

    Content _content;
    std::unique_ptr<TextLayout> _text;  // null until laid out
    std::unique_ptr<TextLayout> _hint;  // null while there is text
    double _lineTop = 0;
    double _scrollOffset = 0;
};

}  // namespace tk
