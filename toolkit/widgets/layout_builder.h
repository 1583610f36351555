#pragma once

#include <functional>

#include "toolkit/widgets/render_object_widget.h"

namespace tk {

// Builds its child during layout, from the constraints its parent gives. The
// builder runs again whenever those constraints differ from the ones of the
// previous run (BoxConstraints::equals: a flag of a constraints subclass
// counts) and whenever a new LayoutBuilder widget replaces this one.
class LayoutBuilder : public RenderObjectWidget {
public:
    using Builder = std::function<WidgetPtr(BuildContext&, const BoxConstraints&)>;

    explicit LayoutBuilder(Builder builder, KeyPtr key = nullptr);
    RenderBoxPtr createRenderObject(BuildContext& context) const override;
    std::unique_ptr<Element> createElement() const override;

    const Builder builder;
};

}  // namespace tk
