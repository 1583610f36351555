#include "native/page_dialogs.h"

#include <array>
#include <cstdint>

#include "native/engine_message.h"
#include "webview/page_dialog.h"

namespace native {
namespace {

using tk::ChannelValue;

// The engine's dialog types, in PageDialogKind order.
constexpr std::array<std::string_view, 4> kEngineDialogTypes = {"alert", "confirm", "prompt",
                                                                "beforeunload"};
static_assert(kEngineDialogTypes.size() == webview::kPageDialogKindNames.size());

// A page can hand over text of any length; a dialog shows this much.
constexpr size_t kMaxMessageBytes = 4096;

// Cut at a character boundary, never inside a UTF-8 sequence.
std::string shortened(std::string text) {
    if (text.size() <= kMaxMessageBytes) {
        return text;
    }
    size_t end = kMaxMessageBytes;
    while (end > 0 && (uint8_t(text[end]) & 0xC0) == 0x80) {
        --end;
    }
    text.resize(end);
    return text + "\u2026";
}

}  // namespace

std::optional<ChannelValue> pageDialogCall(const nlohmann::json& params) {
    const auto type = readStringField(params, "type");
    if (!type) {
        return std::nullopt;
    }
    for (size_t kind = 0; kind < kEngineDialogTypes.size(); ++kind) {
        if (*type == kEngineDialogTypes[kind]) {
            return ChannelValue::Map{
                {"kind", int64_t(kind)},
                {"origin", dialogOrigin(readStringField(params, "url").value_or(""))},
                {"message", shortened(readStringField(params, "message").value_or(""))},
                {"defaultText", shortened(readStringField(params, "defaultPrompt").value_or(""))},
            };
        }
    }
    return std::nullopt;
}

std::string dialogOrigin(std::string_view url) {
    const size_t scheme = url.find("://");
    if (scheme == std::string_view::npos) {
        return "";
    }
    std::string_view authority = url.substr(scheme + 3);
    authority = authority.substr(0, authority.find_first_of("/?#"));
    // Whatever stands before an "@" is a user name and password, which the
    // dialog must not show as its speaker.
    if (const size_t at = authority.rfind('@'); at != std::string_view::npos) {
        authority.remove_prefix(at + 1);
    }
    return std::string(authority);
}

EngineCommand pageDialogAnswer(const ChannelValue& reply) {
    const bool accepted = reply.kind() == ChannelValue::Kind::map &&
                          reply["accepted"].kind() == ChannelValue::Kind::boolean &&
                          reply["accepted"].asBool();
    nlohmann::json params = {{"accept", accepted}};
    if (accepted && reply["text"].kind() == ChannelValue::Kind::string) {
        params["promptText"] = reply["text"].asString();
    }
    return {"Page.handleJavaScriptDialog", std::move(params)};
}

}  // namespace native
