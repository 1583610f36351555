#pragma once

#include "toolkit/input/gesture_arena.h"
#include "toolkit/input/pointer_router.h"

namespace tk {

// The gesture state of one window, owned by its binding and handed to every
// recognizer. The binding routes each event of a pressed pointer through
// router, closes the arena after dispatching a down and sweeps it after an up.
struct GestureContext {
    GestureArena arena;
    PointerRouter router;
};

}  // namespace tk
