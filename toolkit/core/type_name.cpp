/*
 * Demangles type names through the C++ ABI library, falling back to the raw name on failure.
 */
#include "toolkit/core/type_name.h"

#include <cxxabi.h>

#include <cstdlib>

namespace tk {

std::string typeName(const std::type_info& type) {
    const char* mangled = type.name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && demangled != nullptr ? demangled : mangled;
    // The demangled buffer is malloc'ed and owned by the caller; name already holds a copy, and
    // freeing null is harmless.
    std::free(demangled);
    return name;
}

}  // namespace tk
