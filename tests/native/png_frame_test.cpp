/*
 * Checks how PNGs become premultiplied 32-bit ARGB pixels. Noise images are encoded in many
 * shapes, and decodePng's result is compared with libspng's reading of the same bytes; streams put
 * together by hand then break one rule at a time and must be refused with a matching reason.
 * decodeTruecolorPng is expected to take just the plain 8-bit RGB and RGBA shapes and to answer
 * OtherPngShape for the others, which decodePng must still decode. Results are variants, so a test
 * first asks which alternative it holds and then reads the frame or the error.
 */
#include <gtest/gtest.h>
#include <libdeflate.h>
#include <spng.h>

#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "native/frame_decoder.h"
#include "native/testing/png_encoding.h"
#include "native/truecolor_png.h"

namespace native {
namespace {

using testing::encodeBase64Png;
using testing::encodePng;
using testing::PngShape;

// The standard fixes mt19937's sequence, so a seed gives the same bytes on every run and a failing
// case can be repeated. Each byte keeps the low 8 bits of one 32-bit draw.
std::vector<uint8_t> noise(size_t count, uint32_t seed) {
    std::mt19937 random(seed);
    std::vector<uint8_t> bytes(count);
    for (auto& byte : bytes) {
        byte = uint8_t(random());
    }
    return bytes;
}

// libspng's own RGBA, premultiplied as frames are.
std::vector<uint32_t> referencePixels(const std::vector<uint8_t>& png) {
    const auto rgba = testing::decodePngToRgba(png);
    std::vector<uint32_t> pixels;
    // A failed reference decode leaves the list empty, because rgba is tested before its bytes are
    // read. The caller asserts the pixel count, so that failure stops the test instead of passing
    // for a match.
    for (size_t i = 0; rgba && i < rgba->bytes.size(); i += 4) {
        const uint8_t* p = &rgba->bytes[i];
        pixels.push_back(premultipliedArgb(p[0], p[1], p[2], p[3]));
    }
    return pixels;
}

TEST(PngFrame, EveryShapeDecodesAsLibspngDecodesIt) {
    // 37 is odd and no multiple of 4, 8 or 16, so code that handles several pixels at once must
    // also get the leftover ones right.
    constexpr int kWidth = 37;
    constexpr int kHeight = 13;
    const struct {
        const char* what;
        PngShape shape;
        // Size of one pixel in the samples given to the encoder, not in the decoded frame: 16-bit
        // RGBA has four channels of two bytes, hence 8.
        int bytesPerPixel;
        // Whether decodeTruecolorPng must decode the shape itself.
        bool truecolor;
    } cases[] = {
        {"RGBA unfiltered", {.colorType = 6, .filters = SPNG_FILTER_CHOICE_NONE}, 4, true},
        {"RGBA, Sub", {.colorType = 6, .filters = SPNG_FILTER_CHOICE_SUB}, 4, true},
        {"RGBA, Up", {.colorType = 6, .filters = SPNG_FILTER_CHOICE_UP}, 4, true},
        {"RGBA, Average", {.colorType = 6, .filters = SPNG_FILTER_CHOICE_AVG}, 4, true},
        {"RGBA, Paeth", {.colorType = 6, .filters = SPNG_FILTER_CHOICE_PAETH}, 4, true},
        {"RGBA, mixed", {.colorType = 6, .filters = SPNG_FILTER_CHOICE_ALL}, 4, true},
        {"RGB unfiltered", {.colorType = 2, .filters = SPNG_FILTER_CHOICE_NONE}, 3, true},
        {"RGB, Sub", {.colorType = 2, .filters = SPNG_FILTER_CHOICE_SUB}, 3, true},
        {"RGB, Up", {.colorType = 2, .filters = SPNG_FILTER_CHOICE_UP}, 3, true},
        {"RGB, Average", {.colorType = 2, .filters = SPNG_FILTER_CHOICE_AVG}, 3, true},
        {"RGB, Paeth", {.colorType = 2, .filters = SPNG_FILTER_CHOICE_PAETH}, 3, true},
        {"RGB, mixed", {.colorType = 2, .filters = SPNG_FILTER_CHOICE_ALL}, 3, true},
        {"grey", {.colorType = 0}, 1, false},
        {"grey and alpha", {.colorType = 4}, 2, false},
        {"palette", {.colorType = 3}, 1, false},
        {"16-bit RGBA", {.colorType = 6, .bitDepth = 16}, 8, false},
        {"interlaced RGB", {.colorType = 2, .interlaced = true}, 3, false},
        {"RGB with a colour key", {.colorType = 2, .colorKey = 0x000000}, 3, false},
    };
    uint32_t seed = 1;
    // Taken by value, because the colour key is filled in below while the table is const.
    for (auto c : cases) {
        // An RGB case takes 37 * 13 * 3 = 1443 bytes. The seed moves on with each case, so a case
        // put in the middle of the table changes the noise of those after it.
        auto samples = noise(size_t(kWidth) * kHeight * size_t(c.bytesPerPixel), seed++);
        // Samples 0x12, 0x34, 0x56 pack into the key 0x123456. A key taken from the image is sure
        // to match a pixel; a fixed one could match none of the 481 random colours.
        if (c.shape.colorKey) {
            // The first pixel's colour turns transparent wherever it is.
            c.shape.colorKey = uint32_t(samples[0]) << 16 | uint32_t(samples[1]) << 8 | samples[2];
        }
        const auto png = encodePng(samples, kWidth, kHeight, c.shape);
        const auto reference = referencePixels(png);
        ASSERT_EQ(reference.size(), size_t(kWidth) * kHeight) << c.what;

        const auto truecolor = decodeTruecolorPng(png);
        // Both checks are needed: a shape that is not taken must come back as OtherPngShape, and
        // not merely as something other than a frame.
        EXPECT_EQ(std::holds_alternative<DecodedFrame>(truecolor), c.truecolor) << c.what;
        EXPECT_EQ(std::holds_alternative<OtherPngShape>(truecolor), !c.truecolor) << c.what;
        // Written over a former frame's pixels, as the decoder's thread does.
        const auto decoded = decodePng(png, std::vector<uint32_t>(reference.size(), 0xDEADBEEF));
        const auto* frame = std::get_if<DecodedFrame>(&decoded);
        // The message is built only when the assertion fails, that is when decoded holds no frame,
        // so reading the FrameError there does not throw for a good case.
        ASSERT_TRUE(frame) << c.what << ": " << std::get<FrameError>(decoded).reason;
        EXPECT_EQ(frame->width, kWidth) << c.what;
        EXPECT_EQ(frame->height, kHeight) << c.what;
        EXPECT_EQ(frame->pixels, reference) << c.what;
    }
}

// The expected words are written out instead of computed with premultipliedArgb, which
// referencePixels relies on, so a mistake shared by that helper and the decoder would still show
// here.
TEST(PngFrame, PixelsArrivePremultipliedInArgbWords) {
    struct Case {
        std::vector<uint8_t> rgba;
        uint32_t argb;
    };
    // Alpha goes to the top byte and scales the others. For {255, 128, 0, 128}: 255 * 128 / 255 =
    // 128 (0x80), 128 * 128 / 255 is about 64 (0x40), and 0 stays 0, which gives 0x80804000.
    const std::vector<Case> cases = {
        {{255, 0, 0, 255}, 0xFFFF0000},    // red stays red: channels in their places
        {{0x12, 0x34, 0x56, 255}, 0xFF123456},
        {{255, 128, 0, 128}, 0x80804000},  // half covered: each channel halved, rounded
        {{200, 100, 50, 0}, 0x00000000},   // nothing covered is nothing at all
        {{255, 255, 255, 1}, 0x01010101},
    };
    // One row per case, of two pixels, so that rows and widths both count.
    std::vector<uint8_t> image;
    for (size_t i = 0; i < cases.size(); ++i) {
        for (int twice = 0; twice < 2; ++twice) {
            image.insert(image.end(), cases[i].rgba.begin(), cases[i].rgba.end());
        }
    }
    const auto decoded = decodePngFrame(encodeBase64Png(image, 2, int(cases.size())));
    const auto* frame = std::get_if<DecodedFrame>(&decoded);
    ASSERT_TRUE(frame);
    ASSERT_EQ(frame->width, 2);
    ASSERT_EQ(frame->height, int(cases.size()));
    // Row i starts at pixel i * 2, so the five rows use indexes 0 to 9. The width and height are
    // asserted first because this indexing depends on them.
    for (size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(frame->pixels[i * 2], cases[i].argb) << "row " << i;
        EXPECT_EQ(frame->pixels[i * 2 + 1], cases[i].argb) << "row " << i;
    }
}

// PNGs put together chunk by chunk, to break each rule on its own.
using Bytes = std::vector<uint8_t>;

// PNG stores its integers with the most significant byte first: 0x01020304 is appended as 1, 2, 3,
// 4. The shift must be signed, since the loop ends when it drops from 0 to -8.
void appendBigEndian(Bytes& bytes, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        bytes.push_back(uint8_t(value >> shift));
    }
}

// A chunk; its CRC is left zero, which the decoder does not check.
Bytes chunk(std::string_view type, const Bytes& data, uint32_t length) {
    // The length is written as given and not compared with data, so that a case can announce 1000
    // bytes and supply far fewer. It counts the data alone, without the type and the CRC.
    Bytes bytes;
    appendBigEndian(bytes, length);
    bytes.insert(bytes.end(), type.begin(), type.end());
    bytes.insert(bytes.end(), data.begin(), data.end());
    appendBigEndian(bytes, 0);
    return bytes;
}

// The well-formed variant, whose length field agrees with its data.
Bytes chunk(std::string_view type, const Bytes& data = {}) {
    return chunk(type, data, uint32_t(data.size()));
}

Bytes header(uint32_t width, uint32_t height, uint8_t compression = 0) {
    Bytes fields;
    appendBigEndian(fields, width);
    appendBigEndian(fields, height);
    // Bit depth 8, colour type 6 (RGBA), then the compression, filter and interlace methods. With
    // the two sizes before them they make up the 13 bytes of an IHDR.
    fields.insert(fields.end(), {8, 6, compression, 0, 0});
    return chunk("IHDR", fields);
}

Bytes zlib(const Bytes& raw) {
    libdeflate_compressor* compressor = libdeflate_alloc_compressor(6);
    Bytes stream(libdeflate_zlib_compress_bound(compressor, raw.size()));
    // The call's result is computed before resize runs, so the compressor writes into the full
    // worst-case buffer, and only then is the stream cut to the bytes really written.
    stream.resize(
        libdeflate_zlib_compress(compressor, raw.data(), raw.size(), stream.data(), stream.size()));
    libdeflate_free_compressor(compressor);
    return stream;
}

// Rows of a 2 x 2 RGBA image, each led by its filter type.
Bytes rows(uint8_t secondFilter = 0, int count = 2) {
    Bytes raw;
    // The defaults give 2 * (1 + 8) = 18 bytes, which is what a 2 x 2 RGBA header calls for. A
    // count of 1 gives 9 and a count of 3 gives 27, for the cases with too little and too much
    // data.
    for (int row = 0; row < count; ++row) {
        raw.push_back(row == 1 ? secondFilter : 0);
        raw.insert(raw.end(), 8, uint8_t(40 + row));
    }
    return raw;
}

Bytes png(std::initializer_list<Bytes> chunks) {
    // An empty list of chunks leaves just these eight signature bytes. The chunks are joined in
    // the order given, unchecked, so cases can misplace or repeat them.
    Bytes bytes = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    for (const auto& piece : chunks) {
        bytes.insert(bytes.end(), piece.begin(), piece.end());
    }
    return bytes;
}

TEST(PngFrame, EveryMalformedPngIsRefusedWithItsReason) {
    const Bytes image = zlib(rows());
    // The halves are one zlib stream cut in two, so neither can be inflated alone; the decoder has
    // to join consecutive IDAT chunks first.
    const Bytes firstHalf(image.begin(), image.begin() + long(image.size() / 2));
    const Bytes secondHalf(image.begin() + long(image.size() / 2), image.end());
    Bytes cutShort = png({header(2, 2), chunk("IDAT", image), chunk("IEND")});
    // The end chunk takes 12 bytes (length, type, no data, CRC). Cutting 20 also removes the
    // IDAT's CRC and the last 4 bytes of its data, so its length field promises more than is left.
    cutShort.resize(cutShort.size() - 20);
    // Each broken case must get past the checks before the one it aims at. The corrupt deflate
    // data, for instance, starts with a valid zlib header (0x78, 0x9C), while {1, 2, 3, 4} already
    // fails as a header.
    const struct {
        const char* what;
        Bytes png;
        const char* reason;  // nullptr: decodes
    } cases[] = {
        {"whole", png({header(2, 2), chunk("IDAT", image), chunk("IEND")}), nullptr},
        {"image data in pieces, an ancillary chunk before",
         png({header(2, 2), chunk("tEXt", {'a', 0, 'b'}), chunk("IDAT", firstHalf),
              chunk("IDAT", secondHalf), chunk("IEND")}),
         nullptr},
        {"empty", {}, "signature is missing"},
        {"another signature", Bytes(40, 'P'), "signature is missing"},
        {"the signature alone", png({}), "cut short inside a chunk's frame"},
        {"no header first", png({chunk("IDAT", image), header(2, 2), chunk("IEND")}),
         "does not begin with its header chunk"},
        {"no pixels", png({header(0, 2), chunk("IDAT", image), chunk("IEND")}), "is empty"},
        {"too wide", png({header(kMaxFrameSide + 1, 1), chunk("IDAT", image), chunk("IEND")}),
         "larger than frames may be (8193 x 1)"},
        {"unknown compression", png({header(2, 2, 1), chunk("IDAT", image), chunk("IEND")}),
         "unknown compression or filter method"},
        {"a length past the end", png({header(2, 2), chunk("IDAT", image, 1000), chunk("IEND")}),
         "longer than the bytes that are left"},
        {"a length past 2^31", png({header(2, 2), chunk("IDAT", image, 0x80000000u)}),
         "longer than the bytes that are left"},
        {"cut inside the image data", cutShort, "longer than the bytes that are left"},
        {"no end chunk", png({header(2, 2), chunk("IDAT", image)}), "no end chunk"},
        {"no image data", png({header(2, 2), chunk("IEND")}), "no image data"},
        {"image data apart",
         png({header(2, 2), chunk("IDAT", firstHalf), chunk("tEXt", {'a', 0}),
              chunk("IDAT", secondHalf), chunk("IEND")}),
         "do not follow each other"},
        {"a second header", png({header(2, 2), header(2, 2), chunk("IDAT", image), chunk("IEND")}),
         "a second header chunk"},
        {"an unknown critical chunk",
         png({header(2, 2), chunk("QUUX"), chunk("IDAT", image), chunk("IEND")}),
         "critical chunk of an unknown kind"},
        {"not zlib", png({header(2, 2), chunk("IDAT", {1, 2, 3, 4}), chunk("IEND")}),
         "not a zlib stream"},
        {"corrupt deflate",
         png({header(2, 2), chunk("IDAT", {0x78, 0x9C, 0xFF, 0xFF, 0xFF}), chunk("IEND")}),
         "image data is corrupt"},
        {"a row short", png({header(2, 2), chunk("IDAT", zlib(rows(0, 1))), chunk("IEND")}),
         "shorter than its header says"},
        {"a row more", png({header(2, 2), chunk("IDAT", zlib(rows(0, 3))), chunk("IEND")}),
         "longer than its header says"},
        {"an unknown filter", png({header(2, 2), chunk("IDAT", zlib(rows(5))), chunk("IEND")}),
         "row 1 of the PNG has an unknown filter (5)"},
    };
    for (const auto& c : cases) {
        const auto decoded = decodePng(c.png);
        if (!c.reason) {
            const auto* frame = std::get_if<DecodedFrame>(&decoded);
            ASSERT_TRUE(frame) << c.what << ": " << std::get<FrameError>(decoded).reason;
            // The two rows hold different values, so rows swapped or repeated would be noticed.
            const uint32_t first = premultipliedArgb(40, 40, 40, 40);
            const uint32_t second = premultipliedArgb(41, 41, 41, 41);
            EXPECT_EQ(frame->pixels, std::vector<uint32_t>({first, first, second, second}))
                << c.what;
            continue;
        }
        const auto* error = std::get_if<FrameError>(&decoded);
        ASSERT_TRUE(error) << c.what << " decoded";
        // The expected reason is a fragment, so the words around it may change without breaking
        // the test.
        EXPECT_NE(error->reason.find(c.reason), std::string::npos)
            << c.what << ": \"" << error->reason << "\"";
    }
}

TEST(PngFrame, WhatIsNotABase64PngOfAnyShapeIsRefused) {
    const auto grey = encodePng(std::vector<uint8_t>(64 * 64, 90), 64, 64, {.colorType = 0});
    // 30 bytes is more than the 12 of an end chunk, so the cut reaches into what comes before it.
    const Bytes greyCut(grey.begin(), grey.end() - 30);
    EXPECT_TRUE(std::holds_alternative<FrameError>(decodePngFrame("not*base64!")));
    // Only base64 letters, and 16 of them, a multiple of four: the refusal has to come from the
    // decoded bytes not being a PNG.
    EXPECT_TRUE(std::holds_alternative<FrameError>(decodePngFrame("aGVsbG8gd29ybGQh")));
    // The whole image must decode, or the refusal of the cut one would prove nothing.
    EXPECT_TRUE(std::holds_alternative<DecodedFrame>(decodePng(grey)));
    EXPECT_TRUE(std::holds_alternative<FrameError>(decodePng(greyCut)))
        << "a shape left to libspng is refused when it is cut short";
}

}  // namespace
}  // namespace native
