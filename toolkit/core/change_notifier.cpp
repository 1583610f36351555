/*
 * Keeps listeners in subscription order and calls them by index. While a notification runs,
 * entries are appended or blanked but not erased, so its indices stay valid; blanked entries are
 * swept out when the outermost notification ends.
 */
#include "toolkit/core/change_notifier.h"

#include <algorithm>

#include "toolkit/core/error_report.h"

namespace tk {

ListenerHandle ChangeNotifier::addListener(Listener listener) {
    const ListenerHandle handle = _nextHandle++;
    _entries.push_back({handle, std::make_shared<Listener>(std::move(listener))});
    return handle;
}

void ChangeNotifier::removeListener(ListenerHandle handle) {
    auto it = std::find_if(_entries.begin(), _entries.end(),
                           [handle](const Entry& e) { return e.handle == handle && e.listener; });
    if (it == _entries.end()) {
        return;
    }
    if (_notifying > 0) {
        // Erasing would shift the indices a running notification walks.
        it->listener.reset();
        _needsCompaction = true;
    } else {
        _entries.erase(it);
    }
}

bool ChangeNotifier::hasListeners() const {
    return std::any_of(_entries.begin(), _entries.end(),
                       [](const Entry& e) { return e.listener != nullptr; });
}

void ChangeNotifier::notifyListeners() {
    // The count is fixed before the loop, so a listener added during the pass waits for the next
    // one: with two entries at the start, the loop stops after index 1 however many are appended.
    const size_t count = _entries.size();
    ++_notifying;
    // Runs on every way out, exceptions included. A listener that notifies again raises the
    // counter to 2, and only the drop to 0 compacts, since an outer loop may still be walking the
    // vector.
    struct Guard {
        ChangeNotifier& self;
        ~Guard() {
            if (--self._notifying == 0 && self._needsCompaction) {
                self._compact();
            }
        }
    } guard{*this};
    for (size_t i = 0; i < count; ++i) {
        // Hold the listener: it may remove itself while it runs.
        std::shared_ptr<Listener> listener = _entries[i].listener;
        // One failing listener must not keep the change from the others.
        if (listener) {
            guarded("while notifying a change listener", *listener);
        }
    }
}

void ChangeNotifier::_compact() {
    std::erase_if(_entries, [](const Entry& e) { return e.listener == nullptr; });
    _needsCompaction = false;
}

}  // namespace tk
