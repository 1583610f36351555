#pragma once

#include <functional>
#include <memory>

#include "toolkit/widgets/component_element.h"

namespace tk {

class StateBase;
class StatefulElement;

// A widget whose element keeps a State across rebuilds.
class StatefulWidget : public Widget {
public:
    using Widget::Widget;
    virtual std::unique_ptr<StateBase> createState() const = 0;
    std::unique_ptr<Element> createElement() const override;
};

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
