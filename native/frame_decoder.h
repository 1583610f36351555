#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "native/decoded_frame.h"

namespace tk {
class TextureRegistry;
}

namespace native {

// A PNG to pixels, converted to premultiplied BGRA as they are decoded, so
// the frame is written once: the engine's frames take the truecolor reader,
// any other shape libspng. The pixels take the place of buffer, whose
// contents do not matter (a frame no longer shown). Any thread.
FrameOrError decodePng(std::span<const uint8_t> png, std::vector<uint32_t> buffer = {});

// The same for the engine's base64 PNG.
FrameOrError decodePngFrame(std::string_view base64Png, std::vector<uint32_t> buffer = {});

// Decodes frames off the UI thread and publishes them to their textures.
// Only the newest frame of each texture waits: one that arrives before the
// previous was decoded replaces it, so a slow moment never builds a backlog.
class FrameDecoder {
public:
    // onUndecodable hears, on the decoder's thread, why a frame gave no
    // pixels.
    FrameDecoder(tk::TextureRegistry& textures,
                 std::function<void(const std::string&)> onUndecodable = nullptr);
    ~FrameDecoder();
    FrameDecoder(const FrameDecoder&) = delete;
    FrameDecoder& operator=(const FrameDecoder&) = delete;

    // Any thread.
    void submit(int64_t textureId, std::string base64Png);

    // Frames that could not be decoded so far (they are dropped).
    uint64_t droppedCount() const;

private:
    void _run();

    tk::TextureRegistry& _textures;
    std::function<void(const std::string&)> _onUndecodable;
    mutable std::mutex _mutex;
    std::condition_variable _wake;
    std::map<int64_t, std::string> _waiting;
    uint64_t _dropped = 0;
    // Decoder thread only: the pixels of a frame no longer shown, to write
    // the next one over (not zeroed first, and not new pages to map).
    std::vector<uint32_t> _spare;
    bool _stopping = false;
    std::thread _thread;
};

}  // namespace native
