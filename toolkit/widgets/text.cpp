/*
 * Resolves text styles down the tree and hands the result to a paragraph render object.
 * DefaultTextStyle merges its style with the one around it and wraps its child in an
 * InheritedTextStyle; Text looks that up when its render object is created and again on each
 * update. The lookup also registers a dependency, which is how a changed style reaches the widgets
 * that read it.
 */
#include "toolkit/widgets/text.h"

#include "toolkit/painting/text_layout.h"
#include "toolkit/rendering/paragraph.h"

namespace tk {
namespace {

// Carries the resolved style; DefaultTextStyle builds it so that nested
// styles merge with the one around them.
class InheritedTextStyle : public InheritedWidget {
public:
    InheritedTextStyle(TextStyle style, WidgetPtr child)
        : InheritedWidget(nullptr, std::move(child)), style(std::move(style)) {}

    bool updateShouldNotify(const InheritedWidget& oldWidget) const override {
        // Both styles are already resolved, so a rebuild that ends in an equal style notifies
        // nobody.
        return static_cast<const InheritedTextStyle&>(oldWidget).style != style;
    }

    const TextStyle style;
};

}  // namespace

DefaultTextStyle::DefaultTextStyle(TextStyle style, WidgetPtr child, KeyPtr key)
    : StatelessWidget(std::move(key)), style(std::move(style)), child(std::move(child)) {}

TextStyle DefaultTextStyle::of(BuildContext& context) {
    const auto* inherited = context.dependOnInheritedWidgetOfExactType<InheritedTextStyle>();
    // With no DefaultTextStyle above, the default style stands in, so callers need no null check.
    return inherited != nullptr ? inherited->style : defaultTextStyle();
}

WidgetPtr DefaultTextStyle::build(BuildContext& context) const {
    // The lookup starts at this widget's own context, above the InheritedTextStyle made here, so
    // it finds the enclosing style.
    return std::make_shared<InheritedTextStyle>(style.resolve(of(context)), child);
}

Text::Text(std::string text, TextStyle style, KeyPtr key)
    : Text(std::move(text), std::move(style), 1, std::move(key)) {}

Text::Text(std::string text, TextStyle style, std::optional<int> maxLines, KeyPtr key)
    : RenderObjectWidget(std::move(key), nullptr),
      text(std::move(text)),
      style(std::move(style)),
      maxLines(maxLines) {}

RenderBoxPtr Text::createRenderObject(BuildContext& context) const {
    return std::make_shared<RenderParagraph>(text, style.resolve(DefaultTextStyle::of(context)),
                                             maxLines);
}

void Text::updateRenderObject(BuildContext& context, RenderBox& renderObject) const {
    auto& paragraph = static_cast<RenderParagraph&>(renderObject);
    paragraph.setText(text);
    paragraph.setStyle(style.resolve(DefaultTextStyle::of(context)));
    paragraph.setMaxLines(maxLines);
}

}  // namespace tk
