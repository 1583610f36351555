#pragma once

#include "toolkit/async/future.h"
#include "webview/page_dialog.h"

namespace app {

// Puts a page's alert, confirm, prompt or question before leaving to the
// user in a modal dialog on app::navigatorKey(): "<origin> says" ("This page
// says" for a page without a host) over the page's message, a text field
// holding the default text for a prompt (Enter answers OK), and the buttons
// OK and, but for an alert, Cancel; Escape or a tap beside the dialog is
// Cancel, as for the application's other dialogs. The page waits for the
// answer.
tk::Future<webview::PageDialogAnswer> askPageDialog(const webview::PageDialogRequest& request);

}  // namespace app
