/*
 * Checks that a typed address is recognised as a script or a source view by its leading scheme, in
 * any letter case.
 */
#include "native/typed_address.h"

#include <gtest/gtest.h>

namespace native {
namespace {

TEST(TypedAddress, ScriptsAndSourceViewsAreToldApart) {
    struct Case {
        const char* url;
        bool runs;
        // What follows the prefix, unchanged; nullopt if it is no source view. The word without
        // its colon, or as a host name, does not count.
        std::optional<std::string_view> source;
    };
    const Case cases[] = {
        {"javascript:void 0", true, std::nullopt},
        {"JAVASCRIPT:alert(1)", true, std::nullopt},
        {"javascript", false, std::nullopt},
        {"view-source:http://127.0.0.1/a", false, "http://127.0.0.1/a"},
        {"View-Source:https://x.test/", false, "https://x.test/"},
        {"view-source", false, std::nullopt},
        {"http://view-source:80/", false, std::nullopt},
        {"https://javascript.test/", false, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(runsInThePage(c.url), c.runs) << c.url;
        EXPECT_EQ(viewSourceTarget(c.url), c.source) << c.url;
    }
}

}  // namespace
}  // namespace native
