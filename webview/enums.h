#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "toolkit/core/errors.h"

namespace webview {

// Every enumeration here crosses the channels to the native plugin as its
// member index, so the order of the members is part of the protocol.

enum class LoadingState { none, loading, navigationCompleted };

inline constexpr std::array<std::string_view, 3> kLoadingStateNames{"none", "loading",
                                                                    "navigationCompleted"};

enum class WebErrorStatus {
    WebErrorStatusUnknown,
    WebErrorStatusCertificateCommonNameIsIncorrect,
    WebErrorStatusCertificateExpired,
    WebErrorStatusClientCertificateContainsErrors,
    WebErrorStatusCertificateRevoked,
    WebErrorStatusCertificateIsInvalid,
    WebErrorStatusServerUnreachable,
    WebErrorStatusTimeout,
    WebErrorStatusErrorHTTPInvalidServerResponse,
    WebErrorStatusConnectionAborted,
    WebErrorStatusConnectionReset,
    WebErrorStatusDisconnected,
    WebErrorStatusCannotConnect,
    WebErrorStatusHostNameNotResolved,
    WebErrorStatusOperationCanceled,
    WebErrorStatusRedirectFailed,
    WebErrorStatusUnexpectedError,
    WebErrorStatusValidAuthenticationCredentialsRequired,
    WebErrorStatusValidProxyAuthenticationRequired,
};

inline constexpr std::array<std::string_view, 19> kWebErrorStatusNames{
    "WebErrorStatusUnknown",
    "WebErrorStatusCertificateCommonNameIsIncorrect",
    "WebErrorStatusCertificateExpired",
    "WebErrorStatusClientCertificateContainsErrors",
    "WebErrorStatusCertificateRevoked",
    "WebErrorStatusCertificateIsInvalid",
    "WebErrorStatusServerUnreachable",
    "WebErrorStatusTimeout",
    "WebErrorStatusErrorHTTPInvalidServerResponse",
    "WebErrorStatusConnectionAborted",
    "WebErrorStatusConnectionReset",
    "WebErrorStatusDisconnected",
    "WebErrorStatusCannotConnect",
    "WebErrorStatusHostNameNotResolved",
    "WebErrorStatusOperationCanceled",
    "WebErrorStatusRedirectFailed",
    "WebErrorStatusUnexpectedError",
    "WebErrorStatusValidAuthenticationCredentialsRequired",
    "WebErrorStatusValidProxyAuthenticationRequired",
};

enum class WebviewPermissionKind {
    unknown,
    microphone,
    camera,
    geoLocation,
    notifications,
    otherSensors,
    clipboardRead,
};

inline constexpr std::array<std::string_view, 7> kWebviewPermissionKindNames{
    "unknown",       "microphone",   "camera",        "geoLocation",
    "notifications", "otherSensors", "clipboardRead",
};

enum class WebviewPermissionDecision { none, allow, deny };

inline constexpr std::array<std::string_view, 3> kWebviewPermissionDecisionNames{"none", "allow",
                                                                                 "deny"};

enum class PointerButton { none, primary, secondary, tertiary };

inline constexpr std::array<std::string_view, 4> kPointerButtonNames{"none", "primary", "secondary",
                                                                     "tertiary"};

// The native side numbers all six pointer phases; we send only these three,
// which keep their numbers (up is 4).
enum class WebviewPointerEventKind { down = 1, up = 4, update = 5 };

// "LoadingState.loading", "WebviewPermissionKind.camera" and so on.
std::string toString(LoadingState state);
std::string toString(WebErrorStatus status);
std::string toString(WebviewPermissionKind kind);
std::string toString(WebviewPermissionDecision decision);
std::string toString(PointerButton button);
std::string toString(WebviewPointerEventKind kind);

// The member of an enumeration whose index arrived over a channel, or a
// RangeError naming the enumeration when there is none. The member names
// tell how many members there are.
template <typename Enum, size_t N>
Enum enumAt(int64_t index, const std::array<std::string_view, N>& /*members*/,
            std::string enumName) {
    if (index < 0 || index >= int64_t(N)) {
        throw tk::RangeError(index, int64_t(N), std::move(enumName));
    }
    return static_cast<Enum>(index);
}

}  // namespace webview
