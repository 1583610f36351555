/*
 * Gives the enumerations a readable form, the type name followed by the member name. All but the
 * last overload pass a name table to the toolkit, and that table must list the names in member
 * order.
 */
#include "webview/enums.h"

#include "toolkit/core/enum_text.h"

namespace webview {

std::string toString(LoadingState state) {
    return tk::enumText("LoadingState", kLoadingStateNames, state);
}

std::string toString(WebErrorStatus status) {
    return tk::enumText("WebErrorStatus", kWebErrorStatusNames, status);
}

std::string toString(WebviewPermissionKind kind) {
    return tk::enumText("WebviewPermissionKind", kWebviewPermissionKindNames, kind);
}

std::string toString(WebviewPermissionDecision decision) {
    return tk::enumText("WebviewPermissionDecision", kWebviewPermissionDecisionNames, decision);
}

std::string toString(PointerButton button) {
    return tk::enumText("PointerButton", kPointerButtonNames, button);
}

// The values 1, 4 and 5 leave gaps, so a table indexed by value does not fit here.
std::string toString(WebviewPointerEventKind kind) {
    std::string text = "WebviewPointerEventKind.";
    switch (kind) {
        case WebviewPointerEventKind::down:
            return text + "down";
        case WebviewPointerEventKind::up:
            return text + "up";
        case WebviewPointerEventKind::update:
            return text + "update";
    }
    // Reached by a value outside the three members: 2 becomes "WebviewPointerEventKind.2".
    return text + std::to_string(static_cast<int>(kind));
}

}  // namespace webview
