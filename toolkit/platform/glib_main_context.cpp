#include "toolkit/platform/glib_main_context.h"

#include <glib.h>

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "toolkit/async/event_loop.h"
#include "toolkit/core/errors.h"

namespace tk {

// The loop thread prepares and dispatches; the poll thread only waits. They
// take turns: the loop hands over the descriptors, the thread hands them
// back after the wait, and neither touches them in the other's turn.
struct GlibMainContext::Poller {
    EventLoop& loop;
    GMainContext* context = g_main_context_default();
    std::mutex mutex;
    std::condition_variable turn;
    std::vector<GPollFD> fds;
    int timeoutMs = -1;
    int priority = 0;
    bool polling = false;  // the poll thread's turn
    bool stopping = false;
    std::thread thread;

    explicit Poller(EventLoop& loop) : loop(loop) {}

    // Loop thread: hands the next wait over to the poll thread.
    void prepare() {
        g_main_context_prepare(context, &priority);
        int wanted = static_cast<int>(fds.size());
        std::unique_lock lock(mutex);
        for (;;) {
            fds.resize(static_cast<size_t>(wanted));
            const int needed =
                g_main_context_query(context, priority, &timeoutMs, fds.data(), wanted);
            if (needed <= wanted) {
                fds.resize(static_cast<size_t>(needed));
                break;
            }
            wanted = needed;
        }
        polling = true;
        turn.notify_all();
    }

    // Loop thread, after the wait: runs what became ready.
    void dispatch() {
        {
            std::unique_lock lock(mutex);
            if (stopping) {
                return;
            }
            g_main_context_check(context, priority, fds.data(), static_cast<int>(fds.size()));
        }
        g_main_context_dispatch(context);
        prepare();
    }

    // Poll thread.
    void run(const std::weak_ptr<Poller>& self) {
        std::unique_lock lock(mutex);
        for (;;) {
            turn.wait(lock, [&] { return polling || stopping; });
            if (stopping) {
                return;
            }
            lock.unlock();
            g_poll(fds.data(), static_cast<unsigned>(fds.size()), timeoutMs);
            lock.lock();
            polling = false;
            loop.post([self] {
                if (const std::shared_ptr<Poller> poller = self.lock()) {
                    poller->dispatch();
                }
            });
        }
    }
};

GlibMainContext::GlibMainContext(EventLoop& loop) : _poller(std::make_shared<Poller>(loop)) {
    if (!g_main_context_acquire(_poller->context)) {
        throw StateError("GLib's main context runs on another thread.");
    }
    _poller->thread =
        std::thread([poller = _poller.get(), self = std::weak_ptr(_poller)] { poller->run(self); });
    _poller->prepare();
}

GlibMainContext::~GlibMainContext() {
    {
        std::unique_lock lock(_poller->mutex);
        _poller->stopping = true;
        _poller->turn.notify_all();
    }
    g_main_context_wakeup(_poller->context);
    _poller->thread.join();
    g_main_context_release(_poller->context);
}

void GlibMainContext::wake() {
    g_main_context_wakeup(_poller->context);
}

}  // namespace tk
