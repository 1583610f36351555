#pragma once

#include <exception>
#include <functional>
#include <string>
#include <string_view>

#include "toolkit/platform/channel_codec.h"
#include "toolkit/platform/channel_errors.h"
#include "toolkit/platform/messenger.h"

namespace tk {

// The native side's halves of method and event channels, for plugins that
// live behind the messenger. Every call here may come from any thread.

// Answers one method call from the UI side, once, from any thread.
class MethodResponder {
public:
    explicit MethodResponder(BinaryMessenger::Reply reply) : _reply(std::move(reply)) {}

    void success(const ChannelValue& result = {}) const;
    void error(const PlatformException& error) const;
    void notImplemented() const;

private:
    BinaryMessenger::Reply _reply;
};

class NativeMethodChannel {
public:
    // Runs on the UI loop's thread, inside the UI side's invokeMethod;
    // answers through the responder, at once or later. A call whose bytes
    // are malformed is answered with an error reply of code "bad-call"
    // without reaching the handler.
    using Handler = std::function<void(const MethodCall& call, MethodResponder responder)>;
    // Runs on the UI loop's thread with the result, or with the error
    // (PlatformException, MissingPluginException, ArgumentError) instead.
    using ReplyCallback = std::function<void(const ChannelValue& result, std::exception_ptr error)>;

    NativeMethodChannel(std::string name, BinaryMessenger& messenger);

    const std::string& name() const { return _name; }

    // A null handler removes it: every call is then not implemented.
    void setMethodCallHandler(Handler handler) const;
    // Calls the UI side's handler. Arguments that cannot be encoded throw
    // ArgumentError at once.
    void invokeMethod(std::string_view method, ChannelValue arguments = {},
                      ReplyCallback onReply = nullptr) const;

private:
    std::string _name;
    BinaryMessenger* _messenger;
};

// Pushes events to the UI side's EventChannel of the same name. Events sent
// while the UI side does not listen are dropped.
class NativeEventChannel {
public:
    // Runs on the UI loop's thread with the arguments of the UI side's
    // "listen" or "cancel". Throwing PlatformException refuses it; the UI
    // stream then receives that error.
    using StreamHandler = std::function<void(const ChannelValue& arguments)>;

    NativeEventChannel(std::string name, BinaryMessenger& messenger);

    const std::string& name() const { return _name; }

    void setStreamHandler(StreamHandler onListen, StreamHandler onCancel) const;
    void success(const ChannelValue& event) const;
    void error(const PlatformException& error) const;
    void endOfStream() const;

private:
    std::string _name;
    BinaryMessenger* _messenger;
};

}  // namespace tk
