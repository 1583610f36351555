#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "webview/enums.h"

namespace native {

// The script of ours that runs in every document, and how the host wires it.
// For each page session (and each child session of a cross-site frame):
//  1. Runtime.enable, then Runtime.addBinding {name: kPageBindingName}.
//  2. Page.addScriptToEvaluateOnNewDocument {source: pageScript()}.
//  3. On Runtime.bindingCalled whose name is kPageBindingName, read the payload
//     with parsePageMessage (page_messages.h) and act on it as that header
//     says. The execution context of the call, never the payload, tells which
//     frame and origin spoke: titles and web messages count only from the main
//     frame's context.
//  4. To answer a permission ask, once the application decided (and, when it
//     allowed, after Browser.setPermission granted permissionDescriptorName
//     (kind) to the context's origin): Runtime.evaluate {expression:
//     pageAnswerExpression(id, allowed), contextId: the binding call's
//     executionContextId}. An ask left unanswered keeps the page's request
//     waiting, so answer every ask, with false when the view goes away.
// Pages post messages to the application with workspaceHost.postMessage(value),
// for any value that has a JSON form.
inline constexpr std::string_view kPageBindingName = "__workspaceHost";
inline constexpr std::string_view kPageAnswerFunction = "__workspaceAnswer";

// native/page_script.js, called with the two names above.
const std::string& pageScript();

// The expression that hands the application's decision on ask `id` to the
// page. Built from the id and a boolean only, so nothing of the page's text
// ever becomes code.
std::string pageAnswerExpression(int64_t id, bool allowed);
// The same for the option picked in a <select>'s list (-1: none).
std::string pageSelectAnswerExpression(int64_t id, int64_t index);

// The name of the permission to grant for `kind` with Browser.setPermission
// (its descriptor's "name"); empty for kinds that pages cannot ask for.
std::string_view permissionDescriptorName(webview::WebviewPermissionKind kind);

}  // namespace native
