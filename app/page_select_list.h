#pragma once

#include <memory>

#include "toolkit/widgets/framework.h"
#include "webview/webview.h"

namespace app {

// Over child (the page's surface): opens the list of a <select> under the
// control when the page's user presses it, in a popup route on
// app::navigatorKey(): its options in their groups (group labels in bold,
// their options indented), disabled ones greyed and unpickable, the selected
// one marked; a list longer than kMaxListHeight scrolls. The highlight
// starts on the selected option and follows the mouse and the keys (Up,
// Down, Home, End, Page Up, Page Down, a typed letter to the next option
// starting with it), passing over group labels and disabled options. A
// click on an option or Enter picks it; a click outside or Escape closes
// the list without a choice.
class PageSelectArea : public tk::StatefulWidget {
public:
    static constexpr double kRowHeight = 28;
    static constexpr double kMaxListHeight = 320;

    PageSelectArea(std::shared_ptr<webview::WebviewController> controller, tk::WidgetPtr child);
    std::unique_ptr<tk::StateBase> createState() const override;

    const std::shared_ptr<webview::WebviewController> controller;
    const tk::WidgetPtr child;
};

}  // namespace app
