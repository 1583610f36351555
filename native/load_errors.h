#pragma once

#include <string_view>

#include "webview/enums.h"

namespace native {

// The load error status to send with "onLoadError" for the error text that the
// engine answers a failed navigation with (Page.navigate's "errorText", or the
// error of a main-frame load: "net::ERR_NAME_NOT_RESOLVED" and the like; the
// "net::" prefix may be missing). Every certificate error that has no member
// of its own counts as an invalid certificate; a text the table does not know
// gives WebErrorStatusUnknown, so a new engine error never goes unreported.
webview::WebErrorStatus webErrorStatusForEngineError(std::string_view errorText);

}  // namespace native
