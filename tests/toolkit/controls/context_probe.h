#pragma once

#include <functional>
#include <memory>

#include "toolkit/widgets/framework.h"

namespace tk {

// Hands its build context to a test, then shows child (nothing by default).
class ContextProbe : public StatelessWidget {
public:
    explicit ContextProbe(std::function<void(BuildContext&)> onBuild, WidgetPtr child = nullptr)
        : onBuild(std::move(onBuild)), child(std::move(child)) {}

    WidgetPtr build(BuildContext& context) const override {
        onBuild(context);
        return child;
    }

    const std::function<void(BuildContext&)> onBuild;
    const WidgetPtr child;
};

}  // namespace tk
