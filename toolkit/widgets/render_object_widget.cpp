#include "toolkit/widgets/render_object_widget.h"

#include <algorithm>

#include "toolkit/core/error_report.h"
#include "toolkit/core/errors.h"

namespace tk {
namespace {

std::vector<WidgetPtr> withoutNulls(std::vector<WidgetPtr> widgets) {
    std::erase(widgets, nullptr);
    return widgets;
}

}  // namespace

RenderObjectWidget::RenderObjectWidget(KeyPtr key, std::vector<WidgetPtr> children)
    : Widget(std::move(key)), _children(withoutNulls(std::move(children))) {}

RenderObjectWidget::RenderObjectWidget(KeyPtr key, WidgetPtr child)
    : Widget(std::move(key)), _child(std::move(child)) {}

std::span<const WidgetPtr> RenderObjectWidget::children() const {
    if (_child) {
        return {&_child, 1};
    }
    return _children;
}

void RenderObjectWidget::updateRenderObject(BuildContext&, RenderBox&) const {}

std::unique_ptr<Element> RenderObjectWidget::createElement() const {
    return std::make_unique<RenderObjectElement>(*this);
}

RenderObjectElement::RenderObjectElement(const RenderObjectWidget& widget) : Element(widget) {}

RenderObjectElement::~RenderObjectElement() = default;

void RenderObjectElement::mount(Element* parent, BuildOwner& owner) {
    Element::mount(parent, owner);
    _attachToAncestor();
    _renderObject = renderObjectWidget().createRenderObject(*this);
    updateChildElements();
}

void RenderObjectElement::_attachToAncestor() {
    _ancestorRenderObjectElement = nullptr;
    for (Element* ancestor = parent(); ancestor != nullptr; ancestor = ancestor->parent()) {
        if (auto* element = dynamic_cast<RenderObjectElement*>(ancestor)) {
            _ancestorRenderObjectElement = element;
            owner().scheduleRenderChildrenUpdate(*element);
            return;
        }
    }
}

void RenderObjectElement::update(const WidgetPtr& newWidget) {
    Element::update(newWidget);
    renderObjectWidget().updateRenderObject(*this, *_renderObject);
    updateChildElements();
}

void RenderObjectElement::updateChildElements() {
    setChildElements(renderObjectWidget().children());
}

void RenderObjectElement::setChildElements(std::span<const WidgetPtr> widgets) {
    if (widgets.empty() && _children.empty()) {
        return;
    }
    // A widget's own list has no nulls: it is matched as it is, not copied
    // for each element of every rebuild.
    if (std::find(widgets.begin(), widgets.end(), nullptr) != widgets.end()) {
        setChildElements(withoutNulls({widgets.begin(), widgets.end()}));
        return;
    }
    _children = updateChildren(std::move(_children), widgets);
    // Children that came or went have scheduled this collection already, and
    // so have new parent data; a rebuild that updated every child in place
    // leaves the boxes as they are, and collecting them anyway, for every
    // element of a big tree, was a good part of its rebuild.
    if (!_showsChildBoxes()) {
        owner().scheduleRenderChildrenUpdate(*this);
    }
}

bool RenderObjectElement::_showsChildBoxes() const {
    const std::vector<RenderBoxPtr>& boxes = _renderObject->children();
    size_t shown = 0;
    for (const std::unique_ptr<Element>& child : _children) {
        if (RenderObjectElement* element = child->renderObjectElement()) {
            if (shown == boxes.size() || boxes[shown] != element->_renderObject) {
                return false;
            }
            ++shown;
        }
    }
    return shown == boxes.size();
}

void RenderObjectElement::performRebuild() {
    renderObjectWidget().updateRenderObject(*this, *_renderObject);
}

void RenderObjectElement::visitChildren(const std::function<void(Element&)>& visitor) const {
    for (const std::unique_ptr<Element>& child : _children) {
        visitor(*child);
    }
}

std::unique_ptr<Element> RenderObjectElement::forgetChild(Element& child) {
    const auto it = std::find_if(_children.begin(), _children.end(),
                                 [&](const auto& c) { return c.get() == &child; });
    if (it == _children.end()) {
        return nullptr;
    }
    std::unique_ptr<Element> forgotten = std::move(*it);
    _children.erase(it);
    return forgotten;
}

void RenderObjectElement::deactivate() {
    Element::deactivate();
    // The box leaves its parent when the ancestor collects its children
    // again, all leavers at once: one removal at a time would be quadratic.
    // When the ancestor leaves too, its box takes this one along.
    if (_ancestorRenderObjectElement != nullptr && _ancestorRenderObjectElement->mounted()) {
        owner().scheduleRenderChildrenUpdate(*_ancestorRenderObjectElement);
    }
}

void RenderObjectElement::activate() {
    Element::activate();
    _attachToAncestor();
    owner().scheduleRenderChildrenUpdate(*this);
}

void RenderObjectElement::unmount() {
    // Only an element discarded outside a build still has its box in the
    // render tree here; after a build the ancestor has dropped it already.
    if (_renderObject && _ancestorRenderObjectElement != nullptr &&
        _ancestorRenderObjectElement->mounted()) {
        if (RenderBox* parentBox = _renderObject->parent()) {
            parentBox->removeChild(*_renderObject);
        }
    }
    // The top of a render subtree that left the tree holds the rest of it.
    if (_renderObject && _renderObject->parent() == nullptr) {
        owner().teardown().add(_renderObject);
    }
    Element::unmount();
}

void RenderObjectElement::updateRenderChildren() {
    std::vector<RenderBoxPtr> boxes;
    boxes.reserve(_children.size());
    for (const std::unique_ptr<Element>& child : _children) {
        if (RenderObjectElement* element = child->renderObjectElement()) {
            boxes.push_back(element->_renderObject);
        }
    }
    _renderObject->setChildren(std::move(boxes));
    for (const std::unique_ptr<Element>& child : _children) {
        if (RenderObjectElement* element = child->renderObjectElement()) {
            element->_applyParentData();
        }
    }
}

void RenderObjectElement::_applyParentData() {
    for (Element* e = parent(); e != nullptr && e != _ancestorRenderObjectElement;
         e = e->parent()) {
        if (const auto* data = dynamic_cast<const ParentDataWidget*>(&e->widget())) {
            guardedFor("while applying the parent data of", *data,
                       [&] { data->applyParentData(*_renderObject); });
        }
    }
}

std::unique_ptr<Element> ParentDataWidget::createElement() const {
    return std::make_unique<ParentDataElement>(*this);
}

void ParentDataWidget::_wrongParent() const {
    throw ArgumentError(widgetTypeName(*this) +
                        " is not placed directly in a layout that uses it.");
}

void ParentDataElement::update(const WidgetPtr& newWidget) {
    ProxyElement::update(newWidget);
    // The render box under this widget gets the new data when its parent
    // collects its children again.
    visitAncestorElements([](Element& ancestor) {
        if (auto* element = dynamic_cast<RenderObjectElement*>(&ancestor)) {
            element->owner().scheduleRenderChildrenUpdate(*element);
            return false;
        }
        return true;
    });
}

}  // namespace tk
