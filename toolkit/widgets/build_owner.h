#pragma once

#include <functional>
#include <memory>
#include <set>
#include <unordered_set>
#include <vector>

#include "toolkit/rendering/deferred_teardown.h"
#include "toolkit/widgets/element.h"

namespace tk {

class GlobalKey;
class RenderObjectElement;
class WidgetsBinding;

// Orders the rebuilds of dirty elements, parents before children, and the
// deferred re-collection of render children after building. Elements
// discarded during a build wait, inactive, until it ends: a GlobalKey may take
// one to another place meanwhile; the others are unmounted then.
class BuildOwner {
public:
    // onBuildScheduled runs when the first element becomes dirty.
    BuildOwner(WidgetsBinding* binding, std::function<void()> onBuildScheduled);
    ~BuildOwner();
    BuildOwner(const BuildOwner&) = delete;
    BuildOwner& operator=(const BuildOwner&) = delete;

    WidgetsBinding* binding() const { return _binding; }
    bool hasDirtyElements() const { return !_dirtyElements.empty(); }

    // Runs callback, then rebuilds the dirty elements (all of them, or only
    // those below scope when given), then brings the render tree in line.
    void buildScope(const std::function<void()>& callback = {}, Element* scope = nullptr);
    // Runs work (a frame's build and layout, whose builders build in scopes
    // of their own) keeping the elements discarded meanwhile inactive until
    // it ends, so that a GlobalKey can take one from a builder to another
    // laid out later.
    void keepInactiveDuring(const std::function<void()>& work);

    // Takes a root element out of the tree: every state is deactivated and
    // disposed.
    void unmountRoot(std::unique_ptr<Element> root);

    void scheduleBuildFor(Element& element);
    void scheduleRenderChildrenUpdate(RenderObjectElement& element);
    void forget(Element& element);

    // The render subtrees of unmounted elements, which the binding frees
    // after the frame that removed them.
    DeferredTeardown& teardown() { return _teardown; }

private:
    friend class Element;

    void _keepInactive(std::unique_ptr<Element> element);
    std::unique_ptr<Element> _takeInactive(Element& element);
    // False when another place of the tree took the key in this build.
    bool _claim(const GlobalKey& key);
    void _finalizeTree();

    struct ByDepth {
        bool operator()(const Element* a, const Element* b) const {
            return a->depth() != b->depth() ? a->depth() < b->depth() : a < b;
        }
    };

    WidgetsBinding* _binding;
    std::function<void()> _onBuildScheduled;
    std::set<Element*, ByDepth> _dirtyElements;
    std::set<Element*, ByDepth> _renderChildrenToUpdate;
    std::vector<std::unique_ptr<Element>> _inactive;
    std::unordered_set<const GlobalKey*> _claimedKeys;
    int _scopeDepth = 0;
    int _keepDepth = 0;
    DeferredTeardown _teardown;
};

}  // namespace tk
