/*
 * Checks which addresses opensInView lets through: absolute http and https ones, and only when its
 * second argument is true.
 */
#include "native/new_window_policy.h"

#include <gtest/gtest.h>

namespace native {
namespace {

TEST(NewWindowPolicy, OnlyDocumentsOfTheirOwnOpenInTheView) {
    // The scheme's case does not matter, but it must come first and be followed by slashes:
    // "http:relative" fails, and so does an http address wrapped in blob: or view-source:.
    const std::pair<const char*, bool> cases[] = {
        {"http://127.0.0.1:8000/page", true},
        {"https://charts.workspace.test/chart/", true},
        {"HTTPS://example.test/", true},
        {"javascript:alert(document.cookie)", false},
        {"JavaScript:alert(1)", false},
        {" javascript:alert(1)", false},
        {"data:text/html,<script>alert(1)</script>", false},
        {"blob:http://127.0.0.1:8000/0b5e", false},
        {"file:///etc/passwd", false},
        {"about:blank", false},
        {"view-source:http://127.0.0.1/", false},
        {"chrome://settings", false},
        {"http:relative", false},
        {"", false},
        {"no scheme", false},
    };
    for (const auto& [url, opens] : cases) {
        EXPECT_EQ(opensInView(url, true), opens) << url;
        EXPECT_FALSE(opensInView(url, false)) << url << " opened without the user's activation";
    }
}

}  // namespace
}  // namespace native
