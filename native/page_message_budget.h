#pragma once

#include <cstddef>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

#include "native/page_messages.h"

namespace native {

// The page messages (binding calls) of each session on their way from the
// engine's reader thread to the UI thread, counted in bytes. A page can post
// messages faster than the UI thread hands them on; beyond the budget its
// messages are dropped on the reader thread, so that neither memory nor the
// UI thread's backlog grows with the page's rate: a click waits behind at
// most a budget's worth of the page's messages. The budget is one message of
// the largest size that pages may send: on two cores shared with a browser
// busy with the flood, a click took a median of 109 ms to show behind it
// (107 ms with no flood), 283 ms behind 4 MB.
//
// Thread-safe.
class PageMessageBudget {
public:
    static constexpr size_t kMaxQueuedBytes = kMaxPageMessageBytes;

    enum class Admission {
        queued,
        dropped,
        // Dropped, the first since the last takeDropped(): time to report.
        firstDropped,
    };

    // Reader thread: a message of bytes for session. Queued when it fits in
    // the budget, or when nothing of the session is queued (a message is
    // never too large on its own).
    Admission admit(std::string_view sessionId, size_t bytes);
    // UI thread: a queued message was handled.
    void release(std::string_view sessionId, size_t bytes);
    // The messages of session dropped since the last call.
    size_t takeDropped(std::string_view sessionId);

private:
    struct Session {
        size_t queuedBytes = 0;
        size_t dropped = 0;
    };

    std::mutex _mutex;
    std::map<std::string, Session, std::less<>> _sessions;
};

}  // namespace native
