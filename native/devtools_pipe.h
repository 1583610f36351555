#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace native {

// The two threads on the browser's pipe: a reader that splits what arrives
// into messages and a writer that drains a queue, so that no caller ever
// blocks on the browser.
class DevToolsPipe {
public:
    // Larger messages are dropped; the biggest real ones are HiDPI frames of
    // a few hundred kilobytes.
    static constexpr size_t kMaxMessageBytes = 32 << 20;

    struct Handlers {
        // Reader thread: one complete message (without its NUL).
        std::function<void(std::string_view message)> onMessage;
        // Reader thread: a message was dropped, and why.
        std::function<void(std::string reason)> onDropped;
        // Reader thread, once: the browser closed its end or the pipe failed.
        std::function<void()> onClosed;
    };

    // Does not own the descriptors; they must stay open until destruction.
    DevToolsPipe(int commandFd, int replyFd, Handlers handlers);
    // Stops both threads; queued messages that were not written are dropped.
    ~DevToolsPipe();
    DevToolsPipe(const DevToolsPipe&) = delete;
    DevToolsPipe& operator=(const DevToolsPipe&) = delete;

    // Any thread. The NUL terminator is added here.
    void send(std::string message);

private:
    void _read();
    void _write();

    int _commandFd;
    int _replyFd;
    int _stopFd;  // an eventfd that wakes the reader on destruction
    Handlers _handlers;
    std::mutex _mutex;
    std::condition_variable _wake;
    std::deque<std::string> _queue;
    bool _stopping = false;
    std::thread _reader;
    std::thread _writer;
};

}  // namespace native
