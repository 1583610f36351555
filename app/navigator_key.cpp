/*
 * A function-local static holds the key, so every caller shares one object.
 */
#include "app/navigator_key.h"

namespace app {

const tk::GlobalKeyPtr& navigatorKey() {
    static const tk::GlobalKeyPtr key = tk::makeGlobalKey();
    return key;
}

}  // namespace app
