#pragma once

#include <cstdint>
#include <functional>

#include "toolkit/painting/image.h"

namespace tk {

using TextureListenerId = uint64_t;

// Where a texture view finds the newest frame of its texture and learns
// that a new one arrived.
class TextureSource {
public:
    virtual ~TextureSource() = default;

    // Any thread. The newest frame of id; empty when it has none.
    virtual Image frame(int64_t id) const = 0;
    // Loop thread. onFrame runs on the loop after id got a new frame (or lost
    // its frame), once however many frames arrived in between, until the
    // listener is removed.
    virtual TextureListenerId addFrameListener(int64_t id, std::function<void()> onFrame) = 0;
    virtual void removeFrameListener(TextureListenerId listener) = 0;
};

}  // namespace tk
