#pragma once

#include <memory>
#include <string>
#include <vector>

#include "toolkit/widgets/framework.h"
#include "webview/webview.h"

namespace app {

// What an entry of the page's context menu does.
enum class PageCommand { back, forward, reload, cut, copy, paste, selectAll, copyLinkAddress };

struct ContextMenuEntry {
    std::string label;
    PageCommand command;
    bool enabled = true;

    bool operator==(const ContextMenuEntry&) const = default;
};

// The menu's entries, top to bottom: Back and Forward (each enabled where
// the history allows), Reload; in an editable field Cut, Copy (both only
// with a selection), Paste and Select all, elsewhere Copy when text is
// selected; and Copy link address over a link.
std::vector<ContextMenuEntry> contextMenuEntries(const webview::ContextMenuRequest& request);

// Over child (the page's surface): opens the context menu at the pointer
// whenever the controller asks for one, in a popup route on
// app::navigatorKey(). A click outside the menu or Escape closes it; an
// entry closes it and runs its command: history and reload through the
// controller, Cut, Copy and Paste through the desktop's clipboard, Copy link
// address onto it.
class PageContextMenuArea : public tk::StatefulWidget {
public:
    PageContextMenuArea(std::shared_ptr<webview::WebviewController> controller,
                        tk::WidgetPtr child);
    std::unique_ptr<tk::StateBase> createState() const override;

    const std::shared_ptr<webview::WebviewController> controller;
    const tk::WidgetPtr child;
};

}  // namespace app
