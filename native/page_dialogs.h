#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "native/view_input.h"
#include "toolkit/platform/channel_value.h"

namespace native {

// The dialogs a page opens by script (Page.javascriptDialogOpening), put to
// the application as a "pageDialog" call, and the engine's answer made from
// its reply (Page.handleJavaScriptDialog). The page waits meanwhile.

// The arguments of the call for the event's params; nothing when the engine
// left out the dialog's type or told one we do not know.
std::optional<tk::ChannelValue> pageDialogCall(const nlohmann::json& params);

// Who speaks in a dialog of the document at url: its host and port as the
// address gives them ("127.0.0.1:8123"), empty when it has no host.
std::string dialogOrigin(std::string_view url);

// The answer for the application's reply: OK with the prompt's text for a
// map whose "accepted" is true, Cancel for anything else (an absent reply,
// a refusal, a malformed map).
EngineCommand pageDialogAnswer(const tk::ChannelValue& reply);

}  // namespace native
