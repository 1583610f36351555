#pragma once

#include <memory>

#include "toolkit/widgets/framework.h"
#include "webview/webview.h"

namespace webview {

// Puts one web view on screen: the texture that the native side renders the
// page into, in a box of width by height logical pixels (less where the
// parent allows less). It tells the native side the box's size after its
// first frame and after every change, shows the cursor that the page asks
// for, and forwards mouse, touch and wheel input and, once a press inside it
// has given it the keyboard focus, keys and typed text. Until the
// controller is initialized it shows nothing and forwards nothing.
//
// The surface hands permissionRequested to the controller when it is first
// built (replacing what was there) and never waits for the outcome of what
// it forwards.
class Webview : public tk::StatefulWidget {
public:
    // Throws ArgumentError for a null controller.
    Webview(std::shared_ptr<WebviewController> controller,
            PermissionRequestedCallback permissionRequested, double width, double height,
            tk::KeyPtr key = nullptr);
    std::unique_ptr<tk::StateBase> createState() const override;

    const std::shared_ptr<WebviewController> controller;
    const PermissionRequestedCallback permissionRequested;
    const double width;
    const double height;
};

}  // namespace webview
