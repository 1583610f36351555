#include "split/area.h"

#include <array>
#include <charconv>
#include <cmath>

#include "toolkit/core/errors.h"

namespace split {
namespace {

// Shortest text that reads back as the same double, and always recognisable
// as a real: -1 prints as "-1.0", not "-1".
std::string realText(double value) {
    std::array<char, 32> buffer;
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    std::string text(buffer.data(), result.ptr);
    if (text.find_first_of(".e") == std::string::npos) {
        text += ".0";
    }
    return text;
}

}  // namespace

Area::Area(const Values& values)
    : _size(_check("size", values.size)),
      _weight(_check("weight", values.weight)),
      _minimalWeight(_check("minimalWeight", values.minimalWeight)),
      _minimalSize(_check("minimalSize", values.minimalSize)) {}

std::optional<double> Area::_check(const std::string& name, std::optional<double> value) {
    if (!value) {
        return value;
    }
    if (std::isnan(*value)) {
        throw tk::Exception(name + " cannot be NaN");
    }
    if (std::isinf(*value)) {
        throw tk::Exception(name + " cannot be Infinite");
    }
    // -0.0 compares equal to 0 and passes.
    if (*value < 0) {
        throw tk::Exception(name + " cannot be negative: " + realText(*value));
    }
    return value;
}

}  // namespace split
