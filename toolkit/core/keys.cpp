#include "toolkit/core/keys.h"

#include <cstdio>

namespace tk {

bool keysEqual(const KeyPtr& a, const KeyPtr& b) {
    if (a == b) {
        return true;
    }
    if (!a || !b) {
        return false;
    }
    return a->equals(*b);
}

std::string UniqueKey::toString() const {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "[#%p]", static_cast<const void*>(this));
    return buffer;
}

std::string ObjectKey::toString() const {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "[%p]", _object.get());
    return buffer;
}

}  // namespace tk
