/*
 * Turns base64 JPEG frames into pixels on one worker thread and hands them to the texture
 * registry. submit() leaves a frame in a map keyed by texture id and wakes the worker; _run()
 * takes one out, decodes it with the lock released and publishes it. A single mutex guards the
 * map, the stop flag and the drop count. The destructor sets the flag and joins the thread, so the
 * registry has to outlive this object.
 */
#include "native/frame_decoder.h"

#include <turbojpeg.h>

#include <exception>
#include <utility>

#include "native/engine_message.h"
#include "toolkit/platform/texture_registry.h"

namespace native {

JpegDecoder::JpegDecoder() : _handle(tjInitDecompress()) {}

JpegDecoder::~JpegDecoder() {
    if (_handle) {
        tjDestroy(_handle);
    }
}

std::optional<DecodedFrame> JpegDecoder::decode(const std::string& base64Jpeg) {
    const auto jpeg = decodeBase64(base64Jpeg);
    if (!_handle || !jpeg || jpeg->empty()) {
        return std::nullopt;
    }
    int width = 0;
    int height = 0;
    int subsampling = 0;
    int colorspace = 0;
    // The header is read first so that the size is checked before memory is taken: at the limit,
    // 8192 x 8192 pixels of 4 bytes come to 256 MiB.
    if (tjDecompressHeader3(_handle, jpeg->data(), jpeg->size(), &width, &height, &subsampling,
                            &colorspace) != 0 ||
        width <= 0 || height <= 0 || width > kMaxFrameSide || height > kMaxFrameSide) {
        return std::nullopt;
    }
    DecodedFrame frame{.pixels = std::vector<uint32_t>(size_t(width) * size_t(height)),
                       .width = width,
                       .height = height};
    // BGRA in memory is ARGB32 in a little-endian word, and a JPEG is opaque,
    // so the rows need no further conversion or premultiplication.
    if (tjDecompress2(_handle, jpeg->data(), jpeg->size(),
                      reinterpret_cast<unsigned char*>(frame.pixels.data()), width,
                      width * int(sizeof(uint32_t)), height, TJPF_BGRA, TJFLAG_FASTDCT) != 0) {
        return std::nullopt;
    }
    return frame;
}

// _thread is declared last, so the mutex, map and flag exist before _run() touches them.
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

void FrameDecoder::submit(int64_t textureId, std::string base64Jpeg) {
    {
        std::lock_guard lock(_mutex);
        _waiting[textureId] = std::move(base64Jpeg);
    }
    _wake.notify_one();
}

uint64_t FrameDecoder::droppedCount() const {
    std::lock_guard lock(_mutex);
    return _dropped;
}

void FrameDecoder::_run() {
    JpegDecoder decoder;
    std::unique_lock lock(_mutex);
    while (true) {
        _wake.wait(lock, [this] { return _stopping || !_waiting.empty(); });
        // Tested before a frame is taken, so frames still waiting at shutdown are discarded.
        if (_stopping) {
            return;
        }
        // The extracted node owns its text, so decoding needs no lock and submit() can queue a
        // newer frame for the same id meanwhile.
        auto next = _waiting.extract(_waiting.begin());
        lock.unlock();
        auto frame = decoder.decode(next.mapped());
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
        // Counts failed decoding and failed publishing alike, but not frames that submit()
        // replaced.
        if (!published) {
            ++_dropped;
        }
    }
}

}  // namespace native
