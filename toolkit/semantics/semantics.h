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

    Semantics(Describe describe, WidgetPtr child, KeyPtr key = nullptr);
    std::unique_ptr<Element> createElement() const override;

    const Describe describe;
};

class SemanticsElement : public ProxyElement {
public:
    explicit SemanticsElement(const Semantics& widget);

    // The node's identity, kept as long as the element lives, also when a
    // GlobalKey moves it to another place.
    int id() const { return _id; }
    SemanticsProperties properties() const {
        return static_cast<const Semantics&>(widget()).describe();
    }

private:
    const int _id;
};

}  // namespace tk
