#pragma once

#include <algorithm>
#include <string_view>

namespace native {

// Case rules of URLs and CSS keywords: only ASCII letters fold, whatever the locale.
inline char asciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

inline bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, {}, asciiLower, asciiLower);
}

}  // namespace native
