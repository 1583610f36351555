#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "native/view_input.h"

namespace native {

// Whether a page shows fullscreen. The page's script only says that
// something changed (FullscreenChanged, which any script can claim); the
// document itself tells, read in a world of ours that the page's scripts
// cannot reach, so that a page cannot pass for fullscreen (and have its
// panel maximized) when it is not. The engine itself ends a fullscreen on
// Escape and on navigation.

// Page.createIsolatedWorld in the frame, and the execution context of its reply.
EngineCommand isolatedWorld(const std::string& frameId);
std::optional<int64_t> readIsolatedWorld(const nlohmann::json& result);

// Runtime.evaluate in that world of whether an element is fullscreen, and
// its answer.
EngineCommand fullscreenQuery(int64_t contextId);
std::optional<bool> readFullscreen(const nlohmann::json& result);

}  // namespace native
