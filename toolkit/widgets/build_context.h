#pragma once

#include <functional>
#include <typeindex>

namespace tk {

class Element;
class InheritedWidget;
class RenderBox;
class Widget;
class WidgetsBinding;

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
    // Defined with Element (element.h).
    template <typename T>
    const T* findAncestorWidgetOfExactType() const;
    // Defined with StatefulElement (stateful_widget.h).
    template <typename S>
    S* findAncestorStateOfType() const;
};

}  // namespace tk
