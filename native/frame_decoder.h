#pragma once

#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace tk {
class TextureRegistry;
}

namespace native {

// One decoded frame: premultiplied ARGB32 (BGRA bytes in memory on this
// little-endian machine), width pixels per row.
struct DecodedFrame {
    std::vector<uint32_t> pixels;
    int width = 0;
    int height = 0;
};

// Frames larger than this on either side are refused rather than allocated.
inline constexpr int kMaxFrameSide = 8192;

// Turns the engine's base64 PNG into pixels, each row converted in place to
// premultiplied BGRA as it is decoded, so the frame is written once. Nothing
// for data that is not base64, not a whole PNG, or too large. Any thread.
std::optional<DecodedFrame> decodePngFrame(std::string_view base64Png);

// Decodes frames off the UI thread and publishes them to their textures.
// Only the newest frame of each texture waits: one that arrives before the
// previous was decoded replaces it, so a slow moment never builds a backlog.
class FrameDecoder {
public:
    explicit FrameDecoder(tk::TextureRegistry& textures);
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
    mutable std::mutex _mutex;
    std::condition_variable _wake;
    std::map<int64_t, std::string> _waiting;
    uint64_t _dropped = 0;
    bool _stopping = false;
    std::thread _thread;
};

}  // namespace native
