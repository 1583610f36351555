/*
 * Decides from the user's gesture and the address's scheme alone whether a new window's address
 * may load in the view.
 */
#include "native/new_window_policy.h"

#include "native/ascii.h"

namespace native {

bool opensInView(std::string_view url, bool userGesture) {
    if (!userGesture) {
        return false;
    }
    const size_t colon = url.find(':');
    if (colon == std::string_view::npos) {
        return false;
    }
    const std::string_view scheme = url.substr(0, colon);
    const std::string_view rest = url.substr(colon + 1);
    return (equalsIgnoringAsciiCase(scheme, "http") || equalsIgnoringAsciiCase(scheme, "https")) &&
           rest.starts_with("//");
}

}  // namespace native
