#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <span>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "toolkit/widgets/build_context.h"
#include "toolkit/widgets/widget.h"

namespace tk {

class BuildOwner;
class GlobalKey;
class InheritedElement;
class RenderObjectElement;

// The instance of a widget at one place of the tree. Elements persist across
// rebuilds while the widgets at their place can update them.
//
// The lifecycle lives in element.cpp, the matching of children to new
// widgets in element_children.cpp, inherited values in inherited_widget.cpp
// and global keys in global_key.cpp.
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

}  // namespace tk
