/*
 * Wraps the toolkit's cursor lookup, replacing an empty result with basic.
 */
#include "webview/cursor.h"

namespace webview {

tk::MouseCursor getCursorByName(std::string_view name) {
    return tk::mouseCursorFromName(name).value_or(tk::MouseCursor::basic);
}

}  // namespace webview
