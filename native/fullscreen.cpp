/*
 * Builds two engine commands and reads their replies: the context id taken from the first reply
 * goes into the second command, whose reply says whether the document has a fullscreen element.
 */
#include "native/fullscreen.h"

namespace native {

EngineCommand isolatedWorld(const std::string& frameId) {
    return {"Page.createIsolatedWorld", {{"frameId", frameId}, {"worldName", "workspace-host"}}};
}

std::optional<int64_t> readIsolatedWorld(const nlohmann::json& result) {
    const auto id = result.find("executionContextId");
    if (id == result.end() || !id->is_number_integer()) {
        return std::nullopt;
    }
    return id->get<int64_t>();
}

EngineCommand fullscreenQuery(int64_t contextId) {
    return {"Runtime.evaluate",
            {{"expression", "document.fullscreenElement !== null"},
             {"contextId", contextId},
             {"returnByValue", true}}};
}

// A reply without a boolean gives nullopt, which callers must keep apart from false: an optional
// that holds false still tests as true.
std::optional<bool> readFullscreen(const nlohmann::json& result) {
    const auto remote = result.find("result");
    if (remote == result.end() || !remote->is_object()) {
        return std::nullopt;
    }
    const auto value = remote->find("value");
    if (value == remote->end() || !value->is_boolean()) {
        return std::nullopt;
    }
    return value->get<bool>();
}

}  // namespace native
