/*
 * Moves an element through its lifecycle: mount makes it active, discardChild deactivates its
 * subtree and hands it to the BuildOwner, and from there it is either activated under a new parent
 * or unmounted for good. Rebuilds run only while it is active; the _dirty flag keeps it from being
 * scheduled twice and survives inactivity.
 */
#include "toolkit/widgets/element.h"

#include <utility>

#include "toolkit/core/errors.h"
#include "toolkit/widgets/build_owner.h"
#include "toolkit/widgets/inherited_widget.h"
#include "toolkit/widgets/render_object_widget.h"

namespace tk {

// The widget must already be owned by a shared_ptr, or shared_from_this throws.
Element::Element(const Widget& widget) : _widget(widget.shared_from_this()) {}

Element::~Element() = default;

RenderBox* Element::findRenderObject() const {
    auto* element = const_cast<Element*>(this)->renderObjectElement();
    return element != nullptr ? &element->renderObject() : nullptr;
}

WidgetsBinding& Element::binding() const {
    // Reached before mount, or when the owner was made with a null binding.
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
    _updateInheritance();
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
    // Cleared before building, so that a markNeedsBuild during performRebuild schedules another
    // rebuild instead of being ignored.
    _dirty = false;
    performRebuild();
}

void Element::didChangeDependencies() {
    markNeedsBuild();
}

void Element::deactivate() {
    // Remembered because the list is emptied below; activate uses it to decide whether to report
    // changed dependencies.
    _hadDependencies = !_dependencies.empty();
    for (InheritedElement* ancestor : _dependencies) {
        ancestor->_dependents.erase(this);
    }
    _dependencies.clear();
    _lifecycle = Lifecycle::inactive;
    // Out of the build order, which is by depth: it may come back at another.
    _owner->forget(*this);
}

void Element::activate() {
    // Set first, as markNeedsBuild ignores an element that is not active.
    _lifecycle = Lifecycle::active;
    _updateInheritance();
    if (_dirty) {
        _owner->scheduleBuildFor(*this);
    }
    // The inherited widgets above its new place may differ.
    if (std::exchange(_hadDependencies, false)) {
        didChangeDependencies();
    }
}

void Element::unmount() {
    _unregisterGlobalKey();
    _owner->forget(*this);
    _lifecycle = Lifecycle::defunct;
}

std::unique_ptr<Element> Element::forgetChild(Element&) {
    return nullptr;
}

void Element::_deactivateRecursively() {
    deactivate();
    visitChildren([](Element& child) { child._deactivateRecursively(); });
}

void Element::_activateUnder(Element& parent) {
    _parent = &parent;
    _activateRecursively(parent._depth + 1);
}

void Element::_activateRecursively(int depth) {
    // The depth must be right before activate, which may insert the element into the depth-ordered
    // set. Under a parent at depth 3 the element gets 4 and its children 5.
    _depth = depth;
    activate();
    visitChildren([depth](Element& child) { child._activateRecursively(depth + 1); });
}

void Element::_unmountRecursively() {
    // Children go first, so an element's unmount runs after those of its descendants.
    visitChildren([](Element& child) { child._unmountRecursively(); });
    unmount();
}

void Element::discardChild(std::unique_ptr<Element> child) {
    child->_deactivateRecursively();
    // Its old parent may be gone by the time it is unmounted.
    child->_parent = nullptr;
    // Outside a build this may unmount and free the child before returning.
    _owner->_keepInactive(std::move(child));
}

}  // namespace tk
