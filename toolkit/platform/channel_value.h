#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tk {

// A value that crosses a channel to native code: the absent value (null), a
// boolean, a 64-bit integer, a real, a text, a list of values or a map from
// text keys to values. Immutable; copies share their lists and maps.
//
// Integers and reals are different kinds: 2 and 2.0 are not equal, and
// asDouble() of an integer is an error, so that the two sides of a channel
// agree on the kind of every number.
class ChannelValue {
public:
    using List = std::vector<ChannelValue>;
    using Map = std::map<std::string, ChannelValue, std::less<>>;

    enum class Kind { null, boolean, integer, real, string, list, map };

    ChannelValue() = default;
    ChannelValue(std::nullptr_t) {}
    ChannelValue(bool value) : _data(value) {}
    // Throws ArgumentError for an unsigned value beyond the int64 range.
    template <std::integral I>
    requires(!std::same_as<I, bool>) ChannelValue(I value) : _data(_toInt64(value)) {}
    ChannelValue(double value) : _data(value) {}
    ChannelValue(const char* value) : _data(std::string(value)) {}
    ChannelValue(std::string_view value) : _data(std::string(value)) {}
    ChannelValue(std::string value) : _data(std::move(value)) {}
    ChannelValue(List value) : _data(std::make_shared<const List>(std::move(value))) {}
    ChannelValue(Map value) : _data(std::make_shared<const Map>(std::move(value))) {}
    // Any other pointer would silently become a boolean.
    template <typename T>
    ChannelValue(T*) = delete;

    Kind kind() const { return Kind(_data.index()); }
    bool isNull() const { return kind() == Kind::null; }

    // Each throws ArgumentError naming the expected and the actual kind.
    bool asBool() const;
    int64_t asInt() const;
    double asDouble() const;
    const std::string& asString() const;
    const List& asList() const;
    const Map& asMap() const;

    // The entry under key, or the absent value when the map has none.
    // Throws ArgumentError when this is not a map.
    const ChannelValue& operator[](std::string_view key) const;
    // Throws ArgumentError when this is not a list, RangeError for an index
    // outside it.
    const ChannelValue& operator[](size_t index) const;

    // Same kind and equal contents, lists and maps compared deeply. Reals
    // compare as numbers, so NaN equals nothing.
    bool operator==(const ChannelValue& other) const;

    // A readable form for messages: null, true, 42, 2.5, "text", [1, 2],
    // {"key": 1}. A real always shows a point or an exponent.
    std::string toString() const;

private:
    template <std::integral I>
    static int64_t _toInt64(I value) {
        if constexpr (std::is_unsigned_v<I> && sizeof(I) >= sizeof(int64_t)) {
            if (value > uint64_t(INT64_MAX)) {
                _throwIntegerTooLarge(uint64_t(value));
            }
        }
        return int64_t(value);
    }
    [[noreturn]] static void _throwIntegerTooLarge(uint64_t value);
    [[noreturn]] void _throwWrongKind(Kind expected) const;

    std::variant<std::monostate, bool, int64_t, double, std::string, std::shared_ptr<const List>,
                 std::shared_ptr<const Map>>
        _data;
};

// "null", "bool", "int", "double", "string", "list" or "map".
std::string_view kindName(ChannelValue::Kind kind);

}  // namespace tk
