#pragma once

#include <memory>

namespace tk {

class EventLoop;

// Runs GLib's default main context on the loop's thread, for libraries that
// need it (the accessibility bridge's D-Bus connection): a thread of its own
// waits on the context's file descriptors and timeout, the loop checks and
// dispatches what became ready in a task, then the thread waits again. The
// loop owns the context meanwhile, so GLib sources run only on its thread.
// One per process and context.
class GlibMainContext {
public:
    explicit GlibMainContext(EventLoop& loop);
    ~GlibMainContext();
    GlibMainContext(const GlibMainContext&) = delete;
    GlibMainContext& operator=(const GlibMainContext&) = delete;

    // Sources added on the loop's thread do not wake the waiting thread by
    // themselves (the thread owning the context needs no wake-up in GLib's
    // own loop): call this after adding some, so that their timeout counts.
    void wake();

private:
    struct Poller;
    std::shared_ptr<Poller> _poller;
};

}  // namespace tk
