#pragma once

#include <optional>
#include <string>

#include "toolkit/painting/text_style.h"
#include "toolkit/widgets/render_object_widget.h"

namespace tk {

// The text style for the Text widgets below it. A style that inherits
// (TextStyle::inherit) is merged into the style in effect around it.
class DefaultTextStyle : public StatelessWidget {
public:
    DefaultTextStyle(TextStyle style, WidgetPtr child, KeyPtr key = nullptr);

    // The style in effect at context, every field set; the caller is rebuilt
    // when it changes.
    static TextStyle of(BuildContext& context);

    WidgetPtr build(BuildContext& context) const override;

    const TextStyle style;
    const WidgetPtr child;
};

// One line of text, cut with an ellipsis when it is wider than its box. Its
// style is merged into the DefaultTextStyle around it when it inherits.
//
// With maxLines other than 1 it is a paragraph: it wraps at word boundaries
// within its box's width onto at most maxLines lines, the last cut with an
// ellipsis, or with none onto as many lines as the text needs.
class Text : public RenderObjectWidget {
public:
    explicit Text(std::string text, TextStyle style = {}, KeyPtr key = nullptr);
    Text(std::string text, TextStyle style, std::optional<int> maxLines, KeyPtr key = nullptr);
    RenderBoxPtr createRenderObject(BuildContext& context) const override;
    void updateRenderObject(BuildContext& context, RenderBox& renderObject) const override;

    const std::string text;
    const TextStyle style;
    const std::optional<int> maxLines = 1;
};

}  // namespace tk
