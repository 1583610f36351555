#include "native/truecolor_png.h"

#include <libdeflate.h>

#include <emmintrin.h>

#include <array>
#include <bit>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace native {

namespace {

static_assert(std::endian::native == std::endian::little, "pixels are read as little-endian words");

constexpr std::array<uint8_t, 8> kSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// Length, type, then the data and its CRC.
constexpr size_t kChunkFrame = 12;
constexpr uint32_t kMaxChunkLength = 0x7FFFFFFF;

constexpr uint32_t chunkType(const char (&name)[5]) {
    return uint32_t(uint8_t(name[0])) << 24 | uint32_t(uint8_t(name[1])) << 16 |
           uint32_t(uint8_t(name[2])) << 8 | uint32_t(uint8_t(name[3]));
}

constexpr uint32_t kHeaderChunk = chunkType("IHDR");
constexpr uint32_t kPaletteChunk = chunkType("PLTE");
constexpr uint32_t kDataChunk = chunkType("IDAT");
constexpr uint32_t kEndChunk = chunkType("IEND");
constexpr uint32_t kTransparencyChunk = chunkType("tRNS");

uint32_t bigEndian(const uint8_t* bytes) {
    return uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 |
           uint32_t(bytes[3]);
}

bool isCritical(uint32_t type) { return (type & 0x20000000) == 0; }

struct Chunk {
    uint32_t type = 0;
    std::span<const uint8_t> data;
};

// The chunks after the signature, each checked to lie within the bytes.
class ChunkReader {
public:
    explicit ChunkReader(std::span<const uint8_t> chunks) : _rest(chunks) {}

    bool atEnd() const { return _rest.empty(); }

    std::optional<Chunk> next(std::string& error) {
        if (_rest.size() < kChunkFrame) {
            error = "the PNG is cut short inside a chunk's frame";
            return std::nullopt;
        }
        const uint32_t length = bigEndian(_rest.data());
        if (length > kMaxChunkLength || length > _rest.size() - kChunkFrame) {
            error = "a chunk is longer than the bytes that are left";
            return std::nullopt;
        }
        Chunk chunk{.type = bigEndian(_rest.data() + 4), .data = _rest.subspan(8, length)};
        _rest = _rest.subspan(kChunkFrame + length);
        return chunk;
    }

private:
    std::span<const uint8_t> _rest;
};

struct Header {
    int width = 0;
    int height = 0;
    int channels = 0;  // 3 for RGB, 4 for RGBA; 0 for another shape

    size_t rowBytes() const { return size_t(width) * size_t(channels); }
    // Each row leads with its filter type.
    size_t imageDataBytes() const { return size_t(height) * (1 + rowBytes()); }
};

std::optional<Header> readHeader(const Chunk& chunk, std::string& error) {
    if (chunk.type != kHeaderChunk || chunk.data.size() != 13) {
        error = "the PNG does not begin with its header chunk";
        return std::nullopt;
    }
    const uint8_t* fields = chunk.data.data();
    const uint32_t width = bigEndian(fields);
    const uint32_t height = bigEndian(fields + 4);
    if (width == 0 || height == 0) {
        error = "the PNG is empty";
        return std::nullopt;
    }
    if (width > uint32_t(kMaxFrameSide) || height > uint32_t(kMaxFrameSide)) {
        error = "the PNG is larger than frames may be (" + std::to_string(width) + " x " +
                std::to_string(height) + ")";
        return std::nullopt;
    }
    const uint8_t bitDepth = fields[8];
    const uint8_t colorType = fields[9];
    const uint8_t compression = fields[10];
    const uint8_t filterMethod = fields[11];
    const uint8_t interlace = fields[12];
    Header header{.width = int(width), .height = int(height)};
    if (bitDepth == 8 && interlace == 0 && (colorType == 2 || colorType == 6)) {
        if (compression != 0 || filterMethod != 0) {
            error = "the PNG names an unknown compression or filter method";
            return std::nullopt;
        }
        header.channels = colorType == 2 ? 3 : 4;
    }
    return header;
}

// The image data of the chunks after the header, up to IEND; its chunks
// must follow each other.
struct ImageData {
    std::vector<std::span<const uint8_t>> pieces;
    bool colorKey = false;
};

std::optional<ImageData> readImageData(ChunkReader& chunks, std::string& error) {
    ImageData image;
    bool dataEnded = false;
    while (true) {
        if (chunks.atEnd()) {
            error = "the PNG is cut short: it has no end chunk";
            return std::nullopt;
        }
        const auto chunk = chunks.next(error);
        if (!chunk) {
            return std::nullopt;
        }
        if (chunk->type == kEndChunk) {
            break;
        }
        if (chunk->type == kDataChunk) {
            if (dataEnded) {
                error = "the PNG's image data chunks do not follow each other";
                return std::nullopt;
            }
            image.pieces.push_back(chunk->data);
            continue;
        }
        dataEnded = !image.pieces.empty();
        if (chunk->type == kTransparencyChunk) {
            image.colorKey = true;
        } else if (isCritical(chunk->type) && chunk->type != kPaletteChunk) {
            error = chunk->type == kHeaderChunk ? "the PNG has a second header chunk"
                                                : "the PNG has a critical chunk of an unknown kind";
            return std::nullopt;
        }
    }
    if (image.pieces.empty()) {
        error = "the PNG has no image data";
        return std::nullopt;
    }
    return image;
}

// Rows are read a word per pixel, also for RGB, where the fourth byte is the
// next pixel's (or the next row's, or this padding after the last row), and
// sixteen bytes per four RGB pixels; what is not theirs is never stored.
constexpr size_t kPadding = 4;

struct DecompressorFree {
    void operator()(libdeflate_decompressor* decompressor) const {
        libdeflate_free_decompressor(decompressor);
    }
};

// The zlib stream of the image data inflated into exactly expected bytes.
std::optional<std::unique_ptr<uint8_t[]>> inflate(const ImageData& image, size_t expected,
                                                  std::string& error) {
    std::vector<uint8_t> joined;
    std::span<const uint8_t> stream = image.pieces.front();
    if (image.pieces.size() > 1) {
        for (const auto piece : image.pieces) {
            joined.insert(joined.end(), piece.begin(), piece.end());
        }
        stream = joined;
    }
    // The two-byte zlib header: deflate, a window of at most 32 KB, no
    // preset dictionary, and its own check. The Adler-32 sum at the end is
    // left unchecked, as the chunks' CRCs are.
    if (stream.size() < 2 || (stream[0] & 0x0F) != 8 || stream[0] >> 4 > 7 ||
        (stream[0] << 8 | stream[1]) % 31 != 0 || (stream[1] & 0x20) != 0) {
        error = "the PNG's image data is not a zlib stream";
        return std::nullopt;
    }
    const std::unique_ptr<libdeflate_decompressor, DecompressorFree> decompressor(
        libdeflate_alloc_decompressor());
    if (!decompressor) {
        error = "no memory to inflate the PNG";
        return std::nullopt;
    }
    // Left uninitialized: inflating writes every byte or fails.
    std::unique_ptr<uint8_t[]> inflated(new uint8_t[expected + kPadding]);
    std::memset(inflated.get() + expected, 0, kPadding);
    switch (libdeflate_deflate_decompress(decompressor.get(), stream.data() + 2,
                                          stream.size() - 2, inflated.get(), expected, nullptr)) {
    case LIBDEFLATE_SUCCESS:
        return inflated;
    case LIBDEFLATE_SHORT_OUTPUT:
        error = "the PNG's image data is shorter than its header says";
        return std::nullopt;
    case LIBDEFLATE_INSUFFICIENT_SPACE:
        error = "the PNG's image data is longer than its header says";
        return std::nullopt;
    default:
        error = "the PNG's image data is corrupt";
        return std::nullopt;
    }
}

uint32_t loadWord(const uint8_t* bytes) {
    uint32_t word;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

// One pixel's channels widened to 16 bits, so that sums of two do not wrap.
// A row's filter chains each pixel to the one on its left: the channels of
// one pixel are what can be undone at once.
__m128i loadPixel(const uint8_t* bytes) {
    return _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(loadWord(bytes))), _mm_setzero_si128());
}

// Stores the low byte of each channel (filters add modulo 256) and returns
// the pixel as stored.
template <int Channels>
__m128i storePixel(uint8_t* bytes, __m128i pixel) {
    pixel = _mm_and_si128(pixel, _mm_set1_epi16(0xFF));
    const uint32_t word = uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(pixel, pixel)));
    std::memcpy(bytes, &word, Channels);
    return pixel;
}

__m128i absolute(__m128i value) {
    return _mm_max_epi16(value, _mm_sub_epi16(_mm_setzero_si128(), value));
}

__m128i select(__m128i mask, __m128i ifSet, __m128i otherwise) {
    return _mm_or_si128(_mm_and_si128(mask, ifSet), _mm_andnot_si128(mask, otherwise));
}

// The neighbour, of left, above and above-left, nearest to left + above -
// above-left, ties in that order.
__m128i paeth(__m128i left, __m128i above, __m128i aboveLeft) {
    const __m128i fromAbove = _mm_sub_epi16(above, aboveLeft);
    const __m128i fromLeft = _mm_sub_epi16(left, aboveLeft);
    const __m128i toLeft = absolute(fromAbove);
    const __m128i toAbove = absolute(fromLeft);
    const __m128i toAboveLeft = absolute(_mm_add_epi16(fromAbove, fromLeft));
    const __m128i notLeft =
        _mm_or_si128(_mm_cmpgt_epi16(toLeft, toAbove), _mm_cmpgt_epi16(toLeft, toAboveLeft));
    const __m128i notAbove = _mm_cmpgt_epi16(toAbove, toAboveLeft);
    return select(notLeft, select(notAbove, aboveLeft, above), left);
}

void unfilterUp(uint8_t* row, const uint8_t* above, size_t length) {
    size_t i = 0;
    for (; i + 16 <= length; i += 16) {
        const __m128i sum =
            _mm_add_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i)),
                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(above + i)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + i), sum);
    }
    for (; i < length; ++i) {
        row[i] = uint8_t(row[i] + above[i]);
    }
}

// Undoes a row's filter in place, given the previous row already undone
// (zeros above the first); left of the first pixel counts as zero too.
template <int Channels>
bool unfilter(uint8_t filter, uint8_t* row, const uint8_t* above, int width) {
    __m128i left = _mm_setzero_si128();
    __m128i aboveLeft = _mm_setzero_si128();
    switch (filter) {
    case 0:
        return true;
    case 1:
        for (int x = 0; x < width; ++x, row += Channels) {
            left = storePixel<Channels>(row, _mm_add_epi16(loadPixel(row), left));
        }
        return true;
    case 2:
        unfilterUp(row, above, size_t(width) * Channels);
        return true;
    case 3:
        for (int x = 0; x < width; ++x, row += Channels, above += Channels) {
            const __m128i mean = _mm_srli_epi16(_mm_add_epi16(left, loadPixel(above)), 1);
            left = storePixel<Channels>(row, _mm_add_epi16(loadPixel(row), mean));
        }
        return true;
    case 4:
        for (int x = 0; x < width; ++x, row += Channels, above += Channels) {
            const __m128i up = loadPixel(above);
            left = storePixel<Channels>(row,
                                        _mm_add_epi16(loadPixel(row), paeth(left, up, aboveLeft)));
            aboveLeft = up;
        }
        return true;
    default:
        return false;
    }
}

// Swaps the first and third byte of each word: RGBA in memory is 0xAABBGGRR.
__m128i swapRedAndBlue(__m128i words) {
    const __m128i lowByte = _mm_set1_epi32(0xFF);
    return _mm_or_si128(
        _mm_and_si128(words, _mm_set1_epi32(int(0xFF00FF00))),
        _mm_or_si128(_mm_and_si128(_mm_srli_epi32(words, 16), lowByte),
                     _mm_slli_epi32(_mm_and_si128(words, lowByte), 16)));
}

// Four RGB pixels from 16 bytes (the last four not theirs) as opaque ARGB:
// each pixel's three bytes move to a word of their own.
__m128i opaqueArgbFromRgb(const uint8_t* bytes) {
    const __m128i rgb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
    const __m128i first = _mm_set_epi32(0, 0, 0, 0xFFFFFF);
    const __m128i spread = _mm_or_si128(
        _mm_or_si128(_mm_and_si128(rgb, first),
                     _mm_and_si128(_mm_slli_si128(rgb, 1), _mm_slli_si128(first, 4))),
        _mm_or_si128(_mm_and_si128(_mm_slli_si128(rgb, 2), _mm_slli_si128(first, 8)),
                     _mm_and_si128(_mm_slli_si128(rgb, 3), _mm_slli_si128(first, 12))));
    return _mm_or_si128(swapRedAndBlue(spread), _mm_set1_epi32(int(0xFF000000)));
}

// Bytes R, G, B (and A) of each pixel, read as one little-endian word, to
// the premultiplied word 0xAARRGGBB.
template <int Channels>
void toPremultipliedArgb(const uint8_t* row, uint32_t* out, int width) {
    int x = 0;
    if constexpr (Channels == 3) {
        for (; x + 4 <= width; x += 4, row += 12) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), opaqueArgbFromRgb(row));
        }
    }
    for (; x < width; ++x, row += Channels) {
        const uint32_t word = loadWord(row);
        const uint32_t swapped = (word & 0xFF00) | (word & 0xFF) << 16 | (word >> 16 & 0xFF);
        if (Channels == 3 || word >= 0xFF000000) {
            out[x] = 0xFF000000 | swapped;
        } else {
            out[x] = premultipliedArgb(row[0], row[1], row[2], row[3]);
        }
    }
}

template <int Channels>
std::optional<DecodedFrame> unfilterAndConvert(const Header& header, uint8_t* data,
                                               std::vector<uint32_t>& buffer, std::string& error) {
    const size_t length = header.rowBytes();
    const std::vector<uint8_t> zeros(length + kPadding);
    const uint8_t* above = zeros.data();
    buffer.resize(size_t(header.width) * size_t(header.height));
    DecodedFrame frame{.pixels = std::move(buffer),
                       .width = header.width,
                       .height = header.height,
                       .opaque = Channels == 3};
    for (int y = 0; y < header.height; ++y) {
        uint8_t* row = data + size_t(y) * (1 + length);
        if (!unfilter<Channels>(row[0], row + 1, above, header.width)) {
            error = "row " + std::to_string(y) + " of the PNG has an unknown filter (" +
                    std::to_string(row[0]) + ")";
            return std::nullopt;
        }
        toPremultipliedArgb<Channels>(row + 1, frame.pixels.data() + size_t(y) * size_t(header.width),
                                      header.width);
        above = row + 1;
    }
    return frame;
}

}  // namespace

TruecolorPng decodeTruecolorPng(std::span<const uint8_t> png, std::vector<uint32_t> buffer) {
    std::string error;
    if (png.size() < kSignature.size() ||
        std::memcmp(png.data(), kSignature.data(), kSignature.size()) != 0) {
        return FrameError{"not a PNG: the signature is missing"};
    }
    ChunkReader chunks(png.subspan(kSignature.size()));
    const auto first = chunks.next(error);
    const auto header = first ? readHeader(*first, error) : std::nullopt;
    if (!header) {
        return FrameError{error};
    }
    if (header->channels == 0) {
        return OtherPngShape{};
    }
    const auto image = readImageData(chunks, error);
    if (!image) {
        return FrameError{error};
    }
    if (image->colorKey) {
        return OtherPngShape{};
    }
    const auto inflated = inflate(*image, header->imageDataBytes(), error);
    if (!inflated) {
        return FrameError{error};
    }
    auto frame = header->channels == 3
                     ? unfilterAndConvert<3>(*header, inflated->get(), buffer, error)
                     : unfilterAndConvert<4>(*header, inflated->get(), buffer, error);
    if (!frame) {
        return FrameError{error};
    }
    return std::move(*frame);
}

}  // namespace native
