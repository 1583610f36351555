/*
 * Composes the text of a RangeError: index 5 with length 3 reads "index must be in 0..2: 5".
 */
#include "toolkit/core/errors.h"

namespace tk {
namespace {

std::string rangeMessage(int64_t index, int64_t length, const std::string& name) {
    std::string message = "RangeError (" + name + "): Index out of range: ";
    if (length <= 0) {
        message += "no indices are valid: ";
    } else {
        message += "index must be in 0.." + std::to_string(length - 1) + ": ";
    }
    return message + std::to_string(index);
}

}  // namespace

// The base is initialised before the members, so rangeMessage reads the name before the last
// initialiser moves it away.
RangeError::RangeError(int64_t index, int64_t length, std::string name)
    : ArgumentError(rangeMessage(index, length, name)),
      _index(index),
      _length(length),
      _name(std::move(name)) {}

}  // namespace tk
