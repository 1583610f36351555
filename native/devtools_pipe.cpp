/*
 * Carries NUL-terminated messages over a pair of descriptors with one blocking thread for each
 * direction. send queues the text under the mutex, and the writer thread takes it out and writes
 * it. The reader polls the reply descriptor together with an eventfd and feeds what it reads to a
 * framer, which calls the handlers on that thread. The destructor wakes each thread by its own
 * route, the flag and condition variable for the writer and the eventfd for the reader, then joins
 * both.
 */
#include "native/devtools_pipe.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "native/message_framer.h"

namespace native {

// Members are built in declaration order. The threads are declared last because they use the other
// members as soon as they start.
DevToolsPipe::DevToolsPipe(int commandFd, int replyFd, Handlers handlers)
    : _commandFd(commandFd),
      _replyFd(replyFd),
      _stopFd(eventfd(0, EFD_CLOEXEC)),
      _handlers(std::move(handlers)),
      _reader([this] { _read(); }),
      _writer([this] { _write(); }) {}

DevToolsPipe::~DevToolsPipe() {
    {
        std::lock_guard lock(_mutex);
        _stopping = true;
    }
    _wake.notify_one();
    const uint64_t one = 1;
    [[maybe_unused]] ssize_t written = write(_stopFd, &one, sizeof one);
    _reader.join();
    _writer.join();
    close(_stopFd);
}

void DevToolsPipe::send(std::string message) {
    message.push_back('\0');
    {
        std::lock_guard lock(_mutex);
        _queue.push_back(std::move(message));
    }
    _wake.notify_one();
}

void DevToolsPipe::_read() {
    MessageFramer framer(kMaxMessageBytes, _handlers.onMessage, [this](size_t cap) {
        _handlers.onDropped("a message longer than " + std::to_string(cap) + " bytes");
    });
    char buffer[1 << 16];
    pollfd watched[2] = {{.fd = _replyFd, .events = POLLIN, .revents = 0},
                         {.fd = _stopFd, .events = POLLIN, .revents = 0}};
    while (true) {
        if (poll(watched, 2, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            break;
        }
        if (watched[1].revents) {
            return;  // destruction: nobody wants to hear that the pipe closed
        }
        const ssize_t got = read(_replyFd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            break;
        }
        framer.feed(std::string_view(buffer, size_t(got)));
    }
    _handlers.onClosed();
}

void DevToolsPipe::_write() {
    std::unique_lock lock(_mutex);
    while (true) {
        _wake.wait(lock, [this] { return _stopping || !_queue.empty(); });
        if (_stopping) {
            return;
        }
        std::string message = std::move(_queue.front());
        _queue.pop_front();
        // Unlocked while writing, so that send() can queue more even when the browser reads
        // slowly.
        lock.unlock();
        std::string_view rest = message;
        while (!rest.empty()) {
            // MSG_NOSIGNAL turns a closed peer into an error instead of SIGPIPE. It requires
            // commandFd to be a socket.
            const ssize_t sent = ::send(_commandFd, rest.data(), rest.size(), MSG_NOSIGNAL);
            if (sent < 0 && errno == EINTR) {
                continue;
            }
            if (sent <= 0) {
                // The browser is gone; the reader reports it when its end closes.
                break;
            }
            rest.remove_prefix(size_t(sent));
        }
        lock.lock();
    }
}

}  // namespace native
