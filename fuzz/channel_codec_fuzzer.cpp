// Feeds arbitrary bytes to the channel decoders. The first byte picks the
// decoder (value, method call or reply), the rest is the message.
//
// A decoder may only refuse with ArgumentError (an error reply yields the
// PlatformException it carries); anything else escaping is a finding. What
// it accepts must encode again, and that encoding must decode to something
// that encodes to the same bytes: the input itself need not round-trip, as
// map keys arrive in any order and lengths may carry redundant bytes.

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <span>
#include <variant>

#include "toolkit/core/errors.h"
#include "toolkit/platform/channel_codec.h"

namespace {

using tk::Bytes;
using Message = std::span<const uint8_t>;
using Reply = std::variant<tk::ChannelValue, tk::PlatformException>;

Reply decodeReply(Message message) {
    try {
        return tk::decodeReply(message);
    } catch (const tk::PlatformException& error) {
        return error;
    }
}

Bytes encodeReply(const Reply& reply) {
    if (const auto* error = std::get_if<tk::PlatformException>(&reply)) {
        return tk::encodeErrorReply(*error);
    }
    return tk::encodeSuccessReply(std::get<tk::ChannelValue>(reply));
}

template <typename Decode, typename Encode>
void roundTrip(Message message, Decode decode, Encode encode) {
    std::optional<decltype(decode(message))> decoded;
    try {
        decoded = decode(message);
    } catch (const tk::ArgumentError&) {
        return;  // Malformed input, refused as it should be.
    }
    const Bytes once = encode(*decoded);
    if (encode(decode(once)) != once) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    const Message message(data + 1, size - 1);
    switch (data[0] % 3) {
        case 0:
            roundTrip(message, tk::decodeValue, tk::encodeValue);
            break;
        case 1:
            roundTrip(message, tk::decodeMethodCall, tk::encodeMethodCall);
            break;
        default:
            roundTrip(message, decodeReply, encodeReply);
            break;
    }
    return 0;
}
