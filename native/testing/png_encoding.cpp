/*
 * Encodes raw samples to PNG bytes in memory and decodes PNG bytes to straight RGBA, both through
 * libspng, with base64 wrappers around each direction. Encoding throws tk::StateError when libspng
 * reports an error, while decoding answers nullopt, so a PNG that does not decode is an ordinary
 * result. Each call makes a context of its own that is freed on every way out, so calls share no
 * state.
 */
#include "native/testing/png_encoding.h"

#include <spng.h>

#include <cstdlib>
#include <memory>
#include <string_view>

#include "native/engine_message.h"
#include "toolkit/core/errors.h"

namespace native::testing {

namespace {

using SpngContext = std::unique_ptr<spng_ctx, void (*)(spng_ctx*)>;

void check(int error) {
    if (error) {
        throw tk::StateError(std::string("PNG encoding failed: ") + spng_strerror(error));
    }
}

// Must run after the header is set, since libspng checks both chunks against it.
void setPaletteAndKey(spng_ctx* context, const PngShape& shape) {
    if (shape.colorType == SPNG_COLOR_TYPE_INDEXED) {
        spng_plte palette{.n_entries = 256};
        // Red is the index itself, so no two entries are alike; green wraps modulo 256. Entry 100
        // is (100, 188, 155).
        for (uint32_t i = 0; i < 256; ++i) {
            palette.entries[i] = {uint8_t(i), uint8_t(i * 7), uint8_t(255 - i), 255};
        }
        check(spng_set_plte(context, &palette));
    }
    if (shape.colorKey) {
        // 0x102030 gives red 0x10, green 0x20 and blue 0x30. Red is not masked, so the key has to
        // stay within 24 bits.
        spng_trns key{.red = uint16_t(*shape.colorKey >> 16),
                      .green = uint16_t(*shape.colorKey >> 8 & 0xFF),
                      .blue = uint16_t(*shape.colorKey & 0xFF)};
        check(spng_set_trns(context, &key));
    }
}

}  // namespace

std::vector<uint8_t> encodePng(const std::vector<uint8_t>& samples, int width, int height,
                               const PngShape& shape) {
    const SpngContext context(spng_ctx_new(SPNG_CTX_ENCODER), spng_ctx_free);
    spng_ihdr header{.width = uint32_t(width),
                     .height = uint32_t(height),
                     .bit_depth = shape.bitDepth,
                     .color_type = shape.colorType,
                     .interlace_method = uint8_t(shape.interlaced ? SPNG_INTERLACE_ADAM7 : 0)};
    check(spng_set_option(context.get(), SPNG_ENCODE_TO_BUFFER, 1));
    if (shape.filters) {
        check(spng_set_option(context.get(), SPNG_FILTER_CHOICE, shape.filters));
    }
    check(spng_set_ihdr(context.get(), &header));
    setPaletteAndKey(context.get(), shape);
    // SPNG_FMT_PNG takes the samples as already laid out the way the header says, so their size
    // must match it exactly or this throws. Finalizing writes the end chunk.
    check(spng_encode_image(context.get(), samples.data(), samples.size(), SPNG_FMT_PNG,
                            SPNG_ENCODE_FINALIZE));
    size_t size = 0;
    int error = 0;
    void* png = spng_get_png_buffer(context.get(), &size, &error);
    // The error code counts only when no buffer came back.
    check(png ? 0 : error);
    const auto* bytes = static_cast<const uint8_t*>(png);
    // The buffer belongs to the caller once fetched and comes from malloc, hence the copy and then
    // free.
    std::vector<uint8_t> encoded(bytes, bytes + size);
    std::free(png);
    return encoded;
}

std::string encodeBase64Png(const std::vector<uint8_t>& rgba, int width, int height) {
    // The default shape is 8-bit RGBA, so a 2 x 2 image needs 16 bytes.
    const auto png = encodePng(rgba, width, height, PngShape{});
    return encodeBase64(std::string_view(reinterpret_cast<const char*>(png.data()), png.size()));
}

std::optional<RgbaImage> decodePngToRgba(std::span<const uint8_t> png) {
    const SpngContext context(spng_ctx_new(SPNG_CTX_IGNORE_ADLER32), spng_ctx_free);
    spng_ihdr header{};
    size_t size = 0;
    // SPNG_CRC_USE, for critical and ancillary chunks alike, keeps chunks whose CRC is wrong.
    if (spng_set_crc_action(context.get(), SPNG_CRC_USE, SPNG_CRC_USE) != 0 ||
        spng_set_png_buffer(context.get(), png.data(), png.size()) != 0 ||
        spng_get_ihdr(context.get(), &header) != 0 ||
        spng_decoded_image_size(context.get(), SPNG_FMT_RGBA8, &size) != 0) {
        return std::nullopt;
    }
    RgbaImage image{std::vector<uint8_t>(size), int(header.width), int(header.height)};
    // SPNG_DECODE_TRNS turns a colour key or palette transparency into alpha; without it those
    // pixels would come out opaque.
    if (spng_decode_image(context.get(), image.bytes.data(), size, SPNG_FMT_RGBA8,
                          SPNG_DECODE_TRNS) != 0) {
        return std::nullopt;
    }
    return image;
}

std::optional<RgbaImage> decodeBase64PngToRgba(const std::string& base64Png) {
    const auto png = decodeBase64(base64Png);
    if (!png) {
        return std::nullopt;
    }
    return decodePngToRgba(*png);
}

}  // namespace native::testing
