#pragma once

#include <string>

#include "toolkit/widgets/render_object_widget.h"

namespace tk {

// Stands where a widget failed to build, mount or update: a red box (see
// RenderErrorBox), while the failure itself goes to the error report.
class ErrorBox : public RenderObjectWidget {
public:
    explicit ErrorBox(std::string message);
    RenderBoxPtr createRenderObject(BuildContext& context) const override;

    // The failure's message, for whoever inspects the tree.
    const std::string message;
};

}  // namespace tk
