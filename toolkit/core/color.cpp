/*
 * Formats a colour as eight zero-padded hex digits, alpha first.
 */
#include "toolkit/core/color.h"

#include <cstdio>

namespace tk {

std::string Color::toString() const {
    char buffer[24];
    std::snprintf(buffer, sizeof buffer, "Color(0x%08x)", value);
    return buffer;
}

}  // namespace tk
