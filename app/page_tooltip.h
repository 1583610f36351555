#pragma once

#include <chrono>
#include <memory>

#include "toolkit/widgets/framework.h"
#include "webview/webview.h"

namespace app {

// Over child (the page's surface): shows the title of what the pointer
// rests on, as browsers do, once the pointer has stayed there for
// kTooltipDelay; it goes when the pointer leaves it or presses. It never
// takes the pointer: the page under it gets every event.
class PageTooltipArea : public tk::StatefulWidget {
public:
    static constexpr std::chrono::milliseconds kTooltipDelay{500};

    PageTooltipArea(std::shared_ptr<webview::WebviewController> controller, tk::WidgetPtr child);
    std::unique_ptr<tk::StateBase> createState() const override;

    const std::shared_ptr<webview::WebviewController> controller;
    const tk::WidgetPtr child;
};

}  // namespace app
