#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string_view>

#include "toolkit/async/future.h"
#include "toolkit/controls/text_editing.h"
#include "toolkit/widgets/framework.h"
#include "webview/webview.h"

// The browser panel: an address field with a reload button over the web page
// and its loading bar, and the dialog that asks the user about a page's
// permission requests. It keeps no state of its own: the root state owns the
// web view controller and the address field's text and hands both in.
namespace app {

// The chart page that the browser opens on. The host is ours under the
// reserved .test domain; the native host serves it from the web/ folder.
inline constexpr std::string_view kStartAddress = "https://charts.workspace.test/chart/";

// How long a permission prompt stays deaf to clicks and keys once it is on
// screen on top, as browsers guard theirs: a click or key aimed at what was
// there before (a double click whose first click closed the prompt above)
// must not answer a question the user has not read.
inline constexpr std::chrono::milliseconds kPermissionPromptInputDelay{500};

// The panel's content, made anew at every build: "Not Initialized" until
// the controller is initialized, then the address field, the page and the
// loading bar. The surface's permission requests are put to the user in a
// dialog on app::navigatorKey().
tk::WidgetPtr compositeView(const std::shared_ptr<webview::WebviewController>& controller,
                            const std::shared_ptr<tk::TextEditingController>& textController);

// Has the page's own dialogs put to the user (app/page_dialog.h),
// initializes the controller, has the pages' file inputs answered by the
// application's file chooser (file_chooser_dialog.h), lets each address the page reports replace
// the address field's text, loads the start address and then calls
// rebuildRoot once, so that the root's next build shows the browser. A
// failing step stops it there and fails the future (the panel keeps "Not
// Initialized").
tk::Future<void> initPlatformState(const std::shared_ptr<webview::WebviewController>& controller,
                                   const std::shared_ptr<tk::TextEditingController>& textController,
                                   std::function<void()> rebuildRoot);

}  // namespace app
