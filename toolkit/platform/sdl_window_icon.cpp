// The window's icon, which the window system shows in the title bar and the
// task list.

#include <cairo.h>

#include <cstring>

#include "toolkit/core/errors.h"
#include "toolkit/platform/sdl_window_internal.h"

namespace tk::sdl {
namespace {

// Turns PNG bytes held in memory into an SDL surface that the caller owns. decodeIcon gives cairo
// a PngBytes as its read position, readPng feeds the decoder from it piece by piece, and
// straightAlpha converts each decoded pixel on its way into the surface. PngBytes only views the
// input, so those bytes must stay alive until decodeIcon returns.
struct PngBytes {
    std::string_view bytes;
    size_t offset = 0;
};

cairo_status_t readPng(void* closure, unsigned char* data, unsigned int length) {
    auto& source = *static_cast<PngBytes*>(closure);
    // The offset never passes the size, so the subtraction cannot wrap. A request beyond the end
    // fails whole, and a truncated PNG ends as an error status in decodeIcon.
    if (source.bytes.size() - source.offset < length) {
        return CAIRO_STATUS_READ_ERROR;
    }
    std::memcpy(data, source.bytes.data() + source.offset, length);
    source.offset += length;
    return CAIRO_STATUS_SUCCESS;
}

// Cairo keeps colours multiplied by their alpha; window systems expect them
// straight, and would darken the icon's soft edges.
uint32_t straightAlpha(uint32_t premultiplied) {
    const uint32_t alpha = premultiplied >> 24;
    // Zero would divide by zero below; at 255 both forms are equal.
    if (alpha == 0 || alpha == 255) {
        return premultiplied;
    }
    uint32_t pixel = alpha << 24;
    for (int shift = 0; shift < 24; shift += 8) {
        const uint32_t channel = (premultiplied >> shift) & 0xFF;
        // Half of alpha rounds to nearest: channel 64 at alpha 128 gives (16320 + 64) / 128 = 128.
        // The cap keeps a channel larger than its alpha out of the neighbouring byte.
        pixel |= std::min<uint32_t>(255, (channel * 255 + alpha / 2) / alpha) << shift;
    }
    return pixel;
}

}  // namespace

OwnedSurface decodeIcon(std::string_view png) {
    if (png.empty()) {
        // The constructor of SdlWindow sets no icon for a null surface.
        return {nullptr, SDL_FreeSurface};
    }
    PngBytes source{png};
    const std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> image(
        cairo_image_surface_create_from_png_stream(readPng, &source), cairo_surface_destroy);
    const cairo_format_t format = cairo_image_surface_get_format(image.get());
    // Cairo reports failure through an error surface, not a null pointer. Other formats are
    // refused because the loop below reads 32-bit pixels.
    if (cairo_surface_status(image.get()) != CAIRO_STATUS_SUCCESS ||
        (format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24)) {
        throw ArgumentError("The window icon is not a PNG image.");
    }
    const int width = cairo_image_surface_get_width(image.get());
    const int height = cairo_image_surface_get_height(image.get());
    OwnedSurface icon(
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888),
        SDL_FreeSurface);
    if (icon == nullptr) {
        throw Exception(std::string("Could not make the window icon: ") + SDL_GetError());
    }
    // An image without alpha leaves the alpha byte undefined.
    const uint32_t opaque = format == CAIRO_FORMAT_RGB24 ? 0xFF000000u : 0u;
    const unsigned char* from = cairo_image_surface_get_data(image.get());
    const int fromStride = cairo_image_surface_get_stride(image.get());
    auto* to = static_cast<unsigned char*>(icon->pixels);
    for (int y = 0; y < height; ++y) {
        // Each side steps by its own stride, as rows may be padded.
        const auto* fromRow = reinterpret_cast<const uint32_t*>(from + y * fromStride);
        auto* toRow = reinterpret_cast<uint32_t*>(to + y * icon->pitch);
        for (int x = 0; x < width; ++x) {
            toRow[x] = straightAlpha(fromRow[x] | opaque);
        }
    }
    return icon;
}

}  // namespace tk::sdl
