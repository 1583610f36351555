#include "toolkit/widgets/framework.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "toolkit/core/error_report.h"
#include "toolkit/core/errors.h"
#include "toolkit/widgets/render_object_widget.h"

namespace tk {

bool Widget::canUpdate(const Widget& oldWidget, const Widget& newWidget) {
    return typeid(oldWidget) == typeid(newWidget) && keysEqual(oldWidget.key, newWidget.key);
}

std::string typeName(const std::type_info& type) {
    const char* mangled = type.name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && demangled != nullptr ? demangled : mangled;
    std::free(demangled);
    return name;
}

bool guardedFor(std::string_view doing, const Widget& widget, const std::function<void()>& fn) {
    try {
        fn();
        return true;
    } catch (...) {
        reportError(std::current_exception(), std::string(doing) + " " + widgetTypeName(widget));
        return false;
    }
}

// Element ------------------------------------------------------------------

Element::Element(const Widget& widget) : _widget(widget.shared_from_this()) {}

Element::~Element() = default;

RenderBox* Element::findRenderObject() const {
    auto* element = const_cast<Element*>(this)->renderObjectElement();
    return element != nullptr ? &element->renderObject() : nullptr;
}

WidgetsBinding& Element::binding() const {
    if (_owner == nullptr || _owner->binding() == nullptr) {
        throw StateError("This element is not part of a widgets binding.");
    }
    return *_owner->binding();
}

void Element::visitAncestorElements(const std::function<bool(Element&)>& visitor) const {
    for (Element* ancestor = _parent; ancestor != nullptr; ancestor = ancestor->_parent) {
        if (!visitor(*ancestor)) {
            return;
        }
    }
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
        ancestor->_dependents.push_back(this);
    }
    return static_cast<const InheritedWidget*>(&ancestor->widget());
}

void Element::markNeedsBuild() {
    if (_lifecycle != Lifecycle::active || _dirty) {
        return;
    }
    _dirty = true;
    _owner->scheduleBuildFor(*this);
}

void Element::visitChildren(const std::function<void(Element&)>&) const {}

void Element::mount(Element* parent, BuildOwner& owner) {
    _parent = parent;
    _owner = &owner;
    _depth = parent != nullptr ? parent->_depth + 1 : 0;
    _inheritedWidgets = parent != nullptr ? parent->_inheritedWidgets : nullptr;
    _lifecycle = Lifecycle::active;
    _registerGlobalKey();
}

void Element::update(const WidgetPtr& newWidget) {
    _widget = newWidget;
}

void Element::rebuild(bool force) {
    if (_lifecycle != Lifecycle::active || (!_dirty && !force)) {
        return;
    }
    _dirty = false;
    performRebuild();
}

void Element::didChangeDependencies() {
    markNeedsBuild();
}

void Element::deactivate() {
    for (InheritedElement* ancestor : _dependencies) {
        std::erase(ancestor->_dependents, this);
    }
    _dependencies.clear();
    _lifecycle = Lifecycle::inactive;
}

void Element::unmount() {
    _unregisterGlobalKey();
    _owner->forget(*this);
    _lifecycle = Lifecycle::defunct;
}

void Element::_deactivateRecursively() {
    deactivate();
    visitChildren([](Element& child) { child._deactivateRecursively(); });
}

void Element::_unmountRecursively() {
    visitChildren([](Element& child) { child._unmountRecursively(); });
    unmount();
}

void Element::discardChild(std::unique_ptr<Element> child) {
    child->_deactivateRecursively();
    child->_unmountRecursively();
}

void Element::_registerGlobalKey() {
    const auto* key = dynamic_cast<const GlobalKey*>(_widget->key.get());
    if (key == nullptr) {
        return;
    }
    if (key->_element != nullptr && key->_element != this) {
        reportError(
            std::make_exception_ptr(StateError("A GlobalKey was used by two widgets at once: " +
                                               widgetTypeName(*_widget))),
            "while mounting a widget");
        return;
    }
    key->_element = this;
}

void Element::_unregisterGlobalKey() {
    const auto* key = dynamic_cast<const GlobalKey*>(_widget->key.get());
    if (key != nullptr && key->_element == this) {
        key->_element = nullptr;
    }
}

std::unique_ptr<Element> Element::updateChild(std::unique_ptr<Element> child,
                                              const WidgetPtr& newWidget) {
    if (!newWidget) {
        if (child) {
            discardChild(std::move(child));
        }
        return nullptr;
    }
    if (child) {
        if (child->_widget == newWidget) {
            return child;
        }
        if (Widget::canUpdate(*child->_widget, *newWidget)) {
            child->update(newWidget);
            return child;
        }
        discardChild(std::move(child));
    }
    std::unique_ptr<Element> created = newWidget->createElement();
    created->mount(this, *_owner);
    return created;
}

std::vector<std::unique_ptr<Element>> Element::updateChildren(
    std::vector<std::unique_ptr<Element>> old, const std::vector<WidgetPtr>& widgets) {
    std::unordered_multimap<size_t, size_t> keyed;
    std::vector<size_t> unkeyed;
    for (size_t i = 0; i < old.size(); ++i) {
        if (const KeyPtr& key = old[i]->_widget->key) {
            keyed.emplace(key->hash(), i);
        } else {
            unkeyed.push_back(i);
        }
    }
    std::vector<std::unique_ptr<Element>> matched(widgets.size());
    size_t nextUnkeyed = 0;
    for (size_t j = 0; j < widgets.size(); ++j) {
        const Widget& widget = *widgets[j];
        if (widget.key) {
            const auto [begin, end] = keyed.equal_range(widget.key->hash());
            for (auto it = begin; it != end; ++it) {
                std::unique_ptr<Element>& candidate = old[it->second];
                if (candidate && Widget::canUpdate(*candidate->_widget, widget)) {
                    matched[j] = std::move(candidate);
                    break;
                }
            }
        } else if (nextUnkeyed < unkeyed.size()) {
            std::unique_ptr<Element>& candidate = old[unkeyed[nextUnkeyed++]];
            if (Widget::canUpdate(*candidate->_widget, widget)) {
                matched[j] = std::move(candidate);
            }
        }
    }
    for (std::unique_ptr<Element>& left : old) {
        if (left) {
            discardChild(std::move(left));
        }
    }
    std::vector<std::unique_ptr<Element>> result;
    result.reserve(widgets.size());
    for (size_t j = 0; j < widgets.size(); ++j) {
        result.push_back(updateChild(std::move(matched[j]), widgets[j]));
    }
    return result;
}

// BuildOwner ---------------------------------------------------------------

BuildOwner::BuildOwner(WidgetsBinding* binding, std::function<void()> onBuildScheduled)
    : _binding(binding), _onBuildScheduled(std::move(onBuildScheduled)) {}

BuildOwner::~BuildOwner() = default;

void BuildOwner::unmountRoot(std::unique_ptr<Element> root) {
    root->_deactivateRecursively();
    root->_unmountRecursively();
}

void BuildOwner::scheduleBuildFor(Element& element) {
    const bool first = _dirtyElements.empty();
    _dirtyElements.insert(&element);
    if (first && _onBuildScheduled) {
        _onBuildScheduled();
    }
}

void BuildOwner::scheduleRenderChildrenUpdate(RenderObjectElement& element) {
    _renderChildrenToUpdate.insert(&element);
}

void BuildOwner::forget(Element& element) {
    _dirtyElements.erase(&element);
    _renderChildrenToUpdate.erase(&element);
}

namespace {

bool isWithin(const Element& element, const Element* scope) {
    for (const Element* e = &element; e != nullptr; e = e->parent()) {
        if (e == scope) {
            return true;
        }
    }
    return false;
}

}  // namespace

void BuildOwner::buildScope(const std::function<void()>& callback, Element* scope) {
    if (callback) {
        callback();
    }
    // Elements are taken one at a time, shallowest first: a rebuild may
    // discard or dirty others, and the set always reflects that.
    std::vector<Element*> outside;
    while (!_dirtyElements.empty()) {
        Element* element = *_dirtyElements.begin();
        _dirtyElements.erase(_dirtyElements.begin());
        if (scope != nullptr && !isWithin(*element, scope)) {
            outside.push_back(element);
            continue;
        }
        element->rebuild();
    }
    _dirtyElements.insert(outside.begin(), outside.end());
    while (!_renderChildrenToUpdate.empty()) {
        RenderObjectElement* element =
            static_cast<RenderObjectElement*>(*_renderChildrenToUpdate.begin());
        _renderChildrenToUpdate.erase(_renderChildrenToUpdate.begin());
        element->updateRenderChildren();
    }
}

// Components ----------------------------------------------------------------

void ComponentElement::mount(Element* parent, BuildOwner& owner) {
    Element::mount(parent, owner);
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
    // A failed build shows nothing at this place and the app goes on.
    guardedFor("while building", widget(), [&] { built = build(); });
    _child = updateChild(std::move(_child), built);
}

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

std::unique_ptr<Element> StatefulWidget::createElement() const {
    return std::make_unique<StatefulElement>(*this);
}

// State ----------------------------------------------------------------------

void StateBase::setState(const std::function<void()>& fn) {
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
    const WidgetPtr oldWidget = widgetPtr();
    ComponentElement::update(newWidget);
    _state->_widget = newWidget;
    guardedFor("while updating the state of", widget(),
            [&] { _state->updateWidget(*oldWidget); });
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
        _dependenciesChanged = false;
        guardedFor("while updating the state of", widget(),
                [&] { _state->didChangeDependencies(); });
    }
    ComponentElement::performRebuild();
}

void StatefulElement::deactivate() {
    guardedFor("while deactivating the state of", widget(),
            [&] { _state->deactivate(); });
    ComponentElement::deactivate();
}

void StatefulElement::unmount() {
    guardedFor("while disposing the state of", widget(), [&] { _state->dispose(); });
    _state->_element = nullptr;
    ComponentElement::unmount();
}

// Proxies and inherited widgets ----------------------------------------------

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

void InheritedElement::mount(Element* parent, BuildOwner& owner) {
    Element::mount(parent, owner);
    auto map = _inheritedWidgets ? std::make_shared<InheritedMap>(*_inheritedWidgets)
                                 : std::make_shared<InheritedMap>();
    // Through a reference: clang warns about a call inside typeid.
    const Widget& shown = widget();
    (*map)[typeid(shown)] = this;
    _inheritedWidgets = std::move(map);
    rebuild(true);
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

// Global keys ----------------------------------------------------------------

size_t GlobalKey::hash() const {
    return std::hash<const void*>{}(this);
}

std::string GlobalKey::toString() const {
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "[GlobalKey#%p]", static_cast<const void*>(this));
    return buffer;
}

StateBase* GlobalKey::currentState() const {
    auto* element = dynamic_cast<StatefulElement*>(_element);
    return element != nullptr ? &element->state() : nullptr;
}

RenderBox* GlobalKey::currentRenderBox() const {
    return _element != nullptr ? _element->findRenderObject() : nullptr;
}

}  // namespace tk
