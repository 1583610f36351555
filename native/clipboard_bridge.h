#pragma once

#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

#include "native/view_input.h"
#include "toolkit/platform/channel_value.h"

namespace native {

// The clipboard calls of a view (webview/view_calls.h). The engine keeps a
// clipboard of its own that the desktop never sees, so each call runs the
// page's own copy, cut or paste in the document that holds the focus
// (native/editing.js), and the text crosses to the application in the
// call's argument or reply.

// The longest text that crosses either way.
inline constexpr size_t kMaxClipboardBytes = 4 << 20;

// The command that runs a clipboard call in the page, or nothing when
// method is none of them. Throws ArgumentError for arguments of the wrong
// shape and texts longer than kMaxClipboardBytes.
std::optional<EngineCommand> clipboardCommand(std::string_view method,
                                              const tk::ChannelValue& arguments);

// The call's reply from the command's result: the text the page gave, or
// the absent value. Throws ArgumentError when the page gave something else
// or the command failed in the page.
tk::ChannelValue clipboardReply(const nlohmann::json& result);

}  // namespace native
