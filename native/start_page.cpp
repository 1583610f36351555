/*
 * Answers a URL from files embedded in the program, without reading the disk or the network. The
 * URL is narrowed step by step: the scheme, the host, then the path without query and fragment,
 * which filePathOf decodes and checks before it serves as a lookup key. A URL of another host
 * gives nothing, while one of this host gets a response even when it is refused. All responses are
 * built by response(), so they share the same security headers.
 */
#include "native/start_page.h"

#include <algorithm>
#include <array>

#include "native/ascii.h"
#include "native/embedded_files.h"

namespace native {
namespace {

constexpr std::string_view kScheme = "https://";
constexpr std::string_view kDefaultPort = ":443";
constexpr std::string_view kIndexFile = "index.html";

// Everything is part of the program, so nothing may come from elsewhere, and
// no type is guessed from the content.
constexpr std::string_view kContentSecurityPolicy = "default-src 'self'; object-src 'none'";

// Compared with the end of the path, case-sensitively: "a.PNG" goes out as
// application/octet-stream. A new kind of file in web/ needs its entry here.
constexpr std::array<std::pair<std::string_view, std::string_view>, 10> kMimeTypeByExtension{{
    {".html", "text/html; charset=utf-8"},
    {".js", "text/javascript; charset=utf-8"},
    {".css", "text/css; charset=utf-8"},
    {".json", "application/json"},
    {".svg", "image/svg+xml"},
    {".png", "image/png"},
    {".jpg", "image/jpeg"},
    {".ico", "image/x-icon"},
    {".woff2", "font/woff2"},
    {".txt", "text/plain; charset=utf-8"},
}};

std::string_view mimeTypeOf(std::string_view path) {
    for (const auto& [extension, type] : kMimeTypeByExtension) {
        if (path.ends_with(extension)) {
            return type;
        }
    }
    return "application/octet-stream";
}

StartPageResponse response(int status, std::string_view reason, std::string_view mimeType,
                           std::string_view body) {
    return {status,
            reason,
            {{"Content-Type", std::string(mimeType)},
             {"Content-Security-Policy", std::string(kContentSecurityPolicy)},
             {"X-Content-Type-Options", "nosniff"}},
            body};
}

StartPageResponse forbidden() {
    return response(403, "Forbidden", "text/plain; charset=utf-8", "Forbidden\n");
}

StartPageResponse notFound() {
    return response(404, "Not Found", "text/plain; charset=utf-8", "Not Found\n");
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    c = asciiLower(c);
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

bool isControl(char c) {
    // The cast matters where char is signed: UTF-8 bytes from 0x80 up would be negative there and
    // count as control characters.
    return (unsigned char)c < 0x20 || c == 0x7f;
}

// Compares whole segments, so "/a/../b" is found while "/a..b" and "/..." pass.
bool hasDotSegment(std::string_view path) {
    for (size_t start = 0; start <= path.size();) {
        const size_t end = std::min(path.find('/', start), path.size());
        const std::string_view segment = path.substr(start, end - start);
        if (segment == "." || segment == "..") {
            return true;
        }
        start = end + 1;
    }
    return false;
}

// The path below web/ that a URL path names, decoded, or nothing when it
// could name anything outside: the engine resolves dot segments itself, so
// whatever still holds one, however written, is refused rather than resolved.
std::optional<std::string> filePathOf(std::string_view urlPath) {
    std::string decoded;
    for (size_t i = 0; i < urlPath.size(); ++i) {
        char c = urlPath[i];
        if (c == '%') {
            // Both digits must exist: for "/a%2" the bound check fails, high becomes -1, and the
            // second digit is not read.
            const int high = i + 2 < urlPath.size() ? hexValue(urlPath[i + 1]) : -1;
            const int low = high >= 0 ? hexValue(urlPath[i + 2]) : -1;
            if (low < 0) {
                return std::nullopt;
            }
            c = char(high * 16 + low);
            i += 2;
        }
        // Tested after decoding, so "%5C" and "%00" are refused like the raw characters.
        if (c == '\\' || isControl(c)) {
            return std::nullopt;
        }
        decoded += c;
    }
    // Runs on the decoded text, where "/%2e%2e/x" has become "/../x" and "%2F" separates segments
    // like a plain slash. Decoding happens once: "%252e" becomes "%2e" and is then just part of a
    // name.
    if (hasDotSegment(decoded)) {
        return std::nullopt;
    }
    decoded.erase(0, 1);  // the leading "/"
    // "/" becomes "index.html" and "/chart/" becomes "chart/index.html".
    if (decoded.empty() || decoded.ends_with('/')) {
        decoded += kIndexFile;
    }
    return decoded;
}

}  // namespace

std::optional<StartPageResponse> answerStartPageRequest(std::string_view url) {
    if (url.size() < kScheme.size() ||
        !equalsIgnoringAsciiCase(url.substr(0, kScheme.size()), kScheme)) {
        return std::nullopt;
    }
    url.remove_prefix(kScheme.size());
    const size_t authorityEnd = std::min(url.find_first_of("/?#"), url.size());
    const std::string_view authority = url.substr(0, authorityEnd);
    // With a port such as ":8443" nothing is cut off, so the comparison below fails.
    const std::string_view host = authority.ends_with(kDefaultPort)
                                      ? authority.substr(0, authority.size() - kDefaultPort.size())
                                      : authority;
    if (!equalsIgnoringAsciiCase(host, kStartPageHost)) {
        return std::nullopt;
    }
    std::string_view urlPath = url.substr(authorityEnd);
    urlPath = urlPath.substr(0, std::min(urlPath.find_first_of("?#"), urlPath.size()));
    if (urlPath.empty()) {
        urlPath = "/";
    }

    const std::optional<std::string> path = filePathOf(urlPath);
    if (!path) {
        return forbidden();
    }
    if (const auto bytes = findEmbeddedFile(startPageFiles(), *path)) {
        return response(200, "OK", mimeTypeOf(*path), *bytes);
    }
    // "/chart" matches no file, but "chart/index.html" exists. The redirect adds the slash because
    // the page's relative links resolve below the folder only with it.
    if (findEmbeddedFile(startPageFiles(), *path + "/" + std::string(kIndexFile))) {
        StartPageResponse moved =
            response(301, "Moved Permanently", "text/plain; charset=utf-8", "Moved Permanently\n");
        // Uses the path as requested, still percent-encoded, since decoded text need not be valid
        // in a URL. filePathOf has already refused raw control characters, so no line break gets
        // into the header.
        moved.headers.emplace_back(
            "Location", "https://" + std::string(kStartPageHost) + std::string(urlPath) + "/");
        return moved;
    }
    return notFound();
}

}  // namespace native
