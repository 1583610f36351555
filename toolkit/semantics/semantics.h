#pragma once

#include <memory>

#include "toolkit/semantics/semantics_properties.h"
#include "toolkit/widgets/framework.h"

namespace tk {

// Tells assistive technology what its child is: one node of the semantics
// tree (SemanticsTree), with the child's box as its bounds. It costs an
// element and nothing more while no tree reads it.
class Semantics : public ProxyWidget {
public:
    Semantics(SemanticsProperties properties, WidgetPtr child, KeyPtr key = nullptr);
    std::unique_ptr<Element> createElement() const override;

    const SemanticsProperties properties;
};

class SemanticsElement : public ProxyElement {
public:
    explicit SemanticsElement(const Semantics& widget);

    // The node's identity, kept as long as the element lives, also when a
    // GlobalKey moves it to another place.
    int id() const { return _id; }
    const SemanticsProperties& properties() const {
        return static_cast<const Semantics&>(widget()).properties;
    }

private:
    const int _id;
};

}  // namespace tk
