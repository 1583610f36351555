#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace tk {

// Handle returned by addListener; the only way to remove that listener.
using ListenerHandle = uint64_t;

// An observable model: listeners run synchronously, in subscription order,
// inside the call that changed the model. A listener that throws is reported
// (tk::reportError) and the next listeners still hear the change.
//
// Listeners may add or remove listeners (or destroy the notifier's owner's
// other references) while a notification runs: a listener added during a
// notification is first called by the next one; a listener removed during a
// notification is not called afterwards, even in the running one.
class ChangeNotifier {
public:
    using Listener = std::function<void()>;

    ChangeNotifier() = default;
    ChangeNotifier(const ChangeNotifier&) = delete;
    ChangeNotifier& operator=(const ChangeNotifier&) = delete;
    virtual ~ChangeNotifier() = default;

    ListenerHandle addListener(Listener listener);
    // Removing an unknown or already removed handle does nothing.
    void removeListener(ListenerHandle handle);
    bool hasListeners() const;

    void notifyListeners();

private:
    struct Entry {
        ListenerHandle handle;
        std::shared_ptr<Listener> listener;  // null once removed
    };

    void _compact();

    std::vector<Entry> _entries;
    ListenerHandle _nextHandle = 1;
    int _notifying = 0;
    bool _needsCompaction = false;
};

}  // namespace tk
