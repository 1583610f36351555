#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace native {

// Splits the browser's byte stream into messages: each message is a JSON
// text followed by a NUL byte. A message longer than the cap is skipped up
// to its terminator and reported once, so that a runaway message can neither
// exhaust memory nor desynchronize the stream.
class MessageFramer {
public:
    using MessageHandler = std::function<void(std::string_view message)>;
    using OversizeHandler = std::function<void(size_t cap)>;

    MessageFramer(size_t maxMessageBytes, MessageHandler onMessage, OversizeHandler onOversize);

    void feed(std::string_view bytes);

private:
    size_t _cap;
    MessageHandler _onMessage;
    OversizeHandler _onOversize;
    std::string _partial;
    bool _skipping = false;
};

}  // namespace native
