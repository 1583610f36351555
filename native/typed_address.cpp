/*
 * Tells typed addresses apart by their scheme, whatever the case of its letters.
 */
#include "native/typed_address.h"

#include "native/ascii.h"

namespace native {
namespace {

bool hasScheme(std::string_view url, std::string_view scheme) {
    // The size test comes first, so that the index of the colon is in range.
    return url.size() > scheme.size() && url[scheme.size()] == ':' &&
           equalsIgnoringAsciiCase(url.substr(0, scheme.size()), scheme);
}

}  // namespace

bool runsInThePage(std::string_view url) {
    return hasScheme(url, "javascript");
}

std::optional<std::string_view> viewSourceTarget(std::string_view url) {
    constexpr std::string_view kScheme = "view-source";
    if (!hasScheme(url, kScheme)) {
        return std::nullopt;
    }
    // A view into url, which must outlive it; empty for a bare "view-source:".
    return url.substr(kScheme.size() + 1);
}

}  // namespace native
