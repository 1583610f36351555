/*
 * Pins down how webErrorStatusForEngineError turns the engine's textual network errors into the
 * WebErrorStatus values of the web view. One test walks a table of known texts with their expected
 * status, the other feeds near misses that must all come out as WebErrorStatusUnknown. Together
 * they fix the matching rules: the "net::" prefix may be absent, but everything else has to match
 * to the letter.
 */
#include "native/load_errors.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace native {
namespace {

using enum webview::WebErrorStatus;

TEST(LoadErrors, EngineErrorTextsMapToTheirStatus) {
    struct Case {
        std::string errorText;
        webview::WebErrorStatus expected;
    };
    // Several texts may share one status: a refused connection and an unsafe port both give
    // CannotConnect. Certificate errors without a status of their own, such as ERR_CERT_WEAK_KEY,
    // fall back to CertificateIsInvalid.
    const std::vector<Case> cases = {
        {"net::ERR_NAME_NOT_RESOLVED", WebErrorStatusHostNameNotResolved},
        {"net::ERR_CONNECTION_REFUSED", WebErrorStatusCannotConnect},
        {"net::ERR_UNSAFE_PORT", WebErrorStatusCannotConnect},
        {"net::ERR_INTERNET_DISCONNECTED", WebErrorStatusDisconnected},
        {"net::ERR_CONNECTION_TIMED_OUT", WebErrorStatusTimeout},
        {"net::ERR_CONNECTION_RESET", WebErrorStatusConnectionReset},
        {"net::ERR_CONNECTION_CLOSED", WebErrorStatusConnectionAborted},
        {"net::ERR_ADDRESS_UNREACHABLE", WebErrorStatusServerUnreachable},
        {"net::ERR_ABORTED", WebErrorStatusOperationCanceled},
        {"net::ERR_TOO_MANY_REDIRECTS", WebErrorStatusRedirectFailed},
        {"net::ERR_EMPTY_RESPONSE", WebErrorStatusErrorHTTPInvalidServerResponse},
        {"net::ERR_PROXY_AUTH_REQUESTED", WebErrorStatusValidProxyAuthenticationRequired},
        {"net::ERR_INVALID_AUTH_CREDENTIALS", WebErrorStatusValidAuthenticationCredentialsRequired},
        {"net::ERR_BAD_SSL_CLIENT_AUTH_CERT", WebErrorStatusClientCertificateContainsErrors},
        {"net::ERR_FAILED", WebErrorStatusUnexpectedError},
        // Certificates: the three with a member of their own, then the rest.
        {"net::ERR_CERT_COMMON_NAME_INVALID", WebErrorStatusCertificateCommonNameIsIncorrect},
        {"net::ERR_CERT_DATE_INVALID", WebErrorStatusCertificateExpired},
        {"net::ERR_CERT_REVOKED", WebErrorStatusCertificateRevoked},
        {"net::ERR_CERT_AUTHORITY_INVALID", WebErrorStatusCertificateIsInvalid},
        {"net::ERR_CERT_WEAK_KEY", WebErrorStatusCertificateIsInvalid},
        // Without the prefix, as some engine events give it.
        {"ERR_NAME_NOT_RESOLVED", WebErrorStatusHostNameNotResolved},
        {"ERR_CERT_INVALID", WebErrorStatusCertificateIsInvalid},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(webErrorStatusForEngineError(c.errorText), c.expected) << c.errorText;
    }
}

// A text the table does not know exactly, however close, is never guessed.
TEST(LoadErrors, UnknownTextsGiveUnknown) {
    // Each entry breaks one rule: a bare certificate prefix names no error, case and trailing
    // spaces count, and "net::" is taken off once at most. The last text is built with its length,
    // 16 characters plus a NUL, because a plain literal would end at the NUL and equal the known
    // "net::ERR_ABORTED".
    const std::vector<std::string> texts = {
        "",
        "net::",
        "net::ERR_SOMETHING_NEW",
        "net::ERR_CERT_",
        "net::err_name_not_resolved",
        "net::ERR_NAME_NOT_RESOLVED ",
        "xnet::ERR_NAME_NOT_RESOLVED",
        "net::net::ERR_ABORTED",
        std::string("net::ERR_ABORTED\0", 17),
    };
    for (const std::string& text : texts) {
        EXPECT_EQ(webErrorStatusForEngineError(text), WebErrorStatusUnknown) << text;
    }
}

}  // namespace
}  // namespace native
