#pragma once

#include <memory>
#include <string>

#include "toolkit/painting/text_style.h"
#include "toolkit/rendering/render_box.h"

namespace tk {

class TextLayout;

// One line of text, cut with an ellipsis where it is wider than the maximum
// width. The style is the resolved one (the widget merges the inherited
// default into it).
class RenderParagraph : public RenderBox {
public:
    RenderParagraph(std::string text, TextStyle style);
    ~RenderParagraph() override;

    void setText(std::string text);
    void setStyle(TextStyle style);
    const std::string& text() const { return _text; }
    const TextStyle& style() const { return _style; }
    void paint(Canvas& canvas, Offset offset) override;

protected:
    void performLayout() override;
    bool hitTestSelf(Offset position) override;

private:
    std::string _text;
    TextStyle _style;
    std::unique_ptr<TextLayout> _layout;  // for the current text and style
    double _layoutMaxWidth = 0;
};

}  // namespace tk
