/*
 * Ties a GlobalKey to the element that carries it through the key's _element pointer, and lets
 * that element move to a new place instead of being built anew. Registration sets the pointer and
 * unregistration clears it; the state and render box lookups and _retake start from it, and give
 * null while it is null.
 */
#include "toolkit/widgets/global_key.h"

#include <cstdio>

#include "toolkit/core/error_report.h"
#include "toolkit/core/errors.h"
#include "toolkit/widgets/build_owner.h"
#include "toolkit/widgets/stateful_widget.h"

namespace tk {

// Hashes the address, in step with equals, which compares identity: equal keys are the same object
// and so hash alike.
size_t GlobalKey::hash() const {
    return std::hash<const void*>{}(this);
}

std::string GlobalKey::toString() const {
    // The fixed text and the terminator take 13 characters, which leaves 27 for the address; a
    // 64-bit one written as 0x and 16 digits needs 18. Longer output would be cut off, not overrun
    // the buffer.
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "[GlobalKey#%p]", static_cast<const void*>(this));
    return buffer;
}

StateBase* GlobalKey::currentState() const {
    // The cast gives null both for a null _element and for an element that isn't stateful, so one
    // check covers both.
    auto* element = dynamic_cast<StatefulElement*>(_element);
    return element != nullptr ? &element->state() : nullptr;
}

RenderBox* GlobalKey::currentRenderBox() const {
    return _element != nullptr ? _element->findRenderObject() : nullptr;
}

const GlobalKey* globalKeyOf(const Widget& widget) {
    return dynamic_cast<const GlobalKey*>(widget.key.get());
}

void Element::_registerGlobalKey() {
    const GlobalKey* key = globalKeyOf(*_widget);
    if (key == nullptr) {
        return;
    }
    // An inactive holder is on its way out: discarded in this build.
    if (key->_element != nullptr && key->_element != this &&
        key->_element->_lifecycle == Lifecycle::active) {
        reportError(
            std::make_exception_ptr(StateError("A GlobalKey was used by two widgets at once: " +
                                               widgetTypeName(*_widget))),
            "while mounting a widget");
        // The first holder keeps the key. This element stays unregistered, and its later
        // _unregisterGlobalKey changes nothing.
        return;
    }
    key->_element = this;
}

void Element::_unregisterGlobalKey() {
    const GlobalKey* key = globalKeyOf(*_widget);
    // Another element may have taken the key over from this one while it was inactive; clearing
    // the pointer then would lose the new holder.
    if (key != nullptr && key->_element == this) {
        key->_element = nullptr;
    }
}

// The element that key holds, taken from wherever it is (its parent, or the
// inactive elements of this build) when it can show widget here.
std::unique_ptr<Element> Element::_retake(const GlobalKey& key, const Widget& widget) {
    Element* element = key._element;
    if (element == nullptr || !Widget::canUpdate(element->widget(), widget)) {
        return nullptr;
    }
    // The walk begins at this element itself, so a key held by it or by anything above it is
    // refused; moving such an element here would make a cycle.
    for (const Element* ancestor = this; ancestor != nullptr; ancestor = ancestor->_parent) {
        if (ancestor == element) {
            return nullptr;  // it cannot move below itself
        }
    }
    if (element->_parent == nullptr) {
        return _owner->_takeInactive(*element);
    }
    // forgetChild hands over ownership, and can give null when the parent doesn't list the element
    // among its children.
    std::unique_ptr<Element> taken = element->_parent->forgetChild(*element);
    // An element taken straight from a live parent is deactivated with its subtree first, so it
    // leaves its old place before it is used here.
    if (taken && taken->_lifecycle == Lifecycle::active) {
        taken->_deactivateRecursively();
    }
    return taken;
}

}  // namespace tk
