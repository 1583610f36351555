#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "toolkit/painting/texture_source.h"

namespace tk {

class EventLoop;

// The frames that native code renders for texture views, by texture id.
//
// Producers publish from any thread; only the newest frame of a texture is
// kept, and the loop is woken once, through EventLoop::post, to tell the
// listeners of the textures that changed, however many frames arrive
// before it gets round to it. Producers must stop publishing before the
// registry is destroyed.
class TextureRegistry : public TextureSource {
public:
    explicit TextureRegistry(EventLoop& loop);
    ~TextureRegistry() override;
    TextureRegistry(const TextureRegistry&) = delete;
    TextureRegistry& operator=(const TextureRegistry&) = delete;

    // Any thread. Ids start at 1 and are never reused.
    int64_t registerTexture();
    // Any thread. Throws ArgumentError for an id that is not registered.
    // Tells its listeners when the texture had a frame, which no view may
    // show any longer.
    void unregisterTexture(int64_t id);

    // Any thread. pixels are ARGB32 premultiplied rows, stride pixels apart;
    // they are kept as they are, not copied. Throws ArgumentError for an
    // unknown id or for pixels that do not cover width by height at stride;
    // the texture keeps its frame then. opaque says that every pixel's alpha
    // is 255. Returns the pixels of the frame this one replaced, or of the
    // one before (which something still showed then), once nothing holds
    // them any longer, for the producer to fill again instead of a new
    // buffer; empty otherwise.
    std::vector<uint32_t> publishFrame(int64_t id, std::vector<uint32_t> pixels, int width,
                                       int height, int stride, bool opaque = false);

    // Any thread. The newest frame of id; an empty image when it has none
    // yet or id is not registered.
    Image frame(int64_t id) const override;

    TextureListenerId addFrameListener(int64_t id, std::function<void()> onFrame) override;
    void removeFrameListener(TextureListenerId listener) override;

private:
    struct Shared;
    std::shared_ptr<Shared> _shared;
};

}  // namespace tk
