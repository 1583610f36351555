/*
 * Maps the engine's textual network errors to the host's load error statuses. A text loses its
 * optional "net::" prefix and is looked up in a fixed table; what the table lacks is either
 * recognized as a certificate error by its prefix or reported as unknown. The function keeps no
 * state between calls, so the order of its steps is what decides the result.
 */
#include "native/load_errors.h"

#include <array>
#include <utility>

namespace native {
namespace {

using enum webview::WebErrorStatus;

// Removed before the lookup, because the table holds the names without it.
constexpr std::string_view kNetPrefix = "net::";
// Serves only the fallback after the table; certificate errors listed there keep their more
// specific status.
constexpr std::string_view kCertificatePrefix = "ERR_CERT_";

// The engine's names (without "net::") that have a status of their own. Names
// that describe the same failure from the user's side share a status.
constexpr std::array<std::pair<std::string_view, webview::WebErrorStatus>, 44> kStatusByError{{
    {"ERR_NAME_NOT_RESOLVED", WebErrorStatusHostNameNotResolved},
    {"ERR_NAME_RESOLUTION_FAILED", WebErrorStatusHostNameNotResolved},
    {"ERR_DNS_TIMED_OUT", WebErrorStatusHostNameNotResolved},
    {"ERR_ADDRESS_UNREACHABLE", WebErrorStatusServerUnreachable},
    {"ERR_CONNECTION_REFUSED", WebErrorStatusCannotConnect},
    {"ERR_CONNECTION_FAILED", WebErrorStatusCannotConnect},
    {"ERR_ADDRESS_INVALID", WebErrorStatusCannotConnect},
    {"ERR_UNSAFE_PORT", WebErrorStatusCannotConnect},
    {"ERR_PROXY_CONNECTION_FAILED", WebErrorStatusCannotConnect},
    {"ERR_TUNNEL_CONNECTION_FAILED", WebErrorStatusCannotConnect},
    {"ERR_INTERNET_DISCONNECTED", WebErrorStatusDisconnected},
    {"ERR_NETWORK_CHANGED", WebErrorStatusDisconnected},
    {"ERR_CONNECTION_TIMED_OUT", WebErrorStatusTimeout},
    {"ERR_TIMED_OUT", WebErrorStatusTimeout},
    {"ERR_CONNECTION_RESET", WebErrorStatusConnectionReset},
    {"ERR_CONNECTION_ABORTED", WebErrorStatusConnectionAborted},
    {"ERR_CONNECTION_CLOSED", WebErrorStatusConnectionAborted},
    {"ERR_ABORTED", WebErrorStatusOperationCanceled},
    {"ERR_CERT_COMMON_NAME_INVALID", WebErrorStatusCertificateCommonNameIsIncorrect},
    {"ERR_CERT_DATE_INVALID", WebErrorStatusCertificateExpired},
    {"ERR_CERT_REVOKED", WebErrorStatusCertificateRevoked},
    {"ERR_BAD_SSL_CLIENT_AUTH_CERT", WebErrorStatusClientCertificateContainsErrors},
    {"ERR_SSL_CLIENT_AUTH_CERT_NO_PRIVATE_KEY", WebErrorStatusClientCertificateContainsErrors},
    {"ERR_SSL_CLIENT_AUTH_PRIVATE_KEY_ACCESS_DENIED",
     WebErrorStatusClientCertificateContainsErrors},
    {"ERR_SSL_CLIENT_AUTH_SIGNATURE_FAILED", WebErrorStatusClientCertificateContainsErrors},
    {"ERR_SSL_CLIENT_AUTH_CERT_NEEDED", WebErrorStatusValidAuthenticationCredentialsRequired},
    {"ERR_INVALID_AUTH_CREDENTIALS", WebErrorStatusValidAuthenticationCredentialsRequired},
    {"ERR_MISSING_AUTH_CREDENTIALS", WebErrorStatusValidAuthenticationCredentialsRequired},
    {"ERR_UNSUPPORTED_AUTH_SCHEME", WebErrorStatusValidAuthenticationCredentialsRequired},
    {"ERR_PROXY_AUTH_REQUESTED", WebErrorStatusValidProxyAuthenticationRequired},
    {"ERR_PROXY_AUTH_UNSUPPORTED", WebErrorStatusValidProxyAuthenticationRequired},
    {"ERR_PROXY_AUTH_REQUESTED_WITH_NO_CONNECTION", WebErrorStatusValidProxyAuthenticationRequired},
    {"ERR_TOO_MANY_REDIRECTS", WebErrorStatusRedirectFailed},
    {"ERR_UNSAFE_REDIRECT", WebErrorStatusRedirectFailed},
    {"ERR_INVALID_REDIRECT", WebErrorStatusRedirectFailed},
    {"ERR_EMPTY_RESPONSE", WebErrorStatusErrorHTTPInvalidServerResponse},
    {"ERR_INVALID_RESPONSE", WebErrorStatusErrorHTTPInvalidServerResponse},
    {"ERR_INVALID_HTTP_RESPONSE", WebErrorStatusErrorHTTPInvalidServerResponse},
    {"ERR_RESPONSE_HEADERS_TOO_BIG", WebErrorStatusErrorHTTPInvalidServerResponse},
    {"ERR_CONTENT_LENGTH_MISMATCH", WebErrorStatusErrorHTTPInvalidServerResponse},
    {"ERR_INCOMPLETE_CHUNKED_ENCODING", WebErrorStatusErrorHTTPInvalidServerResponse},
    {"ERR_CONTENT_DECODING_FAILED", WebErrorStatusErrorHTTPInvalidServerResponse},
    {"ERR_UNEXPECTED", WebErrorStatusUnexpectedError},
    {"ERR_FAILED", WebErrorStatusUnexpectedError},
}};

}  // namespace

webview::WebErrorStatus webErrorStatusForEngineError(std::string_view errorText) {
    // Only the local view is shortened, so the caller's text stays as it was. With or without the
    // prefix, "ERR_TIMED_OUT" reaches the same row.
    if (errorText.starts_with(kNetPrefix)) {
        errorText.remove_prefix(kNetPrefix.size());
    }
    // Names must match whole and in the same case. The array's declared length has to equal its
    // number of rows: a larger one would add entries with an empty name, and an empty error text
    // would then match one of them instead of ending as unknown.
    for (const auto& [error, status] : kStatusByError) {
        if (error == errorText) {
            return status;
        }
    }
    // Has to follow the table, or "ERR_CERT_DATE_INVALID" would end here instead of as expired.
    // "net::ERR_CERT_AUTHORITY_INVALID" has no row, so it arrives here without "net::" and counts
    // as an invalid certificate. The size test leaves the bare prefix "ERR_CERT_" to the unknown
    // status.
    if (errorText.starts_with(kCertificatePrefix) && errorText.size() > kCertificatePrefix.size()) {
        return WebErrorStatusCertificateIsInvalid;
    }
    return WebErrorStatusUnknown;
}

}  // namespace native
