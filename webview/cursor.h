#pragma once

#include <string_view>

#include "toolkit/input/mouse_cursor.h"

namespace webview {

// The mouse cursor kind for a cursor name that the native side reports:
// exactly the toolkit's cursor names, case-sensitive ("none" hides the
// cursor); every other name gives the ordinary arrow, so that a page never
// leaves the pointer without a cursor by asking for one we do not know.
tk::MouseCursor getCursorByName(std::string_view name);

}  // namespace webview
