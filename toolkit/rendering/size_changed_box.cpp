/*
 * Reports size differences between successive layouts through a callback.
 */
#include "toolkit/rendering/size_changed_box.h"

namespace tk {

void RenderSizeChangedWithCallback::performLayout() {
    RenderBox::performLayout();
    const bool changed = _previous && *_previous != size();
    // Stored first, so the callback runs with the new size already remembered.
    _previous = size();
    if (changed) {
        _onChanged();
    }
}

}  // namespace tk
