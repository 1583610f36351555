#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "toolkit/core/keys.h"
#include "toolkit/core/type_name.h"
#include "toolkit/rendering/deferred_teardown.h"

namespace tk {

class BuildOwner;
class Element;
class GlobalKey;
class InheritedElement;
class InheritedWidget;
class RenderBox;
class RenderObjectElement;
class StateBase;
class WidgetsBinding;

// An immutable description of a part of the user interface. Widgets are
// shared and never change; rebuilding makes new ones, and the element tree
// decides which existing elements (and their state) they update.
class Widget : public std::enable_shared_from_this<Widget> {
public:
    explicit Widget(KeyPtr key = nullptr) : key(std::move(key)) {}
    virtual ~Widget() = default;
    Widget(const Widget&) = delete;
    Widget& operator=(const Widget&) = delete;

    virtual std::unique_ptr<Element> createElement() const = 0;

    // Whether an element showing oldWidget can show newWidget in place: the
    // same dynamic type and equal keys.
    static bool canUpdate(const Widget& oldWidget, const Widget& newWidget);

    const KeyPtr key;
};

using WidgetPtr = std::shared_ptr<const Widget>;

inline std::string widgetTypeName(const Widget& widget) {
    return typeName(typeid(widget));
}

// guarded() with the context "<doing> <widget type>", which is only spelled
// out when fn fails: demangling on every build would cost more than the build.
bool guardedFor(std::string_view doing, const Widget& widget, const std::function<void()>& fn);

// An element's view of itself, handed to builders.
class BuildContext {
public:
    virtual ~BuildContext() = default;

    virtual const Widget& widget() const = 0;
    virtual bool mounted() const = 0;
    // The nearest render box at or below this place in the tree.
    virtual RenderBox* findRenderObject() const = 0;
    virtual WidgetsBinding& binding() const = 0;
    // Nearest first; the visitor answers false to stop.
    virtual void visitAncestorElements(const std::function<bool(Element&)>& visitor) const = 0;
    // The nearest inherited widget of exactly this type, or null; the
    // caller is rebuilt when it changes (see InheritedWidget).
    virtual const InheritedWidget* dependOnInheritedWidgetOfType(std::type_index type) = 0;

    template <typename T>
    const T* dependOnInheritedWidgetOfExactType() {
        return static_cast<const T*>(dependOnInheritedWidgetOfType(typeid(T)));
    }
    template <typename T>
    const T* findAncestorWidgetOfExactType() const;
    template <typename S>
    S* findAncestorStateOfType() const;
};

// The instance of a widget at one place of the tree. Elements persist across
// rebuilds while the widgets at their place can update them.
class Element : public BuildContext {
public:
    explicit Element(const Widget& widget);
    ~Element() override;
    Element(const Element&) = delete;
    Element& operator=(const Element&) = delete;

    const Widget& widget() const override { return *_widget; }
    const WidgetPtr& widgetPtr() const { return _widget; }
    Element* parent() const { return _parent; }
    int depth() const { return _depth; }
    bool mounted() const override { return _lifecycle == Lifecycle::active; }
    bool dirty() const { return _dirty; }
    BuildOwner& owner() const { return *_owner; }

    RenderBox* findRenderObject() const override;
    WidgetsBinding& binding() const override;
    void visitAncestorElements(const std::function<bool(Element&)>& visitor) const override;
    const InheritedWidget* dependOnInheritedWidgetOfType(std::type_index type) override;

    // Schedules a rebuild of this element in the next frame.
    void markNeedsBuild();
    virtual void visitChildren(const std::function<void(Element&)>& visitor) const;
    // The nearest render-object element at or below this one.
    virtual RenderObjectElement* renderObjectElement() = 0;

    // Framework entry points.
    virtual void mount(Element* parent, BuildOwner& owner);
    virtual void update(const WidgetPtr& newWidget);
    // Rebuilds when dirty (or always with force), unless unmounted.
    void rebuild(bool force = false);
    // An inherited widget this element depends on changed.
    virtual void didChangeDependencies();

protected:
    virtual void performRebuild() {}
    // Leaving the tree: discarded, or taken to another place by its
    // GlobalKey, which brings it back with activate() in the same frame.
    virtual void deactivate();
    virtual void activate();
    // Leaves the tree for good, at the end of the build that discarded it.
    virtual void unmount();
    // Gives up child, which a GlobalKey takes to another place; null when
    // this element cannot let it go.
    virtual std::unique_ptr<Element> forgetChild(Element& child);

    // The element that shows newWidget where child was: child itself (same
    // widget object), child updated (same type and key), or a new element
    // (child discarded), which is the element a GlobalKey of newWidget holds
    // elsewhere, if any. A null widget discards child and answers null.
    //
    // Never throws: a widget whose element cannot be created, mounted or
    // updated is reported and an ErrorBox stands in its place.
    std::unique_ptr<Element> updateChild(std::unique_ptr<Element> child,
                                         const WidgetPtr& newWidget);
    // Keyed children are matched by key wherever they moved, unkeyed ones in
    // order; elements left over are discarded before new ones are mounted.
    std::vector<std::unique_ptr<Element>> updateChildren(std::vector<std::unique_ptr<Element>> old,
                                                         std::span<const WidgetPtr> widgets);
    // Deactivates child now; it is unmounted at the end of the build, unless
    // its GlobalKey brings it back meanwhile.
    void discardChild(std::unique_ptr<Element> child);

private:
    enum class Lifecycle { initial, active, inactive, defunct };
    using InheritedMap = std::unordered_map<std::type_index, InheritedElement*>;

    std::unique_ptr<Element> _update(std::unique_ptr<Element> child, const WidgetPtr& newWidget);
    std::vector<std::unique_ptr<Element>> _updateUnkeyedChildren(
        std::vector<std::unique_ptr<Element>> children, std::span<const WidgetPtr> widgets);
    std::unique_ptr<Element> _inflate(const WidgetPtr& widget);
    std::unique_ptr<Element> _retake(const GlobalKey& key, const Widget& widget);
    std::unique_ptr<Element> _errorBox(const std::exception_ptr& error);
    void _activateUnder(Element& parent);
    void _activateRecursively(int depth);
    void _deactivateRecursively();
    void _unmountRecursively();
    virtual void _updateInheritance();
    void _registerGlobalKey();
    void _unregisterGlobalKey();

    friend class BuildOwner;
    friend class InheritedElement;

    WidgetPtr _widget;
    Element* _parent = nullptr;
    BuildOwner* _owner = nullptr;
    int _depth = 0;
    Lifecycle _lifecycle = Lifecycle::initial;
    bool _dirty = false;
    bool _hadDependencies = false;  // while inactive
    std::shared_ptr<const InheritedMap> _inheritedWidgets;
    std::vector<InheritedElement*> _dependencies;
};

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
    DeferredTeardown _teardown;
};

// An element with one child made by a build step.
class ComponentElement : public Element {
public:
    using Element::Element;

    void mount(Element* parent, BuildOwner& owner) override;
    void visitChildren(const std::function<void(Element&)>& visitor) const override;
    RenderObjectElement* renderObjectElement() override;

protected:
    virtual WidgetPtr build() = 0;
    void performRebuild() override;
    std::unique_ptr<Element> forgetChild(Element& child) override;

private:
    std::unique_ptr<Element> _child;
};

// A widget made of other widgets, from its own configuration only.
class StatelessWidget : public Widget {
public:
    using Widget::Widget;
    virtual WidgetPtr build(BuildContext& context) const = 0;
    std::unique_ptr<Element> createElement() const override;
};

// A widget whose element keeps a State across rebuilds.
class StatefulWidget : public Widget {
public:
    using Widget::Widget;
    virtual std::unique_ptr<StateBase> createState() const = 0;
    std::unique_ptr<Element> createElement() const override;
};

class StatefulElement;

// The state of a StatefulWidget, kept as long as widgets that can update its
// element arrive at its place. Derive from State<YourWidget>.
//
// Lifecycle: initState, didChangeDependencies, build; on every new widget
// didUpdateWidget(old) then build; build again after setState or when an
// inherited widget it depends on changes; deactivate when the element leaves
// the tree, then dispose once at the end of that frame's build, unless a
// GlobalKey moved the element elsewhere in the frame: then activate, and
// the state lives on there.
class StateBase {
public:
    virtual ~StateBase() = default;

    virtual void initState() {}
    virtual void didChangeDependencies() {}
    virtual void deactivate() {}
    virtual void activate() {}
    virtual void dispose() {}
    virtual WidgetPtr build(BuildContext& context) = 0;

    // Runs fn and schedules a rebuild. Does nothing after dispose.
    void setState(const std::function<void()>& fn = {});
    bool mounted() const;
    // Valid from initState until dispose.
    BuildContext& context() const;
    const WidgetPtr& widgetPtr() const { return _widget; }

protected:
    virtual void updateWidget(const Widget& oldWidget) = 0;

private:
    friend class StatefulElement;
    StatefulElement* _element = nullptr;
    WidgetPtr _widget;
};

template <typename W>
class State : public StateBase {
public:
    const W& widget() const { return static_cast<const W&>(*widgetPtr()); }
    virtual void didUpdateWidget(const W&) {}

private:
    void updateWidget(const Widget& oldWidget) final {
        didUpdateWidget(static_cast<const W&>(oldWidget));
    }
};

class StatefulElement : public ComponentElement {
public:
    explicit StatefulElement(const StatefulWidget& widget);
    ~StatefulElement() override;

    StateBase& state() const { return *_state; }
    void mount(Element* parent, BuildOwner& owner) override;
    void update(const WidgetPtr& newWidget) override;
    void didChangeDependencies() override;

protected:
    WidgetPtr build() override;
    void performRebuild() override;
    void deactivate() override;
    void activate() override;
    void unmount() override;

private:
    std::unique_ptr<StateBase> _state;
    bool _dependenciesChanged = false;
};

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

// A key that is unique in the whole tree and finds the element that carries
// it, that element's state and its render box. A widget whose GlobalKey moves
// to another parent within a frame keeps its element, state and render box.
class GlobalKey final : public Key {
public:
    bool equals(const Key& other) const override { return this == &other; }
    size_t hash() const override;
    std::string toString() const override;

    Element* currentElement() const { return _element; }
    StateBase* currentState() const;
    template <typename S>
    S* currentStateAs() const {
        return dynamic_cast<S*>(currentState());
    }
    RenderBox* currentRenderBox() const;

private:
    friend class Element;
    friend class BuildOwner;
    mutable Element* _element = nullptr;
};

using GlobalKeyPtr = std::shared_ptr<const GlobalKey>;
inline GlobalKeyPtr makeGlobalKey() {
    return std::make_shared<const GlobalKey>();
}

template <typename T>
const T* BuildContext::findAncestorWidgetOfExactType() const {
    const T* found = nullptr;
    visitAncestorElements([&](Element& element) {
        const Widget& widget = element.widget();
        if (typeid(widget) == typeid(T)) {
            found = static_cast<const T*>(&widget);
            return false;
        }
        return true;
    });
    return found;
}

template <typename S>
S* BuildContext::findAncestorStateOfType() const {
    S* found = nullptr;
    visitAncestorElements([&](Element& element) {
        if (auto* stateful = dynamic_cast<StatefulElement*>(&element)) {
            found = dynamic_cast<S*>(&stateful->state());
        }
        return found == nullptr;
    });
    return found;
}

}  // namespace tk
