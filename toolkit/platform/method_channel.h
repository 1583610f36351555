#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <type_traits>

#include "toolkit/async/future.h"
#include "toolkit/async/stream.h"
#include "toolkit/platform/channel_codec.h"
#include "toolkit/platform/channel_errors.h"
#include "toolkit/platform/messenger.h"

namespace tk {

// The UI side of a named channel for method calls in both directions. A
// channel is a name on a messenger: copies and other channels of the same
// name address the same handlers. Loop thread only; a channel must not
// outlive its messenger.
class MethodChannel {
public:
    using Handler = std::function<Future<ChannelValue>(const MethodCall& call)>;

    MethodChannel(std::string name, BinaryMessenger& messenger);

    const std::string& name() const { return _name; }

    // Completes with the native side's result; fails with PlatformException
    // on an error reply and with MissingPluginException when nothing
    // answers the method. Arguments that cannot be encoded throw
    // ArgumentError at once and nothing is sent.
    Future<ChannelValue> invokeMethod(std::string_view method, ChannelValue arguments = {}) const;

    // Answers calls from the native side. The handler returns a value, a
    // Future<ChannelValue> or nothing (the absent value). Throwing (or a
    // future failing) with PlatformException sends that error reply, with
    // MissingPluginException the answer that the method is not implemented,
    // with anything else an error reply of code "error". Without a handler
    // every call is answered as not implemented.
    template <typename F>
    void setMethodCallHandler(F handler) const {
        using R = std::invoke_result_t<F&, const MethodCall&>;
        _setHandler([handler = std::move(handler)](const MethodCall& call) mutable {
            if constexpr (std::is_same_v<R, Future<ChannelValue>>) {
                return handler(call);
            } else if constexpr (std::is_void_v<R>) {
                handler(call);
                return Future<ChannelValue>::value(ChannelValue());
            } else {
                return Future<ChannelValue>::value(ChannelValue(handler(call)));
            }
        });
    }
    void setMethodCallHandler(std::nullptr_t) const { _setHandler(nullptr); }

private:
    void _setHandler(Handler handler) const;

    std::string _name;
    BinaryMessenger* _messenger;
};

// The UI side of a named channel of events that the native side pushes.
//
// The stream sends "listen" (with the arguments) when its first listener
// comes and "cancel" when its last one goes. Events arrive as data, error
// events as PlatformException errors; the native side's end of stream
// closes it. A failed "listen" becomes an error event; a failed "cancel" is
// reported.
class EventChannel {
public:
    EventChannel(std::string name, BinaryMessenger& messenger);

    const std::string& name() const { return _name; }

    Stream<ChannelValue> receiveBroadcastStream(ChannelValue arguments = {}) const;

private:
    std::string _name;
    BinaryMessenger* _messenger;
};

// What a reply to method on channel means: its result; PlatformException for
// an error reply, MissingPluginException for an empty one, ArgumentError for
// malformed bytes.
ChannelValue resultOfReply(const Bytes& reply, std::string_view channel, std::string_view method);

}  // namespace tk
