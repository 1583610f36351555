#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "toolkit/async/future.h"
#include "toolkit/platform/channel_codec.h"

namespace tk {

class EventLoop;

// The in-process hub between the UI side (the loop's thread) and the native
// side (any thread). Each side registers at most one handler per channel
// name; a message goes to the other side's handler for its name.
//
// A handler answers each message once through its Reply, at once or later,
// from any thread. An empty reply means that nothing handled the message:
// it is what a name without a handler gets.
//
// Threads: everything that reaches the UI side (messages from the native
// side, replies to the UI side's messages) is handed over with
// EventLoop::post and runs on the loop. Native handlers run on the thread
// that sent the message (the loop's), in the order the messages were sent,
// and must not block; the replies they get to their own messages arrive on
// the loop's thread. The native side must stop using the messenger before
// the messenger and its loop are destroyed; replies that still come are
// dropped.
class BinaryMessenger {
public:
    using Reply = std::function<void(Bytes reply)>;
    using MessageHandler = std::function<void(const Bytes& message, Reply reply)>;

    explicit BinaryMessenger(EventLoop& loop);
    ~BinaryMessenger();
    BinaryMessenger(const BinaryMessenger&) = delete;
    BinaryMessenger& operator=(const BinaryMessenger&) = delete;

    // UI side, loop thread only. The future completes on the loop with the
    // native side's reply. A null handler removes the channel's handler.
    Future<Bytes> send(std::string_view channel, Bytes message);
    void setMessageHandler(std::string_view channel, MessageHandler handler);

    // Native side, any thread. onReply (may be null) gets the UI side's reply.
    void sendFromNative(std::string_view channel, Bytes message, Reply onReply);
    void setNativeMessageHandler(std::string_view channel, MessageHandler handler);

private:
    struct Shared;

    std::shared_ptr<Shared> _shared;
};

}  // namespace tk
