#pragma once

namespace tabs {

// The value when it is at least minimum, otherwise minimum; a value that is
// not a number fails the comparison and becomes minimum as well.
constexpr double atLeast(double value, double minimum) {
    return value >= minimum ? value : minimum;
}

}  // namespace tabs
