/*
 * Turns channel values, method calls and replies into bytes and back. The encode functions append
 * to a local buffer through a Writer; the decode functions pull from a Reader whose offset only
 * moves forward, so fields must be read in the order they were written. Both sides recurse through
 * value(), passing a depth that is checked on entering a list or map. Decoding ends with finish(),
 * which rejects leftover bytes. Malformed input surfaces as ArgumentError, and decodeReply also
 * throws the PlatformException that an error reply carries.
 */
#include "toolkit/platform/channel_codec.h"

#include <bit>
#include <cstdio>

#include "toolkit/core/errors.h"

namespace tk {
namespace {

// Type tags; the numbers are the wire format.
enum Tag : uint8_t {
    kNull = 0,
    kFalse = 1,
    kTrue = 2,
    kInteger = 3,
    kReal = 4,
    kString = 5,
    kList = 6,
    kMap = 7,
};

// The first byte of a reply, numbered apart from Tag: 0 means success here but null there.
enum ReplyKind : uint8_t { kSuccess = 0, kError = 1 };

[[noreturn]] void throwTooDeep() {
    throw ArgumentError("Channel value nests lists and maps deeper than " +
                        std::to_string(kMaxChannelNesting) + " levels");
}

class Writer {
public:
    explicit Writer(Bytes& out) : _out(out) {}

    void byte(uint8_t value) { _out.push_back(value); }

    void fixed64(uint64_t value) {
        // Shifting, not copying memory, puts the lowest byte first on any host: 0x0102 becomes 02
        // 01 and six zero bytes.
        for (int shift = 0; shift < 64; shift += 8) {
            byte(uint8_t(value >> shift));
        }
    }

    // Unsigned LEB128: seven bits per byte, the high bit set on all but the last.
    void length(uint64_t value) {
        // 300 goes out as ac 02: its low seven bits, 0x2c, with the high bit set, then 300 >> 7 =
        // 2. Zero skips the loop and still takes one byte.
        while (value >= 0x80) {
            byte(uint8_t(value) | 0x80);
            value >>= 7;
        }
        byte(uint8_t(value));
    }

    void text(std::string_view value) {
        length(value.size());
        _out.insert(_out.end(), value.begin(), value.end());
    }

    void value(const ChannelValue& value, int depth = 0) {
        switch (value.kind()) {
            case ChannelValue::Kind::null:
                byte(kNull);
                return;
            case ChannelValue::Kind::boolean:
                byte(value.asBool() ? kTrue : kFalse);
                return;
            case ChannelValue::Kind::integer:
                byte(kInteger);
                // The unsigned cast keeps the two's complement bits, so -1 is written as eight ff
                // bytes.
                fixed64(uint64_t(value.asInt()));
                return;
            case ChannelValue::Kind::real:
                byte(kReal);
                fixed64(std::bit_cast<uint64_t>(value.asDouble()));
                return;
            case ChannelValue::Kind::string:
                byte(kString);
                text(value.asString());
                return;
            case ChannelValue::Kind::list:
                _enter(depth);
                byte(kList);
                length(value.asList().size());
                for (const ChannelValue& item : value.asList()) {
                    this->value(item, depth + 1);
                }
                return;
            case ChannelValue::Kind::map:
                _enter(depth);
                byte(kMap);
                length(value.asMap().size());
                // Keys are always texts, so they go out without a type tag; only the item carries
                // one.
                for (const auto& [key, item] : value.asMap()) {
                    text(key);
                    this->value(item, depth + 1);
                }
                return;
        }
    }

private:
    static void _enter(int depth) {
        // The outermost container has depth 0, so depths 0 to 63 pass and a 65th level throws.
        // Scalars skip this check and may sit inside the 64th level.
        if (depth >= kMaxChannelNesting) {
            throwTooDeep();
        }
    }

    // Borrowed: the buffer must outlive the Writer. When a value nests too deeply it is left half
    // written, and the encode functions drop it as the exception unwinds.
    Bytes& _out;
};

// Reads values off a span, checking every length against what is left
// before touching a byte.
class Reader {
public:
    explicit Reader(std::span<const uint8_t> bytes) : _bytes(bytes) {}

    uint8_t byte() {
        _need(1, "a byte");
        return _bytes[_offset++];
    }

    uint64_t fixed64() {
        _need(8, "8 bytes");
        uint64_t value = 0;
        for (int i = 0; i < 8; ++i) {
            // Widened before shifting, since a byte would otherwise promote to int, too narrow for
            // shifts up to 56.
            value |= uint64_t(_bytes[_offset++]) << (8 * i);
        }
        return value;
    }

    uint64_t length() {
        const size_t start = _offset;
        uint64_t value = 0;
        for (int shift = 0;; shift += 7) {
            const uint8_t next = byte();
            const uint64_t bits = next & 0x7f;
            // Nine bytes fill bits 0 to 62, so the tenth, at shift 63, may add only one bit. An
            // eleventh is refused before the shift below could reach 70, which is undefined for a
            // 64-bit number.
            if (shift == 63 ? bits > 1 : shift > 63) {
                failAt(start, "length does not fit in 64 bits");
            }
            value |= bits << shift;
            if ((next & 0x80) == 0) {
                return value;
            }
        }
    }

    std::string text(const char* what) {
        const size_t start = _offset;
        const uint64_t size = length();
        // Compared with what is left after the length itself; adding a huge size to _offset
        // instead could wrap around and pass.
        if (size > _left()) {
            failAt(start, std::string(what) + " of " + std::to_string(size) +
                              " bytes exceeds the " + std::to_string(_left()) + " bytes left");
        }
        std::string result(reinterpret_cast<const char*>(_bytes.data() + _offset), size);
        _offset += size;
        return result;
    }

    ChannelValue value(int depth = 0) {
        // The tag's offset, handed on so that a nesting error points at the container and not at
        // its contents.
        const size_t start = _offset;
        const uint8_t tag = byte();
        switch (tag) {
            case kNull:
                return nullptr;
            case kFalse:
                return false;
            case kTrue:
                return true;
            case kInteger:
                return int64_t(fixed64());
            case kReal:
                return std::bit_cast<double>(fixed64());
            case kString:
                return text("text");
            case kList:
                return _list(start, depth);
            case kMap:
                return _map(start, depth);
            default: {
                char hex[8];
                std::snprintf(hex, sizeof hex, "0x%02x", unsigned(tag));
                failAt(start, std::string("unknown type tag ") + hex);
            }
        }
    }

    void finish() const {
        if (_left() > 0) {
            failAt(_offset, std::to_string(_left()) + " bytes after the end of the message");
        }
    }

    [[noreturn]] void failAt(size_t offset, const std::string& problem) const {
        throw ArgumentError("Malformed channel message at byte " + std::to_string(offset) + ": " +
                            problem);
    }

private:
    // Cannot wrap below zero: _offset advances only after a check that the bytes are there.
    size_t _left() const { return _bytes.size() - _offset; }

    void _need(size_t count, const char* what) const {
        if (count > _left()) {
            failAt(_offset, std::string("truncated, needs ") + what + " but " +
                                std::to_string(_left()) + " are left");
        }
    }

    void _enter(size_t start, int depth) const {
        // The same bound as the Writer's, so whatever nesting can be encoded can be decoded. It
        // also limits how far value(), _list() and _map() recurse on hostile input.
        if (depth >= kMaxChannelNesting) {
            failAt(start, "lists and maps nest deeper than " + std::to_string(kMaxChannelNesting) +
                              " levels");
        }
    }

    // Every item takes at least minimumBytes, so a count beyond what is left
    // is a lie that must not size an allocation.
    uint64_t _count(const char* what, uint64_t minimumBytes) {
        const size_t start = _offset;
        const uint64_t count = length();
        // Dividing avoids the overflow that count * minimumBytes could hit. With 5 bytes left a
        // map may claim at most 2 entries.
        if (count > _left() / minimumBytes) {
            failAt(start, std::string(what) + " of " + std::to_string(count) +
                              " entries cannot fit in the " + std::to_string(_left()) +
                              " bytes left");
        }
        return count;
    }

    ChannelValue _list(size_t start, int depth) {
        _enter(start, depth);
        // One byte is the least an item takes: null, true and false are a bare tag.
        const uint64_t count = _count("list", 1);
        ChannelValue::List list;
        list.reserve(count);
        for (uint64_t i = 0; i < count; ++i) {
            list.push_back(value(depth + 1));
        }
        return list;
    }

    ChannelValue _map(size_t start, int depth) {
        _enter(start, depth);
        // A key's length byte and a value's tag at least.
        const uint64_t count = _count("map", 2);
        ChannelValue::Map map;
        for (uint64_t i = 0; i < count; ++i) {
            const size_t keyStart = _offset;
            std::string key = text("map key");
            ChannelValue item = value(depth + 1);
            // emplace keeps the first entry and reports the repeat. The key is copied, not moved,
            // because the error text still needs it, and keyStart is remembered because _offset is
            // past the item by now.
            if (!map.emplace(key, std::move(item)).second) {
                failAt(keyStart, "map key \"" + key + "\" appears twice");
            }
        }
        return map;
    }

    std::span<const uint8_t> _bytes;
    size_t _offset = 0;
};

}  // namespace

Bytes encodeValue(const ChannelValue& value) {
    Bytes out;
    Writer(out).value(value);
    return out;
}

ChannelValue decodeValue(std::span<const uint8_t> bytes) {
    Reader reader(bytes);
    ChannelValue value = reader.value();
    reader.finish();
    return value;
}

Bytes encodeMethodCall(const MethodCall& call) {
    Bytes out;
    Writer writer(out);
    // The name is a bare text and only the arguments are tagged: method "a" with null arguments
    // gives 01 61 00.
    writer.text(call.method);
    writer.value(call.arguments);
    return out;
}

MethodCall decodeMethodCall(std::span<const uint8_t> bytes) {
    Reader reader(bytes);
    MethodCall call;
    call.method = reader.text("method name");
    call.arguments = reader.value();
    reader.finish();
    return call;
}

Bytes encodeSuccessReply(const ChannelValue& result) {
    Bytes out;
    Writer writer(out);
    writer.byte(kSuccess);
    writer.value(result);
    return out;
}

Bytes encodeErrorReply(const PlatformException& error) {
    Bytes out;
    Writer writer(out);
    writer.byte(kError);
    // Code and message are untagged texts, details a tagged value; decodeReply reads them back in
    // this order.
    writer.text(error.code());
    writer.text(error.message());
    writer.value(error.details());
    return out;
}

ChannelValue decodeReply(std::span<const uint8_t> bytes) {
    Reader reader(bytes);
    // An empty span fails here as truncated at byte 0, so a caller must recognise the empty "not
    // handled" answer before decoding.
    const uint8_t kind = reader.byte();
    if (kind == kSuccess) {
        ChannelValue result = reader.value();
        reader.finish();
        return result;
    }
    if (kind != kError) {
        reader.failAt(0, "unknown reply kind " + std::to_string(kind));
    }
    std::string code = reader.text("error code");
    std::string message = reader.text("error message");
    ChannelValue details = reader.value();
    // Checked before the throw, so an error reply with trailing bytes is reported as malformed and
    // not as the other end's error.
    reader.finish();
    throw PlatformException(std::move(code), std::move(message), std::move(details));
}

}  // namespace tk
