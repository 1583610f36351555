#pragma once

#include <atk/atk.h>

#include "toolkit/input/key_event.h"

namespace tk {

// ATK leaves its global side to the toolkit (AtkUtil): the root object, the
// event listeners that the accessibility bridge adds by "toolkit:Type:signal"
// (emission hooks of that signal of that GObject type), and the key event
// listeners through which screen readers see every key before the window's
// widgets do. Installed once; root answers the root object from then on.
void installAtkUtil(AtkObject* (*root)());

// Tells every key event listener of the key; true when one of them took it
// for itself.
bool snoopKey(const KeyEvent& event);

}  // namespace tk
