/*
 * Answers method calls and pushes events from the native side of a channel. An incoming call is
 * decoded and passed to the handler with a responder, whose methods each send one reply; a second
 * reply to the same call throws StateError in the messenger. The event channel uses a method
 * channel for "listen" and "cancel" and sends its events as reply envelopes, which the UI side
 * decodes like replies.
 */
#include "toolkit/platform/native_channels.h"

#include "toolkit/platform/method_channel.h"

namespace tk {

void MethodResponder::success(const ChannelValue& result) const {
    _reply(encodeSuccessReply(result));
}

void MethodResponder::error(const PlatformException& error) const {
    _reply(encodeErrorReply(error));
}

void MethodResponder::notImplemented() const {
    // resultOfReply on the calling side turns the empty reply into MissingPluginException.
    _reply({});
}

NativeMethodChannel::NativeMethodChannel(std::string name, BinaryMessenger& messenger)
    : _name(std::move(name)), _messenger(&messenger) {}

void NativeMethodChannel::setMethodCallHandler(Handler handler) const {
    // Wrapped in the lambda below, an empty handler would count as registered and throw
    // std::bad_function_call when a call came in.
    if (!handler) {
        _messenger->setNativeMessageHandler(_name, nullptr);
        return;
    }
    _messenger->setNativeMessageHandler(
        _name, [handler = std::move(handler)](const Bytes& message, BinaryMessenger::Reply reply) {
            const MethodResponder responder(std::move(reply));
            MethodCall call;
            // Only the decoding is guarded: an ArgumentError from the handler itself must not be
            // answered as "bad-call".
            try {
                call = decodeMethodCall(message);
            } catch (const ArgumentError& malformed) {
                responder.error(PlatformException("bad-call", malformed.message()));
                return;
            }
            handler(call, responder);
        });
}

void NativeMethodChannel::invokeMethod(std::string_view method, ChannelValue arguments,
                                       ReplyCallback onReply) const {
    Bytes message = encodeMethodCall({std::string(method), std::move(arguments)});
    BinaryMessenger::Reply deliver;
    // Without a callback deliver stays null, and the messenger discards the reply.
    if (onReply) {
        deliver = [onReply = std::move(onReply), channel = _name,
                   method = std::string(method)](Bytes reply) {
            ChannelValue result;
            std::exception_ptr error;
            try {
                result = resultOfReply(reply, channel, method);
            } catch (...) {
                error = std::current_exception();
            }
            // Called outside the try block, so an exception from the callback is not handed back
            // to it as a failed reply. On failure result is still the absent value.
            onReply(result, error);
        };
    }
    _messenger->sendFromNative(_name, std::move(message), std::move(deliver));
}

NativeEventChannel::NativeEventChannel(std::string name, BinaryMessenger& messenger)
    : _name(std::move(name)), _messenger(&messenger) {}

void NativeEventChannel::setStreamHandler(StreamHandler onListen, StreamHandler onCancel) const {
    // A temporary channel is enough, since the messenger keeps the handler under the name.
    NativeMethodChannel(_name, *_messenger)
        .setMethodCallHandler([onListen = std::move(onListen), onCancel = std::move(onCancel)](
                                  const MethodCall& call, const MethodResponder& responder) {
            if (call.method != "listen" && call.method != "cancel") {
                responder.notImplemented();
                return;
            }
            const StreamHandler& handler = call.method == "listen" ? onListen : onCancel;
            try {
                // A null handler accepts the request: the call still ends in success.
                if (handler) {
                    handler(call.arguments);
                }
            } catch (const PlatformException& refused) {
                // Only a PlatformException refuses the request with an error reply. Any other
                // exception goes up to the messenger, which reports it and sends the empty reply.
                responder.error(refused);
                return;
            }
            // Events that onListen pushed during its call were posted to the loop before this
            // answer.
            responder.success();
        });
}

void NativeEventChannel::success(const ChannelValue& event) const {
    _messenger->sendFromNative(_name, encodeSuccessReply(event), nullptr);
}

void NativeEventChannel::error(const PlatformException& error) const {
    _messenger->sendFromNative(_name, encodeErrorReply(error), nullptr);
}

void NativeEventChannel::endOfStream() const {
    _messenger->sendFromNative(_name, {}, nullptr);
}

}  // namespace tk
