/*
 * Turns base64 PNG frames into premultiplied ARGB pixels and publishes them to a texture registry
 * from a thread of its own. submit leaves the text in _waiting, which holds one frame per texture,
 * and wakes _run, which takes an entry out, decodes it with the mutex released and publishes the
 * result. decodePng tries the truecolor reader first and turns to libspng for the shapes that one
 * leaves. The destructor stops and joins the thread.
 */
#include "native/frame_decoder.h"

#include <spng.h>

#include <exception>
#include <memory>
#include <utility>

#include "native/engine_message.h"
#include "native/truecolor_png.h"
#include "toolkit/platform/texture_registry.h"

namespace native {

namespace {

struct SpngContextFree {
    void operator()(spng_ctx* context) const { spng_ctx_free(context); }
};

FrameError spngError(int status) { return FrameError{spng_strerror(status)}; }

// RGBA bytes as libspng writes them, to premultiplied ARGB32 words, in place.
void toPremultipliedArgb(uint32_t* pixels, size_t count) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(pixels);
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* rgba = bytes + i * 4;
        // The four bytes are read before the word that covers them is written, so the conversion
        // needs no second buffer.
        pixels[i] = premultipliedArgb(rgba[0], rgba[1], rgba[2], rgba[3]);
    }
}

// Any shape of PNG, through libspng's conversion to RGBA, then premultiplied
// in place. Checksums are left unchecked, as on the truecolor path.
FrameOrError decodeWithLibspng(std::span<const uint8_t> png, std::vector<uint32_t> buffer) {
    const std::unique_ptr<spng_ctx, SpngContextFree> context(
        spng_ctx_new(SPNG_CTX_IGNORE_ADLER32));
    if (!context) {
        return FrameError{"no memory to decode the PNG"};
    }
    spng_ihdr header{};
    int status = spng_set_crc_action(context.get(), SPNG_CRC_USE, SPNG_CRC_USE);
    if (status == 0) {
        // Set before the header is read, so that a PNG with a longer side fails there and the
        // buffer below is never sized for it.
        status = spng_set_image_limits(context.get(), kMaxFrameSide, kMaxFrameSide);
    }
    if (status == 0) {
        status = spng_set_png_buffer(context.get(), png.data(), png.size());
    }
    if (status == 0) {
        status = spng_get_ihdr(context.get(), &header);
    }
    if (status != 0) {
        return spngError(status);
    }
    buffer.resize(size_t(header.width) * size_t(header.height));
    DecodedFrame frame{
        .pixels = std::move(buffer), .width = int(header.width), .height = int(header.height)};
    status = spng_decode_image(context.get(), frame.pixels.data(),
                               frame.pixels.size() * sizeof(uint32_t), SPNG_FMT_RGBA8,
                               SPNG_DECODE_TRNS);
    if (status != 0) {
        return spngError(status);
    }
    toPremultipliedArgb(frame.pixels.data(), frame.pixels.size());
    return frame;
}

}  // namespace

FrameOrError decodePng(std::span<const uint8_t> png, std::vector<uint32_t> buffer) {
    // The rare shapes the reader leaves to libspng get a buffer of their own.
    auto truecolor = decodeTruecolorPng(png, std::move(buffer));
    if (auto* frame = std::get_if<DecodedFrame>(&truecolor)) {
        return std::move(*frame);
    }
    if (auto* error = std::get_if<FrameError>(&truecolor)) {
        return std::move(*error);
    }
    return decodeWithLibspng(png, {});
}

FrameOrError decodePngFrame(std::string_view base64Png, std::vector<uint32_t> buffer) {
    const auto png = decodeBase64(base64Png);
    if (!png) {
        return FrameError{"the frame is not base64"};
    }
    return decodePng(*png, std::move(buffer));
}

// _thread starts _run at once, so it must be declared after the members that _run uses: members
// are initialised in the order of their declaration.
FrameDecoder::FrameDecoder(tk::TextureRegistry& textures,
                           std::function<void(const std::string&)> onUndecodable)
    : _textures(textures), _onUndecodable(std::move(onUndecodable)), _thread([this] { _run(); }) {}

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
        // A newer frame replaces one still waiting for the same texture; droppedCount does not
        // include the replaced one.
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
        // Tested before the next frame is taken, so frames still waiting at destruction are
        // discarded, not decoded.
        if (_stopping) {
            return;
        }
        // Taken out before unlocking, so that submit can store a newer frame for this texture
        // during the decoding.
        auto next = _waiting.extract(_waiting.begin());
        lock.unlock();
        // Lends the buffer that publishFrame last handed back. When this frame is not published,
        // _spare stays empty and a later decode allocates anew.
        auto decoded = decodePngFrame(next.mapped(), std::move(_spare));
        bool published = false;
        if (auto* frame = std::get_if<DecodedFrame>(&decoded)) {
            try {
                _spare = _textures.publishFrame(next.key(), std::move(frame->pixels), frame->width,
                                                frame->height, frame->width, frame->opaque);
                published = true;
            } catch (const std::exception&) {
                // The view went away while its frame was decoded.
            }
        } else if (_onUndecodable) {
            // Called on the decoder thread with the mutex released, so the callback can call
            // submit without a deadlock.
            _onUndecodable(std::get<FrameError>(decoded).reason);
        }
        lock.lock();
        if (!published) {
            ++_dropped;
        }
    }
}

}  // namespace native
