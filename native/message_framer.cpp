/*
 * Cuts a byte stream at NUL bytes and passes each message to a handler, keeping an unfinished tail
 * in _partial between calls to feed().
 */
#include "native/message_framer.h"

#include <utility>

namespace native {

MessageFramer::MessageFramer(size_t maxMessageBytes, MessageHandler onMessage,
                             OversizeHandler onOversize)
    : _cap(maxMessageBytes), _onMessage(std::move(onMessage)), _onOversize(std::move(onOversize)) {}

void MessageFramer::feed(std::string_view bytes) {
    while (!bytes.empty()) {
        const size_t end = bytes.find('\0');
        const std::string_view piece = bytes.substr(0, end);
        // Checked before appending, so _partial stays within the cap: with a cap of 10, 8 bytes
        // held and 3 arriving are refused.
        if (!_skipping && _partial.size() + piece.size() > _cap) {
            _skipping = true;
            _partial.clear();
            _onOversize(_cap);
        }
        if (!_skipping) {
            if (end != std::string_view::npos && _partial.empty()) {
                _onMessage(piece);  // the common case: no copy
            } else {
                _partial.append(piece);
            }
        }
        if (end == std::string_view::npos) {
            return;
        }
        // _partial is empty if the piece was already delivered directly, which prevents a second
        // delivery.
        if (!_skipping && !_partial.empty()) {
            _onMessage(_partial);
        }
        _partial.clear();
        _skipping = false;
        bytes.remove_prefix(end + 1);
    }
}

}  // namespace native
