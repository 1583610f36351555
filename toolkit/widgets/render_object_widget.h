#pragma once

#include <memory>
#include <span>
#include <vector>

#include "toolkit/rendering/render_box.h"
#include "toolkit/widgets/framework.h"

namespace tk {

// A widget backed by a render box, with any number of child widgets (null
// children are left out). The same class serves leaves, boxes with one child
// and layouts with many.
class RenderObjectWidget : public Widget {
public:
    RenderObjectWidget(KeyPtr key, std::vector<WidgetPtr> children);
    // One child, or none when null, is kept in the widget itself: a list of
    // its own would be one more block to make and free at every rebuild of
    // the many boxes that wrap a single child.
    RenderObjectWidget(KeyPtr key, WidgetPtr child);

    virtual RenderBoxPtr createRenderObject(BuildContext& context) const = 0;
    // Brings a render box made by a widget of the same type up to date with
    // this widget; setters that get equal values must not dirty the box.
    virtual void updateRenderObject(BuildContext& context, RenderBox& renderObject) const;
    std::unique_ptr<Element> createElement() const override;

    std::span<const WidgetPtr> children() const;

private:
    const WidgetPtr _child;
    const std::vector<WidgetPtr> _children;
};

class RenderObjectElement : public Element {
public:
    explicit RenderObjectElement(const RenderObjectWidget& widget);
    ~RenderObjectElement() override;

    RenderBox& renderObject() const { return *_renderObject; }
    const RenderBoxPtr& renderObjectPtr() const { return _renderObject; }

    void mount(Element* parent, BuildOwner& owner) override;
    void update(const WidgetPtr& newWidget) override;
    void visitChildren(const std::function<void(Element&)>& visitor) const override;
    RenderObjectElement* renderObjectElement() override { return this; }

    // Gives the render box the render boxes of the child elements, in order,
    // and applies the parent data widgets between them and this element.
    // An element that keeps its children elsewhere hands them over itself.
    virtual void updateRenderChildren();

protected:
    const RenderObjectWidget& renderObjectWidget() const {
        return static_cast<const RenderObjectWidget&>(widget());
    }
    void performRebuild() override;
    void deactivate() override;
    void activate() override;
    void unmount() override;
    std::unique_ptr<Element> forgetChild(Element& child) override;
    // Brings the child elements up to date after the widget changed; by
    // default from the widget's children.
    virtual void updateChildElements();
    void setChildElements(std::span<const WidgetPtr> widgets);

private:
    void _attachToAncestor();
    // Whether the render box holds the child elements' boxes, in order.
    bool _showsChildBoxes() const;
    void _applyParentData();

    RenderBoxPtr _renderObject;
    RenderObjectElement* _ancestorRenderObjectElement = nullptr;
    std::vector<std::unique_ptr<Element>> _children;
};

// Writes data about its child into the parent data that the nearest render
// box above it keeps for the child's render box (Positioned, Expanded).
class ParentDataWidget : public ProxyWidget {
public:
    using ProxyWidget::ProxyWidget;

    // Must mark the parent of renderObject as needing layout when the data
    // changes, and leave it clean otherwise.
    virtual void applyParentData(RenderBox& renderObject) const = 0;
    std::unique_ptr<Element> createElement() const override;

protected:
    // The parent data as T; throws ArgumentError naming this widget when
    // the render box's parent keeps another kind.
    template <typename T>
    T& parentDataOf(RenderBox& renderObject) const {
        auto* data = dynamic_cast<T*>(&renderObject.parentData());
        if (data == nullptr) {
            _wrongParent();
        }
        return *data;
    }

private:
    [[noreturn]] void _wrongParent() const;
};

class ParentDataElement : public ProxyElement {
public:
    using ProxyElement::ProxyElement;
    void update(const WidgetPtr& newWidget) override;
};

}  // namespace tk
