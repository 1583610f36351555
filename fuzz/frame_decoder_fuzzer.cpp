// Plays a faulty browser's screencast frames against the frame decoder: any
// bytes taken as a PNG. Nothing may fail but by refusing with a reason; a
// frame holds width by height pixels within the size frames may have; and
// what the truecolor reader decodes is what libspng decodes, pixel for pixel.

#include <cstdint>
#include <cstdlib>
#include <span>
#include <variant>

#include "native/frame_decoder.h"
#include "native/testing/png_encoding.h"
#include "native/truecolor_png.h"

namespace {

using namespace native;

void check(bool holds) {
    if (!holds) {
        std::abort();
    }
}

void checkShape(const DecodedFrame& frame) {
    check(frame.width > 0 && frame.width <= kMaxFrameSide);
    check(frame.height > 0 && frame.height <= kMaxFrameSide);
    check(frame.pixels.size() == size_t(frame.width) * size_t(frame.height));
}

void checkAsLibspng(std::span<const uint8_t> png, const DecodedFrame& frame) {
    const auto reference = testing::decodePngToRgba(png);
    if (!reference) {
        return;  // libspng refuses some that the reader takes, such as a short last chunk
    }
    check(reference->width == frame.width && reference->height == frame.height);
    for (size_t i = 0; i < frame.pixels.size(); ++i) {
        const uint8_t* rgba = &reference->bytes[i * 4];
        check(frame.pixels[i] == premultipliedArgb(rgba[0], rgba[1], rgba[2], rgba[3]));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> png(data, size);
    const auto truecolor = decodeTruecolorPng(png);
    if (const auto* frame = std::get_if<DecodedFrame>(&truecolor)) {
        checkShape(*frame);
        checkAsLibspng(png, *frame);
    } else if (const auto* error = std::get_if<FrameError>(&truecolor)) {
        check(!error->reason.empty());
    }
    const auto decoded = decodePng(png);
    if (const auto* frame = std::get_if<DecodedFrame>(&decoded)) {
        checkShape(*frame);
    } else {
        check(!std::get<FrameError>(decoded).reason.empty());
    }
    return 0;
}
