#pragma once

#include <string_view>

namespace native {

// Whether a new window's address (target=_blank, window.open) may be loaded
// in the view's own page, which is where our views open new windows. Only a
// navigation to a document of its own qualifies: http and https (the start
// page is https). A javascript: address would run in whatever document the
// view's page holds when it arrives, which need not be the one that opened
// the window (a frame of another origin, or the next site after a
// navigation); a data: document is one the engine itself refuses to put in
// a top frame. Both are refused, as are all other schemes.
//
// Opening a window takes the user's activation (a click, a key) in the
// document that opens it, as browsers' popup blockers have it: here a new
// window replaces the view's page, so a page or any frame in it would
// otherwise take the user away whenever it likes.
bool opensInView(std::string_view url, bool userGesture);

}  // namespace native
