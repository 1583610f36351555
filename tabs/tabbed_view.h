#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "tabs/tabbed_view_controller.h"
#include "tabs/tabbed_view_data.h"
#include "toolkit/widgets/framework.h"

namespace tabs {

// A strip of tabs and buttons over the content of the selected tab. The
// contents of tabs marked keepAlive stay mounted, hidden, while another tab is
// selected; a button with a menu builder opens a menu at the right edge of the
// content, which closes on a click beside it, on a second press of a menu
// button, on the choice of an entry, on any notification of the controller and
// when the content area changes size. A new controller whose tabs look like
// the ones shown (see TabData::looksSameAs) keeps the strip and the contents
// as they are; they then act on the new controller and the new callbacks.
class TabbedView : public tk::StatefulWidget {
public:
    using TabSelectionCallback = std::function<void(std::optional<int> newTabIndex)>;

    struct Options {
        std::shared_ptr<TabbedViewController> controller;
        // Told after a tab was removed by its close button. Optional.
        TabbedViewData::TabCloseCallback onTabClose;
        // Asked before a tab is closed; only true lets the close proceed.
        // Optional.
        TabbedViewData::TabCloseInterceptor tabCloseInterceptor;
        // Told when the controller's selected index differs from the one last
        // seen, with none once the last tab is gone; never when a new
        // controller replaces the old one. Optional.
        TabSelectionCallback onTabSelection;
        // The caller's buttons at the right end of the tabs area. Optional.
        TabbedViewData::TabsAreaButtonsBuilder tabsAreaButtonsBuilder;
        // Wraps every tab, for example into a drag source. Asked only when
        // the strip is built again: a strip kept through a new controller
        // keeps the wrappers made for the tabs it showed.
        TabbedViewData::DraggableTabBuilder draggableTabBuilder;
    };

    // Throws tk::ArgumentError when the controller or the tab wrapper is
    // missing.
    explicit TabbedView(Options options, tk::KeyPtr key = nullptr);
    std::unique_ptr<tk::StateBase> createState() const override;

    const Options options;
};

}  // namespace tabs
