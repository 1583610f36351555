/*
 * Puts off building the child until layout, when the constraints are known. Updates and rebuilds
 * of the element only mark its render box; the callback installed at mount then runs the builder
 * and passes the result to setChildElements.
 */
#include "toolkit/widgets/layout_builder.h"

#include "toolkit/core/error_report.h"
#include "toolkit/rendering/basic_boxes.h"

namespace tk {
namespace {

class LayoutBuilderElement : public RenderObjectElement {
public:
    explicit LayoutBuilderElement(const LayoutBuilder& widget) : RenderObjectElement(widget) {}

    void mount(Element* parent, BuildOwner& owner) override {
        // Must come first: the base creates the box that _box() dereferences. It also calls
        // updateChildElements, so the box is marked before it has its callback.
        RenderObjectElement::mount(parent, owner);
        _box().setCallback([this](const BoxConstraints& constraints) { _build(constraints); });
    }

protected:
    // The children come from the builder, at layout time.
    void updateChildElements() override { _box().markNeedsBuild(); }
    void performRebuild() override { _box().markNeedsBuild(); }

private:
    RenderLayoutBuilder& _box() { return static_cast<RenderLayoutBuilder&>(renderObject()); }

    void _build(const BoxConstraints& constraints) {
        owner().buildScope(
            [&] {
                // When this is still null after the builder's turn, setChildElements filters it
                // out and the element ends up with no child.
                WidgetPtr built;
                guardedFor("while building", widget(), [&] {
                    built = static_cast<const LayoutBuilder&>(widget()).builder(*this, constraints);
                });
                setChildElements({&built, 1});
            },
            this);
    }
};

}  // namespace

LayoutBuilder::LayoutBuilder(Builder builder, KeyPtr key)
    : RenderObjectWidget(std::move(key), nullptr), builder(std::move(builder)) {}

RenderBoxPtr LayoutBuilder::createRenderObject(BuildContext&) const {
    return std::make_shared<RenderLayoutBuilder>();
}

std::unique_ptr<Element> LayoutBuilder::createElement() const {
    return std::make_unique<LayoutBuilderElement>(*this);
}

}  // namespace tk
