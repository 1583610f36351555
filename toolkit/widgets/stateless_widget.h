#pragma once

#include <memory>

#include "toolkit/widgets/build_context.h"
#include "toolkit/widgets/widget.h"

namespace tk {

// A widget made of other widgets, from its own configuration only.
class StatelessWidget : public Widget {
public:
    using Widget::Widget;
    virtual WidgetPtr build(BuildContext& context) const = 0;
    std::unique_ptr<Element> createElement() const override;
};

}  // namespace tk
