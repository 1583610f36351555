#pragma once

// What the web view's own sources share; nothing outside them includes it.

#include <optional>
#include <string>
#include <vector>

#include "native/engine.h"
#include "native/view_input.h"
#include "native/web_view.h"
#include "toolkit/platform/native_channels.h"

namespace native {

inline constexpr const char* kEngineErrorCode = "engine-error";
inline constexpr const char* kBadArgumentsCode = "bad-arguments";
inline constexpr const char* kUnavailableCode = "engine-unavailable";

// LoadingState indexes.
inline constexpr int kLoadingNone = 0;
inline constexpr int kLoading = 1;
inline constexpr int kNavigationCompleted = 2;

inline tk::PlatformException engineError(const std::string& message) {
    return tk::PlatformException(kEngineErrorCode, message);
}

// Answers the call once the engine is done: with its error, or success.
inline WebView::Done answering(tk::MethodResponder responder) {
    return [responder](std::optional<std::string> error) {
        if (error) {
            return responder.error(engineError(*error));
        }
        responder.success();
    };
}

// Applies the view's size, then restarts the screencast.
std::vector<EngineCommand> resizeCommands(ViewSize size, double ratio);

}  // namespace native
