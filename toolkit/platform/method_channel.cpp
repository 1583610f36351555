/*
 * Translates method calls and event streams to and from messages on a messenger. invokeMethod
 * encodes a call and reads the answer through resultOfReply; calls from the native side run
 * through callHandler, whose future ends as a success or an error reply. The event channel
 * combines both: it sends "listen" and "cancel" as method calls and receives events as messages
 * under the same name. Empty bytes have a meaning of their own: not implemented as a reply, end of
 * stream as an event.
 */
#include "toolkit/platform/method_channel.h"

namespace tk {
namespace {

// The reply that tells the caller how a call failed.
Bytes replyForError(std::exception_ptr error) {
    try {
        // Rethrowing lets the catch clauses sort the error by type. The first match wins, so the
        // specific errors stand before the general ones.
        std::rethrow_exception(error);
    } catch (const MissingPluginException&) {
        return {};
    } catch (const PlatformException& e) {
        try {
            return encodeErrorReply(e);
        } catch (const ArgumentError& unencodable) {
            // The caller must still learn that the call failed.
            return encodeErrorReply(PlatformException(
                e.code(), e.message() + " (details dropped: " + unencodable.message() + ")"));
        }
    } catch (const std::exception& e) {
        return encodeErrorReply(PlatformException("error", e.what()));
    } catch (...) {
        return encodeErrorReply(PlatformException("error", "Unknown exception"));
    }
}

// Turns a malformed message or a handler that throws at once into a failed future, so that
// _setHandler has one path for failures.
Future<ChannelValue> callHandler(const MethodChannel::Handler& handler, const Bytes& message) {
    try {
        return handler(decodeMethodCall(message));
    } catch (...) {
        return Future<ChannelValue>::error(std::current_exception());
    }
}

// An event message: a success envelope is an event, an error envelope an
// error event, an empty message the end of the stream.
void deliverEvent(StreamController<ChannelValue>& events, const Bytes& message) {
    if (events.isClosed()) {
        return;
    }
    if (message.empty()) {
        events.close();
        return;
    }
    try {
        // decodeReply throws for an error envelope and for malformed bytes alike; both reach the
        // listeners as error events.
        events.add(decodeReply(message));
    } catch (...) {
        events.addError(std::current_exception());
    }
}

}  // namespace

ChannelValue resultOfReply(const Bytes& reply, std::string_view channel, std::string_view method) {
    if (reply.empty()) {
        throw MissingPluginException("No implementation found for method " + std::string(method) +
                                     " on channel " + std::string(channel));
    }
    return decodeReply(reply);
}

MethodChannel::MethodChannel(std::string name, BinaryMessenger& messenger)
    : _name(std::move(name)), _messenger(&messenger) {}

Future<ChannelValue> MethodChannel::invokeMethod(std::string_view method,
                                                 ChannelValue arguments) const {
    Bytes message = encodeMethodCall({std::string(method), std::move(arguments)});
    // The continuation owns copies of both names, because the caller's text and this channel may
    // be gone when the reply arrives.
    return _messenger->send(_name, std::move(message))
        .then([channel = _name, method = std::string(method)](const Bytes& reply) {
            return resultOfReply(reply, channel, method);
        });
}

void MethodChannel::_setHandler(Handler handler) const {
    // An empty handler must be passed on as null. Wrapped in the lambda below, it would count as
    // registered, and calls would fail with code "error" instead of as not implemented.
    if (!handler) {
        _messenger->setMessageHandler(_name, nullptr);
        return;
    }
    _messenger->setMessageHandler(
        _name, [handler = std::move(handler)](const Bytes& message, BinaryMessenger::Reply reply) {
            callHandler(handler, message)
                .then([reply](const ChannelValue& result) { reply(encodeSuccessReply(result)); })
                .catchError([reply](std::exception_ptr error) { reply(replyForError(error)); });
        });
}

EventChannel::EventChannel(std::string name, BinaryMessenger& messenger)
    : _name(std::move(name)), _messenger(&messenger) {}

Stream<ChannelValue> EventChannel::receiveBroadcastStream(ChannelValue arguments) const {
    // The messenger holds the controller only while someone listens.
    auto onListen = [name = _name, messenger = _messenger,
                     arguments](StreamController<ChannelValue>& events) {
        // Registered before "listen" is sent, because the native handler runs inside that send and
        // may push events at once. It takes the name's only UI handler slot and replaces a method
        // call handler set there.
        messenger->setMessageHandler(
            name,
            [name, messenger, events](const Bytes& message, BinaryMessenger::Reply reply) mutable {
                reply({});
                deliverEvent(events, message);
                if (events.isClosed()) {
                    // Releases the messenger's hold on the controller. Removal during the call
                    // works because the messenger runs a copy of the handler.
                    messenger->setMessageHandler(name, nullptr);
                }
            });
        MethodChannel(name, *messenger)
            .invokeMethod("listen", arguments)
            .catchError([events](std::exception_ptr error) mutable {
                // The native side may have ended the stream before the answer to "listen" came
                // through the loop.
                if (!events.isClosed()) {
                    events.addError(error);
                }
                return ChannelValue();
            });
    };
    auto onCancel = [name = _name, messenger = _messenger,
                     arguments](StreamController<ChannelValue>&) {
        // Removed before "cancel" is sent, so events pushed while the native side stops no longer
        // reach the stream.
        messenger->setMessageHandler(name, nullptr);
        // Nobody waits for the answer: a failure goes to the error report.
        MethodChannel(name, *messenger).invokeMethod("cancel", arguments);
    };
    return StreamController<ChannelValue>::broadcast(std::move(onListen), std::move(onCancel))
        .stream();
}

}  // namespace tk
