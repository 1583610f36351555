#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "toolkit/platform/channel_errors.h"
#include "toolkit/platform/channel_value.h"

namespace tk {

// The bytes of one channel message.
using Bytes = std::vector<uint8_t>;

// Lists and maps may nest this deep, counting the outermost one.
inline constexpr int kMaxChannelNesting = 64;

// Binary form of channel values. Each value is a type tag followed by its
// payload; integers and reals take 8 little-endian bytes, texts, lists and
// maps start with their length as an unsigned LEB128 number, map keys are
// length-prefixed texts.
//
// Decoding trusts nothing: truncated input, an unknown tag, a length that
// the remaining bytes cannot hold, nesting beyond kMaxChannelNesting, a
// repeated map key and bytes after the end are each an ArgumentError
// "Malformed channel message at byte <offset>: <problem>". Encoding a value
// nested too deeply is an ArgumentError too, so that the sender learns it.
Bytes encodeValue(const ChannelValue& value);
ChannelValue decodeValue(std::span<const uint8_t> bytes);

// A method name and its argument.
struct MethodCall {
    std::string method;
    ChannelValue arguments;

    bool operator==(const MethodCall&) const = default;
};

Bytes encodeMethodCall(const MethodCall& call);
MethodCall decodeMethodCall(std::span<const uint8_t> bytes);

// The answer to a method call: a result, or an error with a code, a message
// and details. (An empty message, which no envelope produces, is the
// messenger's answer that nothing handled the call.)
Bytes encodeSuccessReply(const ChannelValue& result);
Bytes encodeErrorReply(const PlatformException& error);
// The result of a success reply; throws the PlatformException of an error
// reply, and ArgumentError for malformed bytes.
ChannelValue decodeReply(std::span<const uint8_t> bytes);

}  // namespace tk
