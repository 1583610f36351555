#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace native {

// The start page is served by the host itself, from the files of the
// repository's web/ folder compiled into the program, under a name of our own
// in the reserved ".test" domain, so that it works offline and no network
// server can ever answer for it. HTTPS makes it a secure context, where pages
// may ask for the camera.
inline constexpr std::string_view kStartPageHost = "charts.workspace.test";
inline constexpr std::string_view kStartPageUrl = "https://charts.workspace.test/chart/";

// The Fetch.enable request pattern (request stage) that intercepts the start
// host's requests and nothing else; every other address goes to the network.
inline constexpr std::string_view kStartPageRequestPattern = "https://charts.workspace.test/*";

// What to answer with Fetch.fulfillRequest: responseCode = status,
// responsePhrase = reason, responseHeaders = headers (Content-Type among
// them), body = the base64 of body.
struct StartPageResponse {
    int status;
    std::string_view reason;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string_view body;  // embedded in the program: valid for its whole life
};

// The answer to an intercepted request for `url`: a file of web/ (200; a
// folder's index.html for a path ending in "/"), a redirect to the folder for
// a folder's path without its "/" (301), a refusal of a path that could leave
// web/ (403: "..", "." or encoded dots, backslashes, NULs and other control
// characters, malformed escapes), or 404 for anything else on the start host.
// Nothing when the URL is not an HTTPS address of the start host itself
// (another host, a port, user info): the host lets such a request continue
// unchanged with Fetch.continueRequest.
std::optional<StartPageResponse> answerStartPageRequest(std::string_view url);

}  // namespace native
