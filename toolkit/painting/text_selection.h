#pragma once

#include <algorithm>
#include <cstddef>

namespace tk {

// A range of a text in UTF-8 byte offsets. base is where selecting began and
// stays put; extent is where the caret is and moves. base == extent is a bare
// caret. Offsets are meant to lie on code point boundaries; whoever accepts a
// selection from outside checks that (see TextEditingController).
struct TextSelection {
    size_t base = 0;
    size_t extent = 0;

    static constexpr TextSelection collapsed(size_t offset) { return {offset, offset}; }

    constexpr size_t start() const { return std::min(base, extent); }
    constexpr size_t end() const { return std::max(base, extent); }
    constexpr bool isCollapsed() const { return base == extent; }
    constexpr bool operator==(const TextSelection&) const = default;
};

}  // namespace tk
