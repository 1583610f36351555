#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <utility>

#include "toolkit/async/stream.h"

namespace webview {

// A stream of states that a view which is made anew again and again can
// listen to every time, while each stream handed out stays single-subscriber.
//
// stream() hands out the stream that the next listener takes. The first one
// carries every state added since construction, so nothing is lost before
// anybody listens. Once a listener has taken a stream, stream() hands out a
// fresh one that starts from the current state (the newest added) and then
// receives every state that follows. Each listening stream receives every
// state until its listener cancels; it is closed then. So a view rebuilt in
// another place gets the state of the moment, whether its old incarnation
// cancelled before or after it listened, and no listener ever sees an error
// for coming second.
//
// Loop thread only.
template <typename T>
class ResubscribableStream {
public:
    ResubscribableStream() : _pending(_make(std::nullopt)) {}
    ~ResubscribableStream() { close(); }
    ResubscribableStream(const ResubscribableStream&) = delete;
    ResubscribableStream& operator=(const ResubscribableStream&) = delete;

    tk::Stream<T> stream() const { return _pending.stream(); }

    void add(const T& state) {
        _current = state;
        for (auto& [id, listened] : _listened) {
            listened.add(state);
        }
        _pending.add(state);
    }

    // Every stream, handed out or not, ends; later listeners get done at once.
    void close() {
        for (auto& [id, listened] : std::exchange(_listened, {})) {
            listened.close();
        }
        _pending.close();
    }

private:
    // The hooks find their stream by id: controllers have no identity of
    // their own. Closed streams run no hooks, so `this` never dangles.
    tk::StreamController<T> _make(std::optional<size_t> bufferLimit) {
        const uint64_t id = ++_lastId;
        return tk::StreamController<T>(
            bufferLimit, [this, id](tk::StreamController<T>&) { _onListen(id); },
            [this, id](tk::StreamController<T>& cancelled) {
                _listened.erase(id);
                cancelled.close();
            });
    }

    // Only the pending stream can gain a listener: a listened one refuses a
    // second, and a cancelled one is closed.
    void _onListen(uint64_t id) {
        _listened.emplace(id, _pending);
        // Holds one state at most: only the newest matters to a newcomer.
        _pending = _make(1);
        if (_current) {
            _pending.add(*_current);
        }
    }

    std::optional<T> _current;
    uint64_t _lastId = 0;
    tk::StreamController<T> _pending;
    std::map<uint64_t, tk::StreamController<T>> _listened;
};

}  // namespace webview
