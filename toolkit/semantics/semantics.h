#pragma once

#include <functional>

#include "toolkit/semantics/semantics_properties.h"
#include "toolkit/widgets/framework.h"

namespace tk {

// Tells assistive technology what its child is: one node of the semantics
// tree (SemanticsTree), with the child's box as its bounds. The properties
// are described only when a tree reads them, so that a rebuild costs an
// element and nothing more while no screen reader listens.
class Semantics : public ProxyWidget {
public:
    using Describe = std::function<SemanticsProperties()>;

    Semantics(Describe describe, WidgetPtr child, KeyPtr key = nullptr,
              const void* identity = nullptr);
    std::unique_ptr<Element> createElement() const override;

    const Describe describe;
    // What the node stands for, where that outlives the element (a tab that
    // a drop or a maximize builds anew): the tree keeps the node's id for
    // it, so that screen readers see one object that moved.
    const void* const identity;
};

class SemanticsElement : public ProxyElement {
public:
    explicit SemanticsElement(const Semantics& widget);

    // The node's id, kept as long as the element lives, also when a
    // GlobalKey moves it to another place.
    int id() const { return _id; }
    const void* identity() const { return _widget().identity; }
    SemanticsProperties properties() const { return _widget().describe(); }

private:
    friend class SemanticsTree;

    static int _newId();
    const Semantics& _widget() const { return static_cast<const Semantics&>(widget()); }

    int _id;  // changed by the tree only, to the id of the element's identity
};

}  // namespace tk
