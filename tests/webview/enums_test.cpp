/*
 * Pins the numeric values, text forms and name lists of the web view enums, and the checked
 * conversion from an integer back to a member. The first test samples members of several enums,
 * the second fixes the length of five name lists, and the third tries enumAt inside and outside
 * its range.
 */
#include "webview/enums.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace webview {
namespace {

// Actual and expected values side by side, with the enum type erased so that members of different
// enums fit in one table. The expected text is a bare pointer, which is fine for the string
// literals passed here.
struct MemberCase {
    std::string text;
    int index;
    const char* expectedText;
    int expectedIndex;
};

// Reads both actual values from the member itself: the text through the toString overload for its
// type, the index through a cast.
template <typename Enum>
MemberCase member(Enum value, const char* expectedText, int expectedIndex) {
    return {toString(value), static_cast<int>(value), expectedText, expectedIndex};
}

// The index is what crosses the channels and the text is what the permission
// dialog shows: both are fixed.
TEST(Enums, EachMemberKeepsItsIndexAndTextForm) {
    const std::vector<MemberCase> cases = {
        member(LoadingState::none, "LoadingState.none", 0),
        member(LoadingState::navigationCompleted, "LoadingState.navigationCompleted", 2),
        member(WebErrorStatus::WebErrorStatusUnknown, "WebErrorStatus.WebErrorStatusUnknown", 0),
        member(WebErrorStatus::WebErrorStatusTimeout, "WebErrorStatus.WebErrorStatusTimeout", 7),
        member(WebErrorStatus::WebErrorStatusErrorHTTPInvalidServerResponse,
               "WebErrorStatus.WebErrorStatusErrorHTTPInvalidServerResponse", 8),
        member(WebErrorStatus::WebErrorStatusHostNameNotResolved,
               "WebErrorStatus.WebErrorStatusHostNameNotResolved", 13),
        member(WebErrorStatus::WebErrorStatusValidProxyAuthenticationRequired,
               "WebErrorStatus.WebErrorStatusValidProxyAuthenticationRequired", 18),
        member(WebviewPermissionKind::unknown, "WebviewPermissionKind.unknown", 0),
        member(WebviewPermissionKind::camera, "WebviewPermissionKind.camera", 2),
        member(WebviewPermissionKind::geoLocation, "WebviewPermissionKind.geoLocation", 3),
        member(WebviewPermissionKind::clipboardRead, "WebviewPermissionKind.clipboardRead", 6),
        member(WebviewPermissionDecision::none, "WebviewPermissionDecision.none", 0),
        member(WebviewPermissionDecision::allow, "WebviewPermissionDecision.allow", 1),
        member(WebviewPermissionDecision::deny, "WebviewPermissionDecision.deny", 2),
        member(PointerButton::none, "PointerButton.none", 0),
        member(PointerButton::tertiary, "PointerButton.tertiary", 3),
        member(WebviewPointerEventKind::down, "WebviewPointerEventKind.down", 1),
        member(WebviewPointerEventKind::up, "WebviewPointerEventKind.up", 4),
        member(WebviewPointerEventKind::update, "WebviewPointerEventKind.update", 5),
    };
    for (const MemberCase& c : cases) {
        // One side is a std::string, so this compares characters and not pointers.
        EXPECT_EQ(c.text, c.expectedText);
        EXPECT_EQ(c.index, c.expectedIndex) << c.expectedText;
    }
}

TEST(Enums, NameListsHaveOneNamePerMember) {
    // The lengths agree with the last members sampled above: 19 error names end at index 18, and 7
    // permission kinds at index 6. A name added or dropped changes the range that enumAt accepts
    // for that list.
    EXPECT_EQ(kLoadingStateNames.size(), 3u);
    EXPECT_EQ(kWebErrorStatusNames.size(), 19u);
    EXPECT_EQ(kWebviewPermissionKindNames.size(), 7u);
    EXPECT_EQ(kWebviewPermissionDecisionNames.size(), 3u);
    EXPECT_EQ(kPointerButtonNames.size(), 4u);
}

TEST(Enums, EnumAtTakesTheMemberOfAnIndexAndRefusesOthers) {
    // An index from the middle and one at the very end of a list, to catch an upper bound that is
    // one too low.
    EXPECT_EQ(enumAt<LoadingState>(1, kLoadingStateNames, "LoadingState"), LoadingState::loading);
    EXPECT_EQ(enumAt<WebErrorStatus>(18, kWebErrorStatusNames, "WebErrorStatus"),
              WebErrorStatus::WebErrorStatusValidProxyAuthenticationRequired);

    struct Case {
        int64_t index;
        std::string message;
    };
    // With three names, 3 is the first index past the end. The value 1 << 40 has zeros in its low
    // 32 bits, so narrowing it before the range check would turn it into the valid index 0.
    const std::vector<Case> cases = {
        {3, "RangeError (LoadingState): Index out of range: index must be in 0..2: 3"},
        {-1, "RangeError (LoadingState): Index out of range: index must be in 0..2: -1"},
        {int64_t(1) << 40,
         "RangeError (LoadingState): Index out of range: index must be in 0..2: 1099511627776"},
    };
    for (const Case& c : cases) {
        try {
            enumAt<LoadingState>(c.index, kLoadingStateNames, "LoadingState");
            // Reached only when enumAt returns normally. An exception of another type is not
            // caught here and fails the test as well.
            ADD_FAILURE() << "accepted " << c.index;
        } catch (const tk::RangeError& e) {
            EXPECT_EQ(e.message(), c.message);
        }
    }
}

}  // namespace
}  // namespace webview
