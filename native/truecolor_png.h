#pragma once

#include <cstdint>
#include <span>
#include <variant>
#include <vector>

#include "native/decoded_frame.h"

namespace native {

// A well-begun PNG of a shape the truecolor reader leaves to a general
// decoder: palette, grey, 16 bits per channel, interlaced, or a colour key.
struct OtherPngShape {};

using TruecolorPng = std::variant<DecodedFrame, OtherPngShape, FrameError>;

// Reads the PNGs the engine sends, 8-bit RGB or RGBA without interlacing,
// straight to premultiplied ARGB32: the image data is inflated at once into
// a buffer of the size its header gives, then each row is unfiltered and
// converted while it is still in the cache. Every length is checked against
// the bytes there are; anything malformed is a FrameError. Checksums are not
// checked: the frames come over a local pipe from the browser we started,
// where nothing can corrupt them. The frame's pixels take the place of
// buffer, whose contents do not matter (a frame no longer shown). Any thread.
TruecolorPng decodeTruecolorPng(std::span<const uint8_t> png, std::vector<uint32_t> buffer = {});

}  // namespace native
