#pragma once

#include <atk/atk.h>

#include "toolkit/input/key_event.h"

namespace tk {

// ATK's key event listeners (atk_add_key_event_listener), through which the
// accessibility bridge hands every key to screen readers before the window's
// widgets see it; the toolkit side of AtkUtil.
guint addKeySnooper(AtkKeySnoopFunc listener, gpointer data);
void removeKeySnooper(guint id);

// Tells every listener of the key; true when one of them took it for itself.
bool snoopKey(const KeyEvent& event);

}  // namespace tk
