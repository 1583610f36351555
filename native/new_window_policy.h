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
bool opensInView(std::string_view url);

}  // namespace native
