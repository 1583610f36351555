#include "toolkit/widgets/inherited_widget.h"

#include <algorithm>

namespace tk {

// Every element holds the map of the inherited elements above it, shared
// with its parent unless it is one of them.
void Element::_updateInheritance() {
    _inheritedWidgets = _parent != nullptr ? _parent->_inheritedWidgets : nullptr;
}

const InheritedWidget* Element::dependOnInheritedWidgetOfType(std::type_index type) {
    if (!_inheritedWidgets) {
        return nullptr;
    }
    const auto it = _inheritedWidgets->find(type);
    if (it == _inheritedWidgets->end()) {
        return nullptr;
    }
    InheritedElement* ancestor = it->second;
    if (std::find(_dependencies.begin(), _dependencies.end(), ancestor) == _dependencies.end()) {
        _dependencies.push_back(ancestor);
        ancestor->_dependents.insert(this);
    }
    return static_cast<const InheritedWidget*>(&ancestor->widget());
}

void ProxyElement::update(const WidgetPtr& newWidget) {
    ComponentElement::update(newWidget);
    rebuild(true);
}

WidgetPtr ProxyElement::build() {
    return static_cast<const ProxyWidget&>(widget()).child;
}

std::unique_ptr<Element> InheritedWidget::createElement() const {
    return std::make_unique<InheritedElement>(*this);
}

void InheritedElement::_updateInheritance() {
    const Element* parent = this->parent();
    auto map = parent != nullptr && parent->_inheritedWidgets
                   ? std::make_shared<InheritedMap>(*parent->_inheritedWidgets)
                   : std::make_shared<InheritedMap>();
    // Through a reference: clang warns about a call inside typeid.
    const Widget& shown = widget();
    (*map)[typeid(shown)] = this;
    _inheritedWidgets = std::move(map);
}

void InheritedElement::update(const WidgetPtr& newWidget) {
    const WidgetPtr oldWidget = widgetPtr();
    // Dependents are marked before the subtree is rebuilt, so that those the
    // rebuild reaches anyway are built once.
    ComponentElement::update(newWidget);
    const auto& inherited = static_cast<const InheritedWidget&>(widget());
    if (inherited.updateShouldNotify(static_cast<const InheritedWidget&>(*oldWidget))) {
        for (Element* dependent : _dependents) {
            dependent->didChangeDependencies();
        }
    }
    rebuild(true);
}

}  // namespace tk
