#pragma once

#include "toolkit/widgets/framework.h"

namespace app {

// The shell's navigation key; the permission prompt finds its dialog's place
// through it. Made on first use, once per process.
const tk::GlobalKeyPtr& navigatorKey();

}  // namespace app
