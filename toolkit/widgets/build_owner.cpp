/*
 * Carries a build from dirty marks to a settled tree. scheduleBuildFor and
 * scheduleRenderChildrenUpdate fill two sets ordered by depth; buildScope drains the first by
 * rebuilding, then the second. Discarded elements pass into _inactive, which owns them until
 * _takeInactive hands one back or _finalizeTree unmounts them. Two counters, _scopeDepth and
 * _keepDepth, decide when that happens: whichever returns to zero last, while the other is already
 * there, finalizes the tree.
 */
#include "toolkit/widgets/build_owner.h"

#include <algorithm>
#include <utility>

#include "toolkit/widgets/render_object_widget.h"

namespace tk {

BuildOwner::BuildOwner(WidgetsBinding* binding, std::function<void()> onBuildScheduled)
    : _binding(binding), _onBuildScheduled(std::move(onBuildScheduled)) {}

BuildOwner::~BuildOwner() = default;

// Bypasses _inactive, so the root is unmounted here and freed on return. Deactivation comes first,
// as it drops the subtree's dependencies and scheduled work.
void BuildOwner::unmountRoot(std::unique_ptr<Element> root) {
    root->_deactivateRecursively();
    root->_unmountRecursively();
}

void BuildOwner::scheduleBuildFor(Element& element) {
    const bool first = _dirtyElements.empty();
    _dirtyElements.insert(&element);
    // Fires when the set goes from empty to non-empty, so marking three elements in a row asks for
    // one build.
    if (first && _onBuildScheduled) {
        _onBuildScheduled();
    }
}

void BuildOwner::scheduleRenderChildrenUpdate(RenderObjectElement& element) {
    _renderChildrenToUpdate.insert(&element);
}

// Must run while the element still has the depth it was inserted with, since the sets look it up
// by depth.
void BuildOwner::forget(Element& element) {
    _dirtyElements.erase(&element);
    _renderChildrenToUpdate.erase(&element);
}

void BuildOwner::_keepInactive(std::unique_ptr<Element> element) {
    _inactive.push_back(std::move(element));
    // With no build and no keepInactiveDuring running, no later end would collect the element, so
    // it is unmounted at once.
    if (_scopeDepth == 0 && _keepDepth == 0) {
        _finalizeTree();
    }
}

void BuildOwner::keepInactiveDuring(const std::function<void()>& work) {
    struct Keep {
        BuildOwner& owner;
        explicit Keep(BuildOwner& owner) : owner(owner) { ++owner._keepDepth; }
        ~Keep() {
            if (--owner._keepDepth == 0 && owner._scopeDepth == 0) {
                owner._finalizeTree();
            }
        }
    } keep(*this);
    work();
}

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

bool BuildOwner::_claim(const GlobalKey& key) {
    // Claims last one build; outside of one there is nothing to compare with.
    return _scopeDepth == 0 || _claimedKeys.insert(&key).second;
}

void BuildOwner::_finalizeTree() {
    // Unmounting runs dispose, which may discard more.
    while (!_inactive.empty()) {
        std::vector<std::unique_ptr<Element>> inactive = std::move(_inactive);
        _inactive.clear();
        for (const std::unique_ptr<Element>& element : inactive) {
            element->_unmountRecursively();
        }
    }
    _claimedKeys.clear();
}

namespace {

// The scope counts as within itself, so a scoped build also rebuilds the scope element when that
// is dirty.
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
    // Claims last one build; the inactive elements may have to wait longer.
    struct Depth {
        BuildOwner& owner;
        explicit Depth(BuildOwner& owner) : owner(owner) { ++owner._scopeDepth; }
        ~Depth() {
            if (--owner._scopeDepth != 0) {
                return;
            }
            owner._claimedKeys.clear();
            if (owner._keepDepth == 0) {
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
        // Erased before the rebuild, so that an element marked dirty again while it rebuilds can
        // go back into the set.
        _dirtyElements.erase(_dirtyElements.begin());
        if (scope != nullptr && !isWithin(*element, scope)) {
            outside.push_back(element);
            continue;
        }
        element->rebuild();
    }
    // Put back only now: returned inside the loop, they would be picked again and the loop would
    // not end.
    _dirtyElements.insert(outside.begin(), outside.end());
    while (!_renderChildrenToUpdate.empty()) {
        RenderObjectElement* element =
            static_cast<RenderObjectElement*>(*_renderChildrenToUpdate.begin());
        _renderChildrenToUpdate.erase(_renderChildrenToUpdate.begin());
        element->updateRenderChildren();
    }
}

}  // namespace tk
