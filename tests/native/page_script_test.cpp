/*
 * Checks the three texts the host hands to the engine: the page script, the expression that
 * answers a permission ask, and the permission name for each kind.
 */
#include "native/page_script.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "native/page_messages.h"

namespace native {
namespace {

using webview::WebviewPermissionKind;

// The file holds a function expression, which is put in parentheses and called with the two names.
// The second is the function that the answers below call.
TEST(PageScript, IsTheScriptFileCalledWithTheBindingAndAnswerNames) {
    std::ifstream in(std::string(WORKSPACE_SOURCE_DIR) + "/native/page_script.js");
    const std::string source{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // A file that cannot be opened reads as empty, so this separates a wrong path from a wrong
    // script.
    ASSERT_FALSE(source.empty());
    EXPECT_EQ(pageScript(), "(" + source + ")(\"__workspaceHost\", \"__workspaceAnswer\");\n");
}

TEST(PageScript, AnswersAreBuiltFromTheIdAndTheDecisionOnly) {
    EXPECT_EQ(pageAnswerExpression(1, true), "__workspaceAnswer(1, true)");
    EXPECT_EQ(pageAnswerExpression(kMaxPermissionId, false),
              "__workspaceAnswer(9007199254740991, false)");
}

TEST(PageScript, EachAskableKindHasThePermissionToGrant) {
    struct Case {
        WebviewPermissionKind kind;
        std::string name;
    };
    // These names differ from those in page messages: "geoLocation" becomes "geolocation" and
    // "clipboardRead" becomes "clipboard-read". Kinds that pages cannot ask for give an empty
    // name.
    const std::vector<Case> cases = {
        {WebviewPermissionKind::camera, "camera"},
        {WebviewPermissionKind::microphone, "microphone"},
        {WebviewPermissionKind::geoLocation, "geolocation"},
        {WebviewPermissionKind::notifications, "notifications"},
        {WebviewPermissionKind::clipboardRead, "clipboard-read"},
        {WebviewPermissionKind::unknown, ""},
        {WebviewPermissionKind::otherSensors, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(permissionDescriptorName(c.kind), c.name) << toString(c.kind);
    }
}

}  // namespace
}  // namespace native
