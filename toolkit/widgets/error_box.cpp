/*
 * Builds the keyless, childless widget shown for a failure; its render box is not given the
 * message.
 */
#include "toolkit/widgets/error_box.h"

#include "toolkit/rendering/error_box.h"

namespace tk {

ErrorBox::ErrorBox(std::string message)
    : RenderObjectWidget(nullptr, nullptr), message(std::move(message)) {}

RenderBoxPtr ErrorBox::createRenderObject(BuildContext&) const {
    return std::make_shared<RenderErrorBox>();
}

}  // namespace tk
