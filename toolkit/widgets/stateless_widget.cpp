/*
 * Gives a stateless widget an element that adds no fields of its own: it asks the current widget
 * to build, and an update passes on the new widget before rebuilding from it.
 */
#include "toolkit/widgets/stateless_widget.h"

#include "toolkit/widgets/component_element.h"

namespace tk {

namespace {

class StatelessElement : public ComponentElement {
public:
    using ComponentElement::ComponentElement;

    void update(const WidgetPtr& newWidget) override {
        ComponentElement::update(newWidget);
        rebuild(true);
    }

protected:
    WidgetPtr build() override {
        return static_cast<const StatelessWidget&>(widget()).build(*this);
    }
};

}  // namespace

std::unique_ptr<Element> StatelessWidget::createElement() const {
    return std::make_unique<StatelessElement>(*this);
}

}  // namespace tk
