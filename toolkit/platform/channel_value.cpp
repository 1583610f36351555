/*
 * Gives checked access to a channel value's variant, compares values and renders them as text.
 * Each as-function tests kind() and leaves a mismatch to _throwWrongKind, which puts the text from
 * toString into its message. The subscripts and toString read through the same as-functions;
 * toString picks the one that fits the kind, so building an error message does not raise another
 * mismatch. References returned here point into the value or its shared list or map, and hold only
 * while that storage lives.
 */
#include "toolkit/platform/channel_value.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "toolkit/core/errors.h"

namespace tk {
namespace {

std::string quoted(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            default:
                // Where char is signed, the UTF-8 byte 0xC3 is negative; without the cast it would
                // count as below 0x20 and be escaped.
                if (static_cast<unsigned char>(c) < 0x20) {
                    char escaped[8];
                    std::snprintf(escaped, sizeof escaped, "\\u%04x", unsigned(c));
                    out += escaped;
                } else {
                    out += c;
                }
        }
    }
    return out + "\"";
}

// Shortest text that reads back as the same double, marked as a real.
std::string realText(double value) {
    // NaN and the infinities leave early, because to_chars writes them without a point or an "e"
    // (inf), and the last step would turn that into "inf.0".
    if (std::isnan(value)) {
        return "NaN";
    }
    if (std::isinf(value)) {
        return value > 0 ? "Infinity" : "-Infinity";
    }
    char buffer[32];
    // to_chars writes no terminating null, so the string is built from the range up to its end
    // pointer.
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    std::string text(buffer, end);
    // 2.0 comes out as "2" and becomes "2.0", distinct from the integer 2; 2.5 and 1e+30 already
    // show that they are reals.
    if (text.find_first_of(".e") == std::string::npos) {
        text += ".0";
    }
    return text;
}

}  // namespace

std::string_view kindName(ChannelValue::Kind kind) {
    switch (kind) {
        case ChannelValue::Kind::null:
            return "null";
        case ChannelValue::Kind::boolean:
            return "bool";
        case ChannelValue::Kind::integer:
            return "int";
        case ChannelValue::Kind::real:
            return "double";
        case ChannelValue::Kind::string:
            return "string";
        case ChannelValue::Kind::list:
            return "list";
        case ChannelValue::Kind::map:
            return "map";
    }
    return "unknown";
}

// Reached from the integer constructor for unsigned values above 9223372036854775807, which a
// plain cast would turn negative.
void ChannelValue::_throwIntegerTooLarge(uint64_t value) {
    throw ArgumentError("Integer " + std::to_string(value) + " does not fit a channel value");
}

void ChannelValue::_throwWrongKind(Kind expected) const {
    std::string shown = toString();
    constexpr size_t kShownLimit = 60;
    // Counts bytes: a text of 75 bytes is shown as its first 60 and three dots.
    if (shown.size() > kShownLimit) {
        shown = shown.substr(0, kShownLimit) + "...";
    }
    throw ArgumentError("Expected a channel value of kind " + std::string(kindName(expected)) +
                        ", got " + std::string(kindName(kind())) + ": " + shown);
}

bool ChannelValue::asBool() const {
    // Without this test std::get would throw std::bad_variant_access, which names neither kind;
    // the other as-functions test first for the same reason.
    if (kind() != Kind::boolean) {
        _throwWrongKind(Kind::boolean);
    }
    return std::get<bool>(_data);
}

int64_t ChannelValue::asInt() const {
    if (kind() != Kind::integer) {
        _throwWrongKind(Kind::integer);
    }
    return std::get<int64_t>(_data);
}

double ChannelValue::asDouble() const {
    if (kind() != Kind::real) {
        _throwWrongKind(Kind::real);
    }
    return std::get<double>(_data);
}

const std::string& ChannelValue::asString() const {
    if (kind() != Kind::string) {
        _throwWrongKind(Kind::string);
    }
    return std::get<std::string>(_data);
}

const ChannelValue::List& ChannelValue::asList() const {
    if (kind() != Kind::list) {
        _throwWrongKind(Kind::list);
    }
    return *std::get<std::shared_ptr<const List>>(_data);
}

const ChannelValue::Map& ChannelValue::asMap() const {
    if (kind() != Kind::map) {
        _throwWrongKind(Kind::map);
    }
    return *std::get<std::shared_ptr<const Map>>(_data);
}

const ChannelValue& ChannelValue::operator[](std::string_view key) const {
    // One static null lets a missing key be answered by reference. An entry that holds null looks
    // the same to the caller; asMap() tells the two apart.
    static const ChannelValue absent;
    const Map& map = asMap();
    const auto it = map.find(key);
    return it != map.end() ? it->second : absent;
}

const ChannelValue& ChannelValue::operator[](size_t index) const {
    const List& list = asList();
    // An index of -1 arrives as the largest size_t, fails this test and is passed on as -1 by the
    // cast.
    if (index >= list.size()) {
        throw RangeError(int64_t(index), int64_t(list.size()), "index");
    }
    return list[index];
}

bool ChannelValue::operator==(const ChannelValue& other) const {
    if (kind() != other.kind()) {
        return false;
    }
    switch (kind()) {
        // Comparing the variants would compare the shared pointers, so two separately built lists
        // [1, 2] would differ. Comparing the contents comes back to this operator for each pair of
        // items.
        case Kind::list:
            return asList() == other.asList();
        case Kind::map:
            return asMap() == other.asMap();
        default:
            return _data == other._data;
    }
}

std::string ChannelValue::toString() const {
    switch (kind()) {
        case Kind::null:
            return "null";
        case Kind::boolean:
            return asBool() ? "true" : "false";
        case Kind::integer:
            return std::to_string(asInt());
        case Kind::real:
            return realText(asDouble());
        case Kind::string:
            return quoted(asString());
        case Kind::list: {
            std::string out = "[";
            for (const ChannelValue& item : asList()) {
                // Once an item is written, out is longer than its opening bracket, so the
                // separator goes before each item but the first: "[1", then "[1, 2".
                out += (out.size() > 1 ? ", " : "") + item.toString();
            }
            return out + "]";
        }
        case Kind::map: {
            std::string out = "{";
            for (const auto& [key, item] : asMap()) {
                out += (out.size() > 1 ? ", " : "") + quoted(key) + ": " + item.toString();
            }
            return out + "}";
        }
    }
    return {};
}

}  // namespace tk
