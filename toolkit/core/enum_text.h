#pragma once

#include <array>
#include <string>
#include <string_view>

namespace tk {

// The text form of an enumeration member: its type name, a point and the
// member name ("DropPosition.left"). Each enumeration lists its member names
// in declaration order next to its definition.
template <typename Enum, size_t N>
std::string enumText(std::string_view typeName, const std::array<std::string_view, N>& members,
                     Enum value) {
    const auto index = static_cast<size_t>(value);
    std::string text(typeName);
    text += '.';
    if (index < N) {
        text += members[index];
    } else {
        text += std::to_string(index);
    }
    return text;
}

}  // namespace tk
