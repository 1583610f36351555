/*
 * Keeps a tree of elements in step with widgets that are replaced from build to build, reusing an
 * element where the widget's type and key still match. A change marks an element dirty and puts it
 * in the BuildOwner's set; buildScope then rebuilds from the top down, and each component passes
 * what it built to updateChild, which keeps, updates, replaces or drops the child. Dropped
 * elements stay inactive until the outermost scope ends, so that a GlobalKey can bring them back
 * elsewhere, and are then unmounted. A build, update or mount that throws is reported and leaves
 * an error box in its place.
 */
#include "toolkit/widgets/framework.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "toolkit/core/error_report.h"
#include "toolkit/core/errors.h"
#include "toolkit/widgets/error_box.h"
#include "toolkit/widgets/render_object_widget.h"

namespace tk {

// The dynamic types are compared, so a subclass does not match its base. Position in the tree
// plays no part; updateChild and the list matching decide which pairs are compared.
bool Widget::canUpdate(const Widget& oldWidget, const Widget& newWidget) {
    return typeid(oldWidget) == typeid(newWidget) && keysEqual(oldWidget.key, newWidget.key);
}

// Swallows whatever fn throws after reporting it, so a lifecycle step that calls a State hook
// carries on with the steps after it. The result tells a caller whether fn ran to its end.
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

// A component has no render object of its own: renderObjectElement passes the question down to its
// child, so the answer is the nearest one below, or null while there is none.
RenderBox* Element::findRenderObject() const {
    auto* element = const_cast<Element*>(this)->renderObjectElement();
    return element != nullptr ? &element->renderObject() : nullptr;
}

// Throws rather than returning null, so it can be called only once mount has set the owner, and
// only under an owner that was given a binding.
WidgetsBinding& Element::binding() const {
    if (_owner == nullptr || _owner->binding() == nullptr) {
        throw StateError("This element is not part of a widgets binding.");
    }
    return *_owner->binding();
}

// Starts at the parent, not at the element itself, and goes up to the root unless the visitor
// returns false.
void Element::visitAncestorElements(const std::function<bool(Element&)>& visitor) const {
    for (Element* ancestor = _parent; ancestor != nullptr; ancestor = ancestor->_parent) {
        if (!visitor(*ancestor)) {
            return;
        }
    }
}

// Looks the type up in the map shared down the tree, so no walk over the ancestors is needed. The
// link is recorded on both sides: the ancestor uses _dependents to notify, and deactivate uses
// _dependencies to take the element out again.
const InheritedWidget* Element::dependOnInheritedWidgetOfType(std::type_index type) {
    if (!_inheritedWidgets) {
        return nullptr;
    }
    const auto it = _inheritedWidgets->find(type);
    if (it == _inheritedWidgets->end()) {
        return nullptr;
    }
    InheritedElement* ancestor = it->second;
    // A build may ask for the same type many times; the ancestor is recorded once.
    if (std::find(_dependencies.begin(), _dependencies.end(), ancestor) == _dependencies.end()) {
        _dependencies.push_back(ancestor);
        ancestor->_dependents.insert(this);
    }
    return static_cast<const InheritedWidget*>(&ancestor->widget());
}

// A second call before the rebuild does nothing, and neither does a call on an inactive element.
// An element already dirty when it was deactivated keeps its flag, and activate schedules it
// again.
void Element::markNeedsBuild() {
    if (_lifecycle != Lifecycle::active || _dirty) {
        return;
    }
    _dirty = true;
    _owner->scheduleBuildFor(*this);
}

void Element::visitChildren(const std::function<void(Element&)>&) const {}

// Parent, owner and depth have to be set first: the inherited map is read from the parent, and the
// build order uses the depth. A root has depth 0, its child 1. Subclasses call this before they
// build anything.
void Element::mount(Element* parent, BuildOwner& owner) {
    _parent = parent;
    _owner = &owner;
    _depth = parent != nullptr ? parent->_depth + 1 : 0;
    _updateInheritance();
    _lifecycle = Lifecycle::active;
    _registerGlobalKey();
}

// Shares the parent's map by pointer instead of copying it. InheritedElement overrides this to add
// itself in a copy.
void Element::_updateInheritance() {
    _inheritedWidgets = _parent != nullptr ? _parent->_inheritedWidgets : nullptr;
}

void Element::update(const WidgetPtr& newWidget) {
    _widget = newWidget;
}

// A forced rebuild may leave the element in the owner's dirty set; when its turn comes there, the
// cleared flag makes the second call return at once.
void Element::rebuild(bool force) {
    if (_lifecycle != Lifecycle::active || (!_dirty && !force)) {
        return;
    }
    // Cleared before the work, so that a markNeedsBuild made during the rebuild schedules another
    // one instead of being ignored.
    _dirty = false;
    performRebuild();
}

void Element::didChangeDependencies() {
    markNeedsBuild();
}

// Cuts the links to inherited ancestors, which would otherwise keep a raw pointer to this element
// and notify it after it left. _hadDependencies remembers that there were some, for activate.
void Element::deactivate() {
    _hadDependencies = !_dependencies.empty();
    for (InheritedElement* ancestor : _dependencies) {
        ancestor->_dependents.erase(this);
    }
    _dependencies.clear();
    _lifecycle = Lifecycle::inactive;
    // Out of the build order, which is by depth: it may come back at another.
    _owner->forget(*this);
}

// Expects the new parent and depth to be set already, since the inherited map is taken from that
// parent and the owner orders its set by depth.
void Element::activate() {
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

// The last step of an element's life: afterwards neither the key nor the owner's sets point at it,
// so it can be destroyed.
void Element::unmount() {
    _unregisterGlobalKey();
    _owner->forget(*this);
    _lifecycle = Lifecycle::defunct;
}

// For elements without children. Those that have some hand over ownership of the given child and
// empty its slot.
std::unique_ptr<Element> Element::forgetChild(Element&) {
    return nullptr;
}

void Element::_deactivateRecursively() {
    deactivate();
    visitChildren([](Element& child) { child._deactivateRecursively(); });
}

// Only the top element gets a new parent; the links inside the moved subtree stay as they are.
// Depths are counted anew, so a subtree moved under a parent of depth 4 starts at 5.
void Element::_activateUnder(Element& parent) {
    _parent = &parent;
    _activateRecursively(parent._depth + 1);
}

// Parents come before children, because each child takes its inherited map from a parent that must
// already have its new one.
void Element::_activateRecursively(int depth) {
    _depth = depth;
    activate();
    visitChildren([depth](Element& child) { child._activateRecursively(depth + 1); });
}

// Children go first, so a state is disposed while the elements above it still exist.
void Element::_unmountRecursively() {
    visitChildren([](Element& child) { child._unmountRecursively(); });
    unmount();
}

// Takes the subtree out of use but leaves its fate to the owner: within a build it waits to be
// retaken, outside of one it is unmounted at once. The null parent also tells _retake to look
// among the inactive elements.
void Element::discardChild(std::unique_ptr<Element> child) {
    child->_deactivateRecursively();
    // Its old parent may be gone by the time it is unmounted.
    child->_parent = nullptr;
    _owner->_keepInactive(std::move(child));
}

void Element::_registerGlobalKey() {
    const auto* key = dynamic_cast<const GlobalKey*>(_widget->key.get());
    if (key == nullptr) {
        return;
    }
    // An inactive holder is on its way out: discarded in this build.
    if (key->_element != nullptr && key->_element != this &&
        key->_element->_lifecycle == Lifecycle::active) {
        // The active holder keeps the key. The newcomer stays in the tree without it, so the key's
        // state and render box remain those of the first element.
        reportError(
            std::make_exception_ptr(StateError("A GlobalKey was used by two widgets at once: " +
                                               widgetTypeName(*_widget))),
            "while mounting a widget");
        return;
    }
    key->_element = this;
}

// The key may already point at a newer element, mounted while this one was inactive. Only the
// current holder clears it.
void Element::_unregisterGlobalKey() {
    const auto* key = dynamic_cast<const GlobalKey*>(_widget->key.get());
    if (key != nullptr && key->_element == this) {
        key->_element = nullptr;
    }
}

namespace {

const GlobalKey* globalKeyOf(const Widget& widget) {
    return dynamic_cast<const GlobalKey*>(widget.key.get());
}

}  // namespace

// Brings one child slot up to date and returns what belongs in it. A null widget empties the slot;
// a matching child is kept; otherwise the old child is discarded and a new one is made or retaken
// through a GlobalKey. The caller stores the result in place of the child it moved in.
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
            // Claimed even though the child stays where it is, so that another widget with this
            // key later in the same build cannot pull the element away.
            if (const GlobalKey* key = globalKeyOf(*newWidget)) {
                _owner->_claim(*key);
            }
            // The very same widget object means nothing changed from above, so the whole subtree
            // is skipped. Elements below that are dirty themselves are still rebuilt from the
            // owner's set.
            return child->_widget == newWidget ? std::move(child)
                                               : _update(std::move(child), newWidget);
        }
        // Discarded before the new child is made, so a GlobalKey on the old one no longer has an
        // active holder when its replacement mounts.
        discardChild(std::move(child));
    }
    return _inflate(newWidget);
}

// A child whose update threw may be half changed, so it is discarded and an error box takes its
// slot.
std::unique_ptr<Element> Element::_update(std::unique_ptr<Element> child,
                                          const WidgetPtr& newWidget) {
    try {
        child->update(newWidget);
        return child;
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        reportError(error, "while updating " + widgetTypeName(*newWidget));
        discardChild(std::move(child));
        return _errorBox(error);
    }
}

// Makes the element for a widget, or moves an existing one here by its GlobalKey. A moved element
// is activated under this parent first and updated afterwards, so the update runs with the new
// depth and inherited values.
std::unique_ptr<Element> Element::_inflate(const WidgetPtr& widget) {
    // A key claimed elsewhere in this build is a duplicate: the new element
    // does not get it, and mounting reports that.
    if (const GlobalKey* key = globalKeyOf(*widget); key != nullptr && _owner->_claim(*key)) {
        if (std::unique_ptr<Element> retaken = _retake(*key, *widget)) {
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
            // Only an element that got as far as active is torn down this way. One still initial
            // has not finished Element::mount, and deactivate relies on the owner set there.
            created->_deactivateRecursively();
            created->_unmountRecursively();
        }
        return _errorBox(error);
    }
}

// The element that key holds, taken from wherever it is (its parent, or the
// inactive elements of this build) when it can show widget here.
std::unique_ptr<Element> Element::_retake(const GlobalKey& key, const Widget& widget) {
    Element* element = key._element;
    if (element == nullptr || !Widget::canUpdate(element->widget(), widget)) {
        return nullptr;
    }
    // The walk begins at this element, so a key held by the would-be parent itself is refused as
    // well. Moving it would close the tree into a loop.
    for (const Element* ancestor = this; ancestor != nullptr; ancestor = ancestor->_parent) {
        if (ancestor == element) {
            return nullptr;  // it cannot move below itself
        }
    }
    // Only the top of a discarded subtree has lost its parent; an element deeper inside it still
    // has one and is fetched from there below.
    if (element->_parent == nullptr) {
        return _owner->_takeInactive(*element);
    }
    // The old parent gives up ownership and is left with an empty slot. An element from a
    // discarded subtree is inactive already; one from the live tree has to be deactivated before
    // it can be activated under its new parent.
    std::unique_ptr<Element> taken = element->_parent->forgetChild(*element);
    if (taken && taken->_lifecycle == Lifecycle::active) {
        taken->_deactivateRecursively();
    }
    return taken;
}

std::unique_ptr<Element> Element::_errorBox(const std::exception_ptr& error) {
    auto widget = std::make_shared<ErrorBox>(errorMessage(error));
    std::unique_ptr<Element> box = widget->createElement();
    box->mount(this, *_owner);
    return box;
}

namespace {

bool anyKeyed(const std::vector<std::unique_ptr<Element>>& elements,
              std::span<const WidgetPtr> widgets) {
    return std::any_of(elements.begin(), elements.end(),
                       [](const auto& element) { return element->widget().key != nullptr; }) ||
           std::any_of(widgets.begin(), widgets.end(),
                       [](const WidgetPtr& widget) { return widget->key != nullptr; });
}

}  // namespace

// Matches old elements to new widgets, then updates slot by slot. Keyed widgets find their element
// at any index, unkeyed ones take the unkeyed elements in order. With old children A (key 1), B, C
// (key 2) and new widgets with key 2, none, key 1, the slots get C, B, A, provided the types
// agree.
std::vector<std::unique_ptr<Element>> Element::updateChildren(
    std::vector<std::unique_ptr<Element>> old, std::span<const WidgetPtr> widgets) {
    if (!anyKeyed(old, widgets)) {
        return _updateUnkeyedChildren(std::move(old), widgets);
    }
    // From key hash to index in old. Different keys may share a hash, so canUpdate makes the final
    // choice among the candidates.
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
                // A candidate already matched is null here, so a second widget with an equal key
                // does not get the same element and is given a new one.
                if (candidate && Widget::canUpdate(*candidate->_widget, widget)) {
                    matched[j] = std::move(candidate);
                    break;
                }
            }
        } else if (nextUnkeyed < unkeyed.size()) {
            // The index moves on even when the types differ. With old unkeyed children Text, Box
            // and the single new widget Box, Box is compared with Text only: both old elements go
            // and a new Box is made.
            std::unique_ptr<Element>& candidate = old[unkeyed[nextUnkeyed++]];
            if (Widget::canUpdate(*candidate->_widget, widget)) {
                matched[j] = std::move(candidate);
            }
        }
    }
    // Leftovers are discarded before the first new child is made, so that a GlobalKey widget in
    // the list can still retake one of them.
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

// Without keys each widget takes the element at its index, in place: most
// lists have none, and every rebuild of a big tree matches a list for each
// of its elements.
std::vector<std::unique_ptr<Element>> Element::_updateUnkeyedChildren(
    std::vector<std::unique_ptr<Element>> children, std::span<const WidgetPtr> widgets) {
    // With five children and three widgets, the elements at 3 and 4 are discarded here, and so is
    // any of the first three that does not match. The resize then drops or adds only null slots.
    for (size_t i = 0; i < children.size(); ++i) {
        if (i >= widgets.size() || !Widget::canUpdate(*children[i]->_widget, *widgets[i])) {
            discardChild(std::move(children[i]));
        }
    }
    children.resize(widgets.size());
    for (size_t j = 0; j < widgets.size(); ++j) {
        children[j] = updateChild(std::move(children[j]), widgets[j]);
    }
    return children;
}

// BuildOwner ---------------------------------------------------------------

BuildOwner::BuildOwner(WidgetsBinding* binding, std::function<void()> onBuildScheduled)
    : _binding(binding), _onBuildScheduled(std::move(onBuildScheduled)) {}

BuildOwner::~BuildOwner() = default;

// Bypasses the inactive list: nothing may retake a root, so it is unmounted at once and destroyed
// when this returns.
void BuildOwner::unmountRoot(std::unique_ptr<Element> root) {
    root->_deactivateRecursively();
    root->_unmountRecursively();
}

// Only the step from an empty set to a filled one calls _onBuildScheduled, so ten elements marked
// in a row ask for one build.
void BuildOwner::scheduleBuildFor(Element& element) {
    const bool first = _dirtyElements.empty();
    _dirtyElements.insert(&element);
    if (first && _onBuildScheduled) {
        _onBuildScheduled();
    }
}

// Put off until buildScope has no more elements to rebuild, so an element with several changed
// descendants updates its render children once.
void BuildOwner::scheduleRenderChildrenUpdate(RenderObjectElement& element) {
    _renderChildrenToUpdate.insert(&element);
}

// Both sets hold raw pointers, so this must run before an element is destroyed.
void BuildOwner::forget(Element& element) {
    _dirtyElements.erase(&element);
    _renderChildrenToUpdate.erase(&element);
}

void BuildOwner::_keepInactive(std::unique_ptr<Element> element) {
    _inactive.push_back(std::move(element));
    // Outside a build no later widget could retake the element, so there is nothing to wait for.
    if (_scopeDepth == 0) {
        _finalizeTree();
    }
}

// Hands ownership back to the caller. Null means the element is not waiting here, and the caller
// then makes a new one.
std::unique_ptr<Element> BuildOwner::_takeInactive(Element& element) {
    const auto it = std::find_if(_inactive.begin(), _inactive.end(),
                                 [&](const auto& inactive) { return inactive.get() == &element; });
    if (it == _inactive.end()) {
        return nullptr;
    }
    std::unique_ptr<Element> taken = std::move(*it);
    _inactive.erase(it);
    return taken;
}

// True for the first widget that uses the key in a build, false for another one. Keys are told
// apart by address.
bool BuildOwner::_claim(const GlobalKey& key) {
    // Claims last one build; outside of one there is nothing to compare with.
    return _scopeDepth == 0 || _claimedKeys.insert(&key).second;
}

void BuildOwner::_finalizeTree() {
    // Unmounting runs dispose, which may discard more.
    while (!_inactive.empty()) {
        // Moved out first, so that a discard made by a dispose adds to a fresh list and not to the
        // one being walked.
        std::vector<std::unique_ptr<Element>> inactive = std::move(_inactive);
        _inactive.clear();
        for (const std::unique_ptr<Element>& element : inactive) {
            element->_unmountRecursively();
        }
    }
    _claimedKeys.clear();
}

namespace {

// The scope itself counts as within.
bool isWithin(const Element& element, const Element* scope) {
    for (const Element* e = &element; e != nullptr; e = e->parent()) {
        if (e == scope) {
            return true;
        }
    }
    return false;
}

}  // namespace

// Runs callback, then rebuilds the dirty elements at or below scope, or all of them when scope is
// null. Scopes may nest: inactive elements wait until the outermost ends, and the Depth destructor
// sees to that even when an exception leaves early.
void BuildOwner::buildScope(const std::function<void()>& callback, Element* scope) {
    struct Depth {
        BuildOwner& owner;
        explicit Depth(BuildOwner& owner) : owner(owner) { ++owner._scopeDepth; }
        ~Depth() {
            if (--owner._scopeDepth == 0) {
                owner._finalizeTree();
            }
        }
    } depth(*this);
    if (callback) {
        callback();
    }
    // Elements are taken one at a time, shallowest first: a rebuild may
    // discard or dirty others, and the set always reflects that.
    std::vector<Element*> outside;
    while (!_dirtyElements.empty()) {
        Element* element = *_dirtyElements.begin();
        _dirtyElements.erase(_dirtyElements.begin());
        // Set aside and not put back at once, or the loop would meet the same element again and
        // not end.
        if (scope != nullptr && !isWithin(*element, scope)) {
            outside.push_back(element);
            continue;
        }
        element->rebuild();
    }
    // Returned directly, without scheduleBuildFor, so no new build is asked for on their behalf.
    // Their dirty flags are still set.
    _dirtyElements.insert(outside.begin(), outside.end());
    // Runs after the rebuilds, when the children are settled, and is not limited to scope. The
    // cast holds because scheduleRenderChildrenUpdate, which fills the set, accepts only a
    // RenderObjectElement.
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
    // Forced, since a new element has not been marked dirty.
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
    // The error box goes through updateChild like any other widget, so the next build that
    // succeeds with another type replaces it.
    _child = updateChild(std::move(_child), built);
}

// Leaves _child null, so if this element is rebuilt later, updateChild starts from an empty slot.
std::unique_ptr<Element> ComponentElement::forgetChild(Element& child) {
    return _child.get() == &child ? std::move(_child) : nullptr;
}

namespace {

class StatelessElement : public ComponentElement {
public:
    using ComponentElement::ComponentElement;

    void update(const WidgetPtr& newWidget) override {
        ComponentElement::update(newWidget);
        // Forced because the new widget may carry other values although nothing marked the element
        // dirty.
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

// Usable from initState through dispose. In the state's own constructor the element is not linked
// yet, and after unmount the link is gone, so both throw.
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
    // Calls Element::mount and not ComponentElement::mount, which would build before initState has
    // run. The order is initState, didChangeDependencies, build.
    Element::mount(parent, owner);
    guardedFor("while initializing the state of", widget(), [&] { _state->initState(); });
    guardedFor("while initializing the state of", widget(),
               [&] { _state->didChangeDependencies(); });
    rebuild(true);
}

void StatefulElement::update(const WidgetPtr& newWidget) {
    // Holds the old widget alive for updateWidget, which runs when the element and the state
    // already show the new one.
    const WidgetPtr oldWidget = widgetPtr();
    ComponentElement::update(newWidget);
    _state->_widget = newWidget;
    guardedFor("while updating the state of", widget(), [&] { _state->updateWidget(*oldWidget); });
    rebuild(true);
}

// Only notes the change. The state's hook runs just before the next build, once for however many
// inherited widgets changed until then.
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

// The state goes first, while its inherited links are still in place; activate turns the order
// around, so the hook there sees the new place.
void StatefulElement::deactivate() {
    guardedFor("while deactivating the state of", widget(), [&] { _state->deactivate(); });
    ComponentElement::deactivate();
}

void StatefulElement::activate() {
    ComponentElement::activate();
    guardedFor("while activating the state of", widget(), [&] { _state->activate(); });
}

void StatefulElement::unmount() {
    // Disposed while _element is still set, so dispose can use context. Clearing the link
    // afterwards turns a late setState from a timer or callback into a no-op.
    guardedFor("while disposing the state of", widget(), [&] { _state->dispose(); });
    _state->_element = nullptr;
    ComponentElement::unmount();
}

// Proxies and inherited widgets ----------------------------------------------

void ProxyElement::update(const WidgetPtr& newWidget) {
    ComponentElement::update(newWidget);
    rebuild(true);
}

// Returns the child it was given. If a new proxy widget holds the same child object, updateChild
// leaves the subtree below untouched.
WidgetPtr ProxyElement::build() {
    return static_cast<const ProxyWidget&>(widget()).child;
}

std::unique_ptr<Element> InheritedWidget::createElement() const {
    return std::make_unique<InheritedElement>(*this);
}

// Works on a copy, so siblings and ancestors do not see this entry. An outer widget of the same
// type is replaced in it, which makes the nearest one win. The key is the exact runtime type.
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
        // Element and StatefulElement only mark themselves here, so the set of dependents does not
        // change during the walk.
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
    // Enough for a 64-bit address: 11 characters of prefix, up to 18 for 0x and the digits, the
    // bracket and the terminator make 31.
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "[GlobalKey#%p]", static_cast<const void*>(this));
    return buffer;
}

// Null while the key has no element, and also when its element does not belong to a stateful
// widget.
StateBase* GlobalKey::currentState() const {
    auto* element = dynamic_cast<StatefulElement*>(_element);
    return element != nullptr ? &element->state() : nullptr;
}

RenderBox* GlobalKey::currentRenderBox() const {
    return _element != nullptr ? _element->findRenderObject() : nullptr;
}

}  // namespace tk
