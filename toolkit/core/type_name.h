#pragma once

#include <string>
#include <typeinfo>

namespace tk {

// The demangled name of a type, for messages.
std::string typeName(const std::type_info& type);

}  // namespace tk
