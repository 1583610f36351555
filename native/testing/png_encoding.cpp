#include "native/testing/png_encoding.h"

#include <spng.h>

#include <cstdlib>
#include <memory>
#include <string_view>

#include "native/engine_message.h"
#include "toolkit/core/errors.h"

namespace native::testing {

std::string encodeBase64Png(const std::vector<uint8_t>& rgba, int width, int height) {
    const std::unique_ptr<spng_ctx, void (*)(spng_ctx*)> context(spng_ctx_new(SPNG_CTX_ENCODER),
                                                                 spng_ctx_free);
    spng_ihdr header{.width = uint32_t(width),
                     .height = uint32_t(height),
                     .bit_depth = 8,
                     .color_type = SPNG_COLOR_TYPE_TRUECOLOR_ALPHA};
    int error = spng_set_option(context.get(), SPNG_ENCODE_TO_BUFFER, 1);
    if (!error) {
        error = spng_set_ihdr(context.get(), &header);
    }
    if (!error) {
        error = spng_encode_image(context.get(), rgba.data(), rgba.size(), SPNG_FMT_PNG,
                                  SPNG_ENCODE_FINALIZE);
    }
    size_t size = 0;
    void* png = error ? nullptr : spng_get_png_buffer(context.get(), &size, &error);
    if (!png) {
        throw tk::StateError(std::string("PNG encoding failed: ") + spng_strerror(error));
    }
    std::string base64 = encodeBase64(std::string_view(static_cast<const char*>(png), size));
    std::free(png);
    return base64;
}

std::optional<RgbaImage> decodeBase64PngToRgba(const std::string& base64Png) {
    const auto png = decodeBase64(base64Png);
    const std::unique_ptr<spng_ctx, void (*)(spng_ctx*)> context(spng_ctx_new(0), spng_ctx_free);
    spng_ihdr header{};
    size_t size = 0;
    if (!png || spng_set_png_buffer(context.get(), png->data(), png->size()) != 0 ||
        spng_get_ihdr(context.get(), &header) != 0 ||
        spng_decoded_image_size(context.get(), SPNG_FMT_RGBA8, &size) != 0) {
        return std::nullopt;
    }
    RgbaImage image{std::vector<uint8_t>(size), int(header.width), int(header.height)};
    if (spng_decode_image(context.get(), image.bytes.data(), size, SPNG_FMT_RGBA8,
                          SPNG_DECODE_TRNS) != 0) {
        return std::nullopt;
    }
    return image;
}

}  // namespace native::testing
