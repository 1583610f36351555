#include "native/frame_decoder.h"

#include <spng.h>

#include <exception>
#include <memory>
#include <utility>

#include "native/engine_message.h"
#include "toolkit/platform/texture_registry.h"

namespace native {

namespace {

struct SpngContextFree {
    void operator()(spng_ctx* context) const { spng_ctx_free(context); }
};

// RGBA bytes as libspng writes them, to premultiplied ARGB32 words, in place.
// Frames of a page are opaque nearly everywhere: those pixels only swap red
// and blue.
void toPremultipliedArgb(uint32_t* row, int width) {
    auto* bytes = reinterpret_cast<uint8_t*>(row);
    for (int x = 0; x < width; ++x) {
        const uint8_t* rgba = bytes + size_t(x) * 4;
        uint32_t red = rgba[0];
        uint32_t green = rgba[1];
        uint32_t blue = rgba[2];
        const uint32_t alpha = rgba[3];
        if (alpha != 255) {
            red = (red * alpha + 127) / 255;
            green = (green * alpha + 127) / 255;
            blue = (blue * alpha + 127) / 255;
        }
        row[x] = alpha << 24 | red << 16 | green << 8 | blue;
    }
}

}  // namespace

std::optional<DecodedFrame> decodePngFrame(std::string_view base64Png) {
    const auto png = decodeBase64(base64Png);
    if (!png || png->empty()) {
        return std::nullopt;
    }
    // The frames come over a local pipe from the browser we started, where
    // nothing can corrupt them: checking their checksums would cost a tenth
    // of the decoding and catch nothing. Every length is still checked.
    const std::unique_ptr<spng_ctx, SpngContextFree> context(
        spng_ctx_new(SPNG_CTX_IGNORE_ADLER32));
    spng_ihdr header{};
    if (!context || spng_set_crc_action(context.get(), SPNG_CRC_USE, SPNG_CRC_USE) != 0 ||
        spng_set_image_limits(context.get(), kMaxFrameSide, kMaxFrameSide) != 0 ||
        spng_set_png_buffer(context.get(), png->data(), png->size()) != 0 ||
        spng_get_ihdr(context.get(), &header) != 0 || header.width == 0 || header.height == 0) {
        return std::nullopt;
    }
    const int width = int(header.width);
    const int height = int(header.height);
    if (spng_decode_image(context.get(), nullptr, 0, SPNG_FMT_RGBA8,
                          SPNG_DECODE_TRNS | SPNG_DECODE_PROGRESSIVE) != 0) {
        return std::nullopt;
    }
    DecodedFrame frame{.pixels = std::vector<uint32_t>(size_t(width) * size_t(height)),
                       .width = width,
                       .height = height};
    // Row by row, each converted while it is still in the cache.
    for (int y = 0; y < height; ++y) {
        uint32_t* row = frame.pixels.data() + size_t(y) * size_t(width);
        const int status = spng_decode_row(context.get(), row, size_t(width) * sizeof(uint32_t));
        if (status != 0 && !(status == SPNG_EOI && y == height - 1)) {
            return std::nullopt;
        }
        toPremultipliedArgb(row, width);
    }
    return frame;
}

FrameDecoder::FrameDecoder(tk::TextureRegistry& textures)
    : _textures(textures), _thread([this] { _run(); }) {}

FrameDecoder::~FrameDecoder() {
    {
        std::lock_guard lock(_mutex);
        _stopping = true;
    }
    _wake.notify_one();
    _thread.join();
}

void FrameDecoder::submit(int64_t textureId, std::string base64Png) {
    {
        std::lock_guard lock(_mutex);
        _waiting[textureId] = std::move(base64Png);
    }
    _wake.notify_one();
}

uint64_t FrameDecoder::droppedCount() const {
    std::lock_guard lock(_mutex);
    return _dropped;
}

void FrameDecoder::_run() {
    std::unique_lock lock(_mutex);
    while (true) {
        _wake.wait(lock, [this] { return _stopping || !_waiting.empty(); });
        if (_stopping) {
            return;
        }
        auto next = _waiting.extract(_waiting.begin());
        lock.unlock();
        auto frame = decodePngFrame(next.mapped());
        bool published = false;
        if (frame) {
            try {
                _textures.publishFrame(next.key(), std::move(frame->pixels), frame->width,
                                       frame->height, frame->width);
                published = true;
            } catch (const std::exception&) {
                // The view went away while its frame was decoded.
            }
        }
        lock.lock();
        if (!published) {
            ++_dropped;
        }
    }
}

}  // namespace native
