/*
 * Exercises answerStartPageRequest, which takes a full address and either returns a complete HTTP
 * response built from the web folder or nothing, when the address does not belong to the start
 * host. The tests go through the possible results in turn: 200 with the file's bytes, 301 for a
 * folder without its slash, 403 for suspicious paths, 404 for other paths, and no answer at all.
 * Expected bodies are read from the source tree, so editing a page needs no change here.
 */
#include "native/start_page.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace native {
namespace {

// Reads in binary mode so that no line ending is translated before the bytes are compared. A
// missing file is reported with EXPECT because ASSERT cannot be used in a function that returns a
// value.
std::string sourceFile(const std::string& path) {
    std::ifstream in(std::string(WORKSPACE_SOURCE_DIR) + "/web/" + path, std::ios::binary);
    EXPECT_TRUE(in) << path;
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Compares names with exact case and returns the first match. "(none)" makes a missing header show
// up clearly in a failed comparison.
std::string header(const StartPageResponse& response, const std::string& name) {
    for (const auto& [key, value] : response.headers) {
        if (key == name) {
            return value;
        }
    }
    return "(none)";
}

// Uses 0, which is no HTTP status, for an address that gets no answer.
int statusOf(const std::string& url) {
    const auto response = answerStartPageRequest(url);
    return response ? response->status : 0;
}

TEST(StartPage, ServesTheFilesOfTheWebFolderByteForByte) {
    struct Case {
        std::string url;
        std::string file;
        std::string mimeType;
    };
    // Query and fragment play no part in finding the file, and %61 is decoded to "a" before the
    // lookup. Scheme and host match in any letter case, and the explicit port 443 is the default
    // one for https.
    const std::vector<Case> cases = {
        {std::string(kStartPageUrl), "chart/index.html", "text/html; charset=utf-8"},
        {"https://charts.workspace.test/chart/index.html", "chart/index.html",
         "text/html; charset=utf-8"},
        {"https://charts.workspace.test/chart/?symbol=abc#top", "chart/index.html",
         "text/html; charset=utf-8"},
        {"https://charts.workspace.test/chart/chart.js?v=2", "chart/chart.js",
         "text/javascript; charset=utf-8"},
        {"https://charts.workspace.test/chart/chart.css", "chart/chart.css",
         "text/css; charset=utf-8"},
        {"https://charts.workspace.test/chart/icon.svg", "chart/icon.svg", "image/svg+xml"},
        {"https://charts.workspace.test/chart/about.html", "chart/about.html",
         "text/html; charset=utf-8"},
        {"https://charts.workspace.test/chart/%61bout.html", "chart/about.html",
         "text/html; charset=utf-8"},
        {"HTTPS://Charts.Workspace.TEST:443/chart/", "chart/index.html",
         "text/html; charset=utf-8"},
    };
    for (const Case& c : cases) {
        const auto response = answerStartPageRequest(c.url);
        ASSERT_TRUE(response) << c.url;
        EXPECT_EQ(response->status, 200) << c.url;
        EXPECT_EQ(response->reason, "OK") << c.url;
        EXPECT_EQ(header(*response, "Content-Type"), c.mimeType) << c.url;
        EXPECT_EQ(header(*response, "X-Content-Type-Options"), "nosniff") << c.url;
        EXPECT_EQ(header(*response, "Content-Security-Policy"),
                  "default-src 'self'; object-src 'none'")
            << c.url;
        EXPECT_EQ(response->body, sourceFile(c.file)) << c.url;
    }
}

TEST(StartPage, AFolderWithoutItsSlashRedirectsToIt) {
    // Without the slash a browser would resolve a relative link such as chart.js against the root,
    // giving /chart.js instead of /chart/chart.js. The Location is compared with the fixed start
    // address, not with one built from the request.
    const auto response = answerStartPageRequest("https://charts.workspace.test/chart?x=1");
    ASSERT_TRUE(response);
    EXPECT_EQ(response->status, 301);
    EXPECT_EQ(header(*response, "Location"), kStartPageUrl);
}

// However a path is written, it never reaches past web/: whatever could
// name a parent folder or confuse a file name is refused, not resolved.
TEST(StartPage, PathsThatCouldLeaveTheFolderAreRefused) {
    // The first path would lead back to an existing file and is refused all the same. The others
    // hide dots (%2e), slashes (%2f) or backslashes (%5c), carry control characters such as NUL or
    // a line break, or contain a percent sign without two hex digits after it.
    const std::vector<std::string> paths = {
        "/chart/../chart/index.html",
        "/../web/chart/index.html",
        "/chart/%2e%2e/chart/index.html",
        "/chart/%2E%2E/%2E%2E/etc/passwd",
        "/chart/.%2e/index.html",
        "/chart/..%2fchart/index.html",
        "/chart/..%2Fchart/index.html",
        "/chart/./index.html",
        "/chart/%2e/index.html",
        "/chart/..",
        "/chart\\index.html",
        "/chart/%5c..%5cindex.html",
        "/chart/%5Cindex.html",
        "/chart/index.html%00.js",
        "/chart/%00",
        "/chart/%0d%0aSet-Cookie:%20a=b",
        "/chart/\x01index.html",
        "/chart/%zzindex.html",
        "/chart/index.html%2",
        "/chart/index.html%",
    };
    for (const std::string& path : paths) {
        const auto response = answerStartPageRequest("https://charts.workspace.test" + path);
        ASSERT_TRUE(response) << path;
        EXPECT_EQ(response->status, 403) << path;
        EXPECT_EQ(response->body, "Forbidden\n") << path;
    }
}

TEST(StartPage, AnythingElseOnTheStartHostIsNotFound) {
    // The path is matched with its letter case, unlike the host, so /CHART/ is not found. Three
    // dots do not name a parent folder, so that path gives 404 and not 403.
    for (const std::string path : {"", "/", "/chart/missing.html", "/CHART/", "/chart/index.html/",
                                   "/chart//index.html", "/web/chart/index.html", "/index.html",
                                   "/chart/index.htm", "/chart/.hidden", "/chart/..."}) {
        const auto response = answerStartPageRequest("https://charts.workspace.test" + path);
        ASSERT_TRUE(response) << path;
        EXPECT_EQ(response->status, 404) << path;
        EXPECT_EQ(header(*response, "Content-Type"), "text/plain; charset=utf-8") << path;
    }
}

// The host lets these go to the network: they are not the start host's.
TEST(StartPage, OnlyHttpsAddressesOfTheStartHostItselfAreAnswered) {
    for (const std::string url :
         {"", "charts.workspace.test/chart/", "https:/charts.workspace.test/",
          "http://charts.workspace.test/chart/", "wss://charts.workspace.test/chart/",
          "https://charts.workspace.test.example.com/chart/",
          "https://xcharts.workspace.test/chart/", "https://workspace.test/chart/",
          "https://user@charts.workspace.test/chart/",
          "https://charts.workspace.test@example.com/chart/",
          "https://charts.workspace.test:8443/chart/",
          "https://charts.workspace.test:443:443/chart/",
          "https://example.com/https://charts.workspace.test/chart/"}) {
        EXPECT_EQ(statusOf(url), 0) << url;
    }
}

}  // namespace
}  // namespace native
