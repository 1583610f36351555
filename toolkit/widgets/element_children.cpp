// How an element matches its children to the widgets of a rebuild.

#include <algorithm>
#include <unordered_map>
#include <utility>

#include "toolkit/core/error_report.h"
#include "toolkit/widgets/build_owner.h"
#include "toolkit/widgets/element.h"
#include "toolkit/widgets/error_box.h"
#include "toolkit/widgets/global_key.h"

namespace tk {

std::unique_ptr<Element> Element::updateChild(std::unique_ptr<Element> child,
                                              const WidgetPtr& newWidget) {
    if (!newWidget) {
        if (child) {
            discardChild(std::move(child));
        }
        return nullptr;
    }
    if (child) {
        if (child->_widget == newWidget || Widget::canUpdate(*child->_widget, *newWidget)) {
            // Claims the key for the child that stays, so that a later widget with the same key in
            // this build gets a new element instead of taking this one away.
            if (const GlobalKey* key = globalKeyOf(*newWidget)) {
                _owner->_claim(*key);
            }
            // An identical widget object needs no update, so the subtree is left as it is; dirty
            // elements inside it are rebuilt by their own entries in the build order.
            return child->_widget == newWidget ? std::move(child)
                                               : _update(std::move(child), newWidget);
        }
        discardChild(std::move(child));
    }
    return _inflate(newWidget);
}

std::unique_ptr<Element> Element::_update(std::unique_ptr<Element> child,
                                          const WidgetPtr& newWidget) {
    try {
        child->update(newWidget);
        return child;
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        reportError(error, "while updating " + widgetTypeName(*newWidget));
        // The half-updated child is not kept: it leaves like any discarded child and the error box
        // takes its slot.
        discardChild(std::move(child));
        return _errorBox(error);
    }
}

std::unique_ptr<Element> Element::_inflate(const WidgetPtr& widget) {
    // A key claimed elsewhere in this build is a duplicate: the new element
    // does not get it, and mounting reports that.
    if (const GlobalKey* key = globalKeyOf(*widget); key != nullptr && _owner->_claim(*key)) {
        if (std::unique_ptr<Element> retaken = _retake(*key, *widget)) {
            // Activated before the update, since rebuild does nothing on an inactive element.
            retaken->_activateUnder(*this);
            return retaken->_widget == widget ? std::move(retaken)
                                              : _update(std::move(retaken), widget);
        }
    }
    std::unique_ptr<Element> created;
    try {
        created = widget->createElement();
        created->mount(this, *_owner);
        return created;
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        reportError(error, "while mounting " + widgetTypeName(*widget));
        // What the failed mount had set up leaves with it, at once: nothing
        // can take this element back.
        if (created && created->_lifecycle != Lifecycle::initial) {
            created->_deactivateRecursively();
            created->_unmountRecursively();
        }
        return _errorBox(error);
    }
}

std::unique_ptr<Element> Element::_errorBox(const std::exception_ptr& error) {
    auto widget = std::make_shared<ErrorBox>(errorMessage(error));
    std::unique_ptr<Element> box = widget->createElement();
    box->mount(this, *_owner);
    return box;
}

namespace {

// One key in either list is enough to need the keyed matching. Both lists must be free of null
// entries, as each one examined is dereferenced.
bool anyKeyed(const std::vector<std::unique_ptr<Element>>& elements,
              std::span<const WidgetPtr> widgets) {
    return std::any_of(elements.begin(), elements.end(),
                       [](const auto& element) { return element->widget().key != nullptr; }) ||
           std::any_of(widgets.begin(), widgets.end(),
                       [](const WidgetPtr& widget) { return widget->key != nullptr; });
}

}  // namespace

// Matches first, then discards, then updates, and returns the elements in widget order. With one
// widget type, old keys [a, b, none] and new keys [b, none, c], the matches are old 1, old 2 and
// nothing: old 0 is discarded and c gets a new element.
std::vector<std::unique_ptr<Element>> Element::updateChildren(
    std::vector<std::unique_ptr<Element>> old, std::span<const WidgetPtr> widgets) {
    if (!anyKeyed(old, widgets)) {
        return _updateUnkeyedChildren(std::move(old), widgets);
    }
    // Maps a key's hash to indices in old. Different keys may share a hash, so canUpdate has the
    // final say, and a slot already emptied by an earlier match is skipped; two equal keys thus
    // never share an element.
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
            // The index advances even when the match fails. With old unkeyed types [X, Y] and a
            // single new Y, the Y is compared with X alone, so both old elements are discarded and
            // a new one is made.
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
        // An empty match makes updateChild create the element.
        result.push_back(updateChild(std::move(matched[j]), widgets[j]));
    }
    return result;
}

// Without keys each widget takes the element at its index, in place: most
// lists have none, and every rebuild of a big tree matches a list for each
// of its elements.
std::vector<std::unique_ptr<Element>> Element::_updateUnkeyedChildren(
    std::vector<std::unique_ptr<Element>> children, std::span<const WidgetPtr> widgets) {
    for (size_t i = 0; i < children.size(); ++i) {
        if (i >= widgets.size() || !Widget::canUpdate(*children[i]->_widget, *widgets[i])) {
            // Leaves a null slot, which the second loop fills with a new element.
            discardChild(std::move(children[i]));
        }
    }
    // Resizing must follow the discards: shrinking from five to three earlier would destroy two
    // elements without deactivating or unmounting them. Growing adds null slots.
    children.resize(widgets.size());
    for (size_t j = 0; j < widgets.size(); ++j) {
        children[j] = updateChild(std::move(children[j]), widgets[j]);
    }
    return children;
}

}  // namespace tk
