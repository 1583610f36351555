/*
 * Keeps a single child in step with what build() returns. Mounting forces the first build; later
 * ones come through rebuild() when the element is dirty, and performRebuild hands the result to
 * updateChild. A null result leaves no child.
 */
#include "toolkit/widgets/component_element.h"

#include <utility>

#include "toolkit/core/error_report.h"
#include "toolkit/widgets/error_box.h"

namespace tk {

void ComponentElement::mount(Element* parent, BuildOwner& owner) {
    Element::mount(parent, owner);
    // Forced, because a new element is not dirty; Element::mount must already have made it active,
    // or rebuild would return.
    rebuild(true);
}

void ComponentElement::visitChildren(const std::function<void(Element&)>& visitor) const {
    if (_child) {
        visitor(*_child);
    }
}

RenderObjectElement* ComponentElement::renderObjectElement() {
    return _child ? _child->renderObjectElement() : nullptr;
}

void ComponentElement::performRebuild() {
    WidgetPtr built;
    // A failed build shows an error box at this place and the app goes on.
    try {
        built = build();
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        reportError(error, "while building " + widgetTypeName(widget()));
        built = std::make_shared<ErrorBox>(errorMessage(error));
    }
    _child = updateChild(std::move(_child), built);
}

std::unique_ptr<Element> ComponentElement::forgetChild(Element& child) {
    return _child.get() == &child ? std::move(_child) : nullptr;
}

}  // namespace tk
