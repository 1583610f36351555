#pragma once

#include <unordered_set>

#include "toolkit/widgets/component_element.h"

namespace tk {

// A widget that shows its child unchanged and adds something to the tree.
class ProxyWidget : public Widget {
public:
    ProxyWidget(KeyPtr key, WidgetPtr child) : Widget(std::move(key)), child(std::move(child)) {}
    const WidgetPtr child;
};

class ProxyElement : public ComponentElement {
public:
    using ComponentElement::ComponentElement;
    void update(const WidgetPtr& newWidget) override;

protected:
    WidgetPtr build() override;
};

// A value that descendants look up with dependOnInheritedWidgetOfExactType.
// When a new widget of the same type replaces it and updateShouldNotify
// answers true, every dependent element is rebuilt.
class InheritedWidget : public ProxyWidget {
public:
    using ProxyWidget::ProxyWidget;
    virtual bool updateShouldNotify(const InheritedWidget& oldWidget) const = 0;
    std::unique_ptr<Element> createElement() const override;
};

class InheritedElement : public ProxyElement {
public:
    using ProxyElement::ProxyElement;

    void update(const WidgetPtr& newWidget) override;

private:
    friend class Element;
    void _updateInheritance() override;

    // A set: thousands of dependents may leave at once.
    std::unordered_set<Element*> _dependents;
};

}  // namespace tk
