/*
 * Ties a state object to the element that shows its widget. The element creates the state once,
 * points it back at itself and at the current widget, then turns its own mount, update, rebuild
 * and unmount steps into calls on the state. Those lifecycle calls go through guardedFor, so one
 * that throws is reported and the step carries on.
 */
#include "toolkit/widgets/stateful_widget.h"

#include "toolkit/core/errors.h"

namespace tk {

std::unique_ptr<Element> StatefulWidget::createElement() const {
    return std::make_unique<StatefulElement>(*this);
}

void StateBase::setState(const std::function<void()>& fn) {
    // Once unmount has cleared the element, fn is not run either.
    if (_element == nullptr) {
        return;
    }
    if (fn) {
        fn();
    }
    _element->markNeedsBuild();
}

bool StateBase::mounted() const {
    return _element != nullptr && _element->mounted();
}

BuildContext& StateBase::context() const {
    if (_element == nullptr) {
        throw StateError("This state is not in the tree.");
    }
    return *_element;
}

StatefulElement::StatefulElement(const StatefulWidget& widget)
    : ComponentElement(widget), _state(widget.createState()) {
    _state->_element = this;
    _state->_widget = widgetPtr();
}

StatefulElement::~StatefulElement() = default;

void StatefulElement::mount(Element* parent, BuildOwner& owner) {
    Element::mount(parent, owner);
    guardedFor("while initializing the state of", widget(), [&] { _state->initState(); });
    guardedFor("while initializing the state of", widget(),
               [&] { _state->didChangeDependencies(); });
    rebuild(true);
}

void StatefulElement::update(const WidgetPtr& newWidget) {
    // This copy keeps the old widget alive for updateWidget after the state has been given the new
    // one.
    const WidgetPtr oldWidget = widgetPtr();
    ComponentElement::update(newWidget);
    _state->_widget = newWidget;
    guardedFor("while updating the state of", widget(), [&] { _state->updateWidget(*oldWidget); });
    rebuild(true);
}

void StatefulElement::didChangeDependencies() {
    _dependenciesChanged = true;
    markNeedsBuild();
}

WidgetPtr StatefulElement::build() {
    return _state->build(*this);
}

void StatefulElement::performRebuild() {
    if (_dependenciesChanged) {
        // Cleared before the call, so a change that arrives during it stays recorded; several
        // changes before one rebuild give a single call.
        _dependenciesChanged = false;
        guardedFor("while updating the state of", widget(),
                   [&] { _state->didChangeDependencies(); });
    }
    ComponentElement::performRebuild();
}

void StatefulElement::deactivate() {
    // The state is told before the element deactivates; activate goes the other way round, element
    // first.
    guardedFor("while deactivating the state of", widget(), [&] { _state->deactivate(); });
    ComponentElement::deactivate();
}

void StatefulElement::activate() {
    ComponentElement::activate();
    guardedFor("while activating the state of", widget(), [&] { _state->activate(); });
}

void StatefulElement::unmount() {
    guardedFor("while disposing the state of", widget(), [&] { _state->dispose(); });
    // Reached even when dispose throws, since guardedFor catches it; from here on context() throws
    // and mounted() is false.
    _state->_element = nullptr;
    ComponentElement::unmount();
}

}  // namespace tk
