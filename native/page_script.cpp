/*
 * Builds the JavaScript that the host gives the engine to run, and maps permission kinds to their
 * names. The script receives the two shared names as arguments and the answer expressions call the
 * second one, so both sides must use the same constants.
 */
#include "native/page_script.h"

#include "native/embedded_files.h"

namespace native {

const std::string& pageScript() {
    static const std::string script = [] {
        const std::string_view source = *findEmbeddedFile(pageScriptFiles(), "page_script.js");
        // The parentheses turn the file's function into an expression that is called at once. The
        // names go between quotes unescaped, so they must hold no quote or backslash.
        return "(" + std::string(source) + ")(\"" + std::string(kPageBindingName) + "\", \"" +
               std::string(kPageAnswerFunction) + "\");\n";
    }();
    return script;
}

std::string pageAnswerExpression(int64_t id, bool allowed) {
    return std::string(kPageAnswerFunction) + "(" + std::to_string(id) + ", " +
           (allowed ? "true" : "false") + ")";
}

std::string pageSelectAnswerExpression(int64_t id, int64_t index) {
    return std::string(kPageAnswerFunction) + "(" + std::to_string(id) + ", " +
           std::to_string(index) + ")";
}

std::string_view permissionDescriptorName(webview::WebviewPermissionKind kind) {
    using enum webview::WebviewPermissionKind;
    switch (kind) {
        case camera:
            return "camera";
        case microphone:
            return "microphone";
        case geoLocation:
            return "geolocation";
        case notifications:
            return "notifications";
        case clipboardRead:
            return "clipboard-read";
        case unknown:
        case otherSensors:
            return "";
    }
    return "";
}

}  // namespace native
