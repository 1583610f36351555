#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "native/page_messages.h"

namespace native {

// Everything the browser sends passes through here before the host acts on
// it: the envelope, then the parameters of each event the host uses. Nothing
// is trusted; what does not have the expected shape is refused with a reason,
// never half-read.

// The answer to one of our commands: a result object or the engine's error.
struct EngineReply {
    int64_t id = 0;
    nlohmann::json result;  // an object when there is no error
    std::optional<std::string> error;
};

struct EngineEvent {
    std::string method;
    std::string sessionId;  // empty: the browser's own session
    nlohmann::json params;  // always an object
    // A call of the page script's binding, read by the engine's reader in
    // place of its params (page_messages.h).
    std::optional<PageCall> pageCall;
};

struct MalformedMessage {
    std::string reason;
};

using EngineMessage = std::variant<EngineReply, EngineEvent, MalformedMessage>;

EngineMessage decodeEngineMessage(std::string_view text);

// Parameters of the events the host reacts to. Each reader returns nothing
// when the params miss a field or carry one of another type.

struct ScreencastFrame {
    std::string data;  // base64 PNG
    int64_t ackId = 0;
};
std::optional<ScreencastFrame> readScreencastFrame(const nlohmann::json& params);

struct FrameNavigated {
    std::string frameId;
    bool isMainFrame = false;
    std::string url;
    std::string unreachableUrl;  // set when an error page took the load's place
};
std::optional<FrameNavigated> readFrameNavigated(const nlohmann::json& params);

// Page.navigatedWithinDocument, Page.frameStartedLoading,
// Page.frameStoppedLoading: a frame id and, for the first, the new address.
struct FrameEvent {
    std::string frameId;
    std::string url;
};
std::optional<FrameEvent> readFrameEvent(const nlohmann::json& params, bool withUrl);

struct ExecutionContext {
    int64_t id = 0;
    std::string origin;
    std::string frameId;
    bool isDefault = false;
};
std::optional<ExecutionContext> readExecutionContextCreated(const nlohmann::json& params);
std::optional<int64_t> readExecutionContextDestroyed(const nlohmann::json& params);

struct BindingCall {
    std::string name;
    std::string payload;
    int64_t executionContextId = 0;
};
std::optional<BindingCall> readBindingCalled(const nlohmann::json& params);

struct TargetInfo {
    std::string targetId;
    std::string type;
    std::string url;
    std::string openerId;
};
// Target.targetCreated and Target.targetInfoChanged.
std::optional<TargetInfo> readTargetInfo(const nlohmann::json& params);
std::optional<std::string> readTargetDestroyed(const nlohmann::json& params);
// Target.detachedFromTarget: the session that ended.
std::optional<std::string> readDetachedSession(const nlohmann::json& params);

// Page.windowOpen: the new window's address, and whether the page had the
// user's activation when it asked for it.
struct WindowOpen {
    std::string url;
    bool userGesture = false;
};
std::optional<WindowOpen> readWindowOpen(const nlohmann::json& params);

struct PausedRequest {
    std::string requestId;
    std::string url;
    std::string method;
};
std::optional<PausedRequest> readRequestPaused(const nlohmann::json& params);

// Network.requestWillBeSent: a request and the frame it loads for. frameId
// and type are empty when the engine leaves them out.
struct RequestSent {
    std::string requestId;
    std::string frameId;
    std::string type;
};
std::optional<RequestSent> readRequestWillBeSent(const nlohmann::json& params);

struct LoadingFailed {
    std::string requestId;
    std::string errorText;
    bool canceled = false;
};
std::optional<LoadingFailed> readLoadingFailed(const nlohmann::json& params);

// Results of our commands.
std::optional<std::string> readStringField(const nlohmann::json& result, std::string_view field);

struct NavigationHistory {
    bool canGoBack = false;
    bool canGoForward = false;
    std::string title;  // of the current entry
    // The ids of the entries before and after the current one, for
    // Page.navigateToHistoryEntry.
    std::optional<int64_t> backEntryId;
    std::optional<int64_t> forwardEntryId;
};
std::optional<NavigationHistory> readNavigationHistory(const nlohmann::json& result);
// DOM.describeNode: the value of the node's attribute name, if it has one.
std::optional<std::string> readNodeAttribute(const nlohmann::json& result, std::string_view name);
// Emulation.getScreenInfos: the id of the primary screen.
std::optional<std::string> readPrimaryScreenId(const nlohmann::json& result);

// The JPEG bytes of base64 text; nothing for text that is not base64.
std::optional<std::vector<uint8_t>> decodeBase64(std::string_view text);
std::string encodeBase64(std::string_view bytes);

}  // namespace native
