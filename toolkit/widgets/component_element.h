#pragma once

#include <functional>
#include <memory>

#include "toolkit/widgets/element.h"

namespace tk {

// An element with one child made by a build step.
class ComponentElement : public Element {
public:
    using Element::Element;

    void mount(Element* parent, BuildOwner& owner) override;
    void visitChildren(const std::function<void(Element&)>& visitor) const override;
    RenderObjectElement* renderObjectElement() override;

protected:
    virtual WidgetPtr build() = 0;
    void performRebuild() override;
    std::unique_ptr<Element> forgetChild(Element& child) override;

private:
    std::unique_ptr<Element> _child;
};

}  // namespace tk
