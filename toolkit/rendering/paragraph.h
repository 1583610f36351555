#pragma once

#include <memory>
#include <optional>
#include <string>

#include "toolkit/painting/text_style.h"
#include "toolkit/rendering/render_box.h"

namespace tk {

class TextLayout;

// Text on one line, cut with an ellipsis where it is wider than the maximum
// width; or with maxLines other than 1, wrapped at word boundaries within
// that width onto at most maxLines lines (none: as many as it takes), the
// last cut with an ellipsis. The style is the resolved one (the widget
// merges the inherited default into it).
class RenderParagraph : public RenderBox {
public:
    RenderParagraph(std::string text, TextStyle style, std::optional<int> maxLines = 1);
    ~RenderParagraph() override;

    void setText(std::string text);
    void setStyle(TextStyle style);
    void setMaxLines(std::optional<int> maxLines);
    const std::string& text() const { return _text; }
    const TextStyle& style() const { return _style; }
    // Whether the laid-out text is cut short with an ellipsis.
    bool isEllipsized() const;
    void paint(Canvas& canvas, Offset offset) override;

protected:
    void performLayout() override;
    bool hitTestSelf(Offset position) override;

private:
    std::string _text;
    TextStyle _style;
    std::optional<int> _maxLines;
    std::unique_ptr<TextLayout> _layout;  // for the current text and style
    double _layoutMaxWidth = 0;
};

}  // namespace tk
