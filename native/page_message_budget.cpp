/*
 * Keeps a count of queued bytes and of dropped messages for each session, under one mutex. admit()
 * adds a message's bytes, release() takes them off again, and takeDropped() reads and resets the
 * drops; an entry is erased once both counts are zero.
 */
#include "native/page_message_budget.h"

#include <algorithm>
#include <utility>

namespace native {

PageMessageBudget::Admission PageMessageBudget::admit(std::string_view sessionId, size_t bytes) {
    std::lock_guard lock(_mutex);
    auto found = _sessions.find(sessionId);
    if (found == _sessions.end()) {
        found = _sessions.emplace(std::string(sessionId), Session{}).first;
    }
    Session& session = found->second;
    // With 1048000 bytes queued, 576 more just fit and 577 are dropped.
    if (session.queuedBytes == 0 || session.queuedBytes + bytes <= kMaxQueuedBytes) {
        session.queuedBytes += bytes;
        return Admission::queued;
    }
    // A dropped message adds no bytes, so it must not be released.
    return ++session.dropped == 1 ? Admission::firstDropped : Admission::dropped;
}

void PageMessageBudget::release(std::string_view sessionId, size_t bytes) {
    std::lock_guard lock(_mutex);
    const auto found = _sessions.find(sessionId);
    if (found == _sessions.end()) {
        return;
    }
    Session& session = found->second;
    // Capped, because the unsigned count would wrap below zero.
    session.queuedBytes -= std::min(bytes, session.queuedBytes);
    if (session.queuedBytes == 0 && session.dropped == 0) {
        _sessions.erase(found);
    }
}

size_t PageMessageBudget::takeDropped(std::string_view sessionId) {
    std::lock_guard lock(_mutex);
    const auto found = _sessions.find(sessionId);
    if (found == _sessions.end()) {
        return 0;
    }
    const size_t dropped = std::exchange(found->second.dropped, 0);
    if (found->second.queuedBytes == 0) {
        _sessions.erase(found);
    }
    return dropped;
}

}  // namespace native
