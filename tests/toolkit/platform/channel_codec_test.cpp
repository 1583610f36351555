/*
 * Checks the value type that travels over platform channels and the binary codec for it. Values
 * are built from C++ literals, then read through accessors, compared, printed, or encoded and
 * decoded again. The codec cases pin down the exact bytes, feed damaged input and check that the
 * nesting limit holds in both directions. Method calls and replies wrap encoded values in
 * envelopes of their own, where an error reply comes back as a thrown exception and a malformed
 * one as an ArgumentError.
 */
#include "toolkit/platform/channel_codec.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "toolkit/core/errors.h"

namespace tk {
namespace {

using ::testing::HasSubstr;
using Map = ChannelValue::Map;
using List = ChannelValue::List;

// Lists nested depth levels deep around a null.
ChannelValue nested(int depth) {
    // Starts from null, so depth 0 is a bare null and depth 2 gives [[null]]. The codec limit
    // counts these lists, not the null inside.
    ChannelValue value;
    for (int i = 0; i < depth; ++i) {
        value = List{value};
    }
    return value;
}

// A value with every kind in it, nested.
ChannelValue everyKind() {
    // Includes the awkward members of each kind: the largest integer, negative zero, quotes and
    // multi-byte text, an empty key, and empty containers inside others.
    return Map{{"null", nullptr},
               {"flags", List{true, false}},
               {"numbers", List{0, -1, std::numeric_limits<int64_t>::max(), 2.5, -0.0}},
               {"text", "Grüße \"quoted\""},
               {"", Map{{"inner", List{List{}, Map{}}}}}};
}

TEST(ChannelValue, AccessorsRejectTheWrongKindByName) {
    struct Case {
        ChannelValue value;
        std::function<void(const ChannelValue&)> read;
        const char* message;
    };
    // Each message ends with the text form of the value, so these cases also depend on toString.
    // An int is not widened to a double on reading, nor a double narrowed to an int.
    const Case cases[] = {
        {ChannelValue(2), [](auto& v) { v.asDouble(); },
         "Expected a channel value of kind double, got int: 2"},
        {ChannelValue(2.0), [](auto& v) { v.asInt(); },
         "Expected a channel value of kind int, got double: 2.0"},
        {ChannelValue(), [](auto& v) { v.asBool(); },
         "Expected a channel value of kind bool, got null: null"},
        {ChannelValue(true), [](auto& v) { v.asString(); },
         "Expected a channel value of kind string, got bool: true"},
        {ChannelValue("x"), [](auto& v) { v.asList(); },
         "Expected a channel value of kind list, got string: \"x\""},
        {ChannelValue(List{1}), [](auto& v) { v.asMap(); },
         "Expected a channel value of kind map, got list: [1]"},
        {ChannelValue(List{1}), [](auto& v) { v["key"]; },
         "Expected a channel value of kind map, got list: [1]"},
        {ChannelValue(Map{}), [](auto& v) { v[size_t(0)]; },
         "Expected a channel value of kind list, got map: {}"},
    };
    for (const Case& c : cases) {
        try {
            c.read(c.value);
            ADD_FAILURE() << "no error for " << c.message;
        } catch (const ArgumentError& e) {
            EXPECT_EQ(e.message(), c.message);
        }
    }
}

TEST(ChannelValue, LooksUpEntriesAndItems) {
    const ChannelValue map = Map{{"a", 1}, {"b", List{"x", 2.5}}};
    EXPECT_EQ(map["a"].asInt(), 1);
    // A missing key reads as null, so a lookup cannot tell it from an entry holding null; an index
    // past the end of a list throws instead.
    EXPECT_TRUE(map["missing"].isNull());
    EXPECT_EQ(map["b"][1].asDouble(), 2.5);
    try {
        map["b"][2];
        ADD_FAILURE() << "no error for an index past the end";
    } catch (const RangeError& e) {
        EXPECT_EQ(e.index(), 2);
        EXPECT_EQ(e.length(), 2);
    }
    // Integers are held as signed 64-bit values, so an unsigned one is accepted only when it fits:
    // 7 does, the largest uint64_t does not.
    EXPECT_THROW(ChannelValue(std::numeric_limits<uint64_t>::max()), ArgumentError);
    EXPECT_EQ(ChannelValue(uint64_t(7)).asInt(), 7);
}

TEST(ChannelValue, ComparesKindsAndContents) {
    EXPECT_NE(ChannelValue(2), ChannelValue(2.0));
    EXPECT_NE(ChannelValue(), ChannelValue(false));
    EXPECT_NE(ChannelValue(0), ChannelValue(false));
    EXPECT_NE(ChannelValue(List{1, 2}), ChannelValue(List{2, 1}));
    // The kind counts at any depth: 1 and 1.0 differ inside a map just as they do on their own.
    EXPECT_NE(ChannelValue(Map{{"a", 1}}), ChannelValue(Map{{"a", 1.0}}));
    EXPECT_EQ(everyKind(), everyKind());
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // NaN differs from itself, as in IEEE 754. A round trip of it therefore cannot be checked with
    // ==, which is why RealsKeepTheirBits compares bytes.
    EXPECT_NE(ChannelValue(nan), ChannelValue(nan));
}

TEST(ChannelValue, TextFormShowsKindsApart) {
    // A whole double keeps its ".0" so that it does not read as an int, and map entries print in
    // key order: "e" comes before "k" although it was added second.
    const std::pair<ChannelValue, const char*> cases[] = {
        {ChannelValue(), "null"},
        {ChannelValue(false), "false"},
        {ChannelValue(-42), "-42"},
        {ChannelValue(2.0), "2.0"},
        {ChannelValue(0.1), "0.1"},
        {ChannelValue(1e300), "1e+300"},
        {ChannelValue(-std::numeric_limits<double>::infinity()), "-Infinity"},
        {ChannelValue("a\"b\\\n\x01"), "\"a\\\"b\\\\\\n\\u0001\""},
        {ChannelValue(Map{{"k", List{1, "v", nullptr}}, {"e", Map{}}}),
         "{\"e\": {}, \"k\": [1, \"v\", null]}"},
    };
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(value.toString(), text);
    }
}

TEST(ChannelCodec, RoundTripsEveryKind) {
    const ChannelValue cases[] = {
        nullptr,
        true,
        false,
        0,
        std::numeric_limits<int64_t>::min(),
        std::numeric_limits<int64_t>::max(),
        0.0,
        std::numeric_limits<double>::denorm_min(),
        std::numeric_limits<double>::max(),
        std::numeric_limits<double>::infinity(),
        "",
        std::string("nul\0inside", 10),
        std::string(300, 'x'),  // a length of two LEB128 bytes
        List{},
        Map{},
        everyKind(),
        nested(kMaxChannelNesting),
    };
    // The explicit length of 10 keeps the NUL inside its string, and 300 is written as 0xac 0x02:
    // the low seven bits, 44, with the continuation bit, then 2.
    for (const ChannelValue& value : cases) {
        EXPECT_EQ(decodeValue(encodeValue(value)), value) << value.toString();
    }
}

TEST(ChannelCodec, RealsKeepTheirBits) {
    const double cases[] = {-0.0, std::numeric_limits<double>::quiet_NaN(), 0.1};
    for (const double real : cases) {
        const double back = decodeValue(encodeValue(real)).asDouble();
        // Under == negative zero would equal zero and NaN would fail against itself, so only the
        // raw bytes show whether the sign and payload survived.
        EXPECT_EQ(std::memcmp(&back, &real, sizeof real), 0) << real;
    }
}

TEST(ChannelCodec, WritesTheDocumentedLayout) {
    // The tag comes first, then the payload: eight little-endian bytes for an int or a double, so
    // -2 is 0xfe followed by seven 0xff.
    EXPECT_EQ(encodeValue(1), (Bytes{3, 1, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(encodeValue(-2), (Bytes{3, 0xfe, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff}));
    EXPECT_EQ(encodeValue(1.0), (Bytes{4, 0, 0, 0, 0, 0, 0, 0xf0, 0x3f}));
    // One tag byte, two length bytes because 200 exceeds the 127 that fit in one, then the text.
    EXPECT_EQ(encodeValue(std::string(200, 'a')).size(), 1 + 2 + 200u);
    EXPECT_EQ(encodeValue(List{nullptr, true}), (Bytes{6, 2, 0, 2}));
    // Entries are written in key order, whatever the order they were given in. A key is only a
    // length and its text, without a tag, while the value "z" carries tag 5.
    EXPECT_EQ(encodeValue(Map{{"b", false}, {"a", "z"}}),
              (Bytes{7, 2, 1, 'a', 5, 1, 'z', 1, 'b', 1}));
}

TEST(ChannelCodec, RejectsMalformedInput) {
    Bytes tooDeep;
    // Runs 65 times with a limit of 64. Each list takes two bytes, its tag and a count of 1, so
    // the list that is one too many has its tag at byte 128.
    for (int i = 0; i <= kMaxChannelNesting; ++i) {
        tooDeep.insert(tooDeep.end(), {6, 1});
    }
    tooDeep.push_back(0);
    Bytes lengthOverflow = {5};
    // Nine bytes of seven bits fill 63 bits. The tenth may then add only bit 63, and its value of
    // 2 asks for bit 64.
    lengthOverflow.insert(lengthOverflow.end(), 9, 0xff);
    lengthOverflow.push_back(0x02);

    // Offsets name the start of the offending item: a length that is too large is reported where
    // the length begins, not where the data runs out. Counts are checked against the bytes left
    // before any entry is read. Three map entries cannot fit in 3 bytes, as each needs at least a
    // key length and a value tag.
    const std::pair<Bytes, const char*> cases[] = {
        {{}, "at byte 0: truncated, needs a byte but 0 are left"},
        {{9}, "at byte 0: unknown type tag 0x09"},
        {{3, 1, 2, 3}, "at byte 1: truncated, needs 8 bytes but 3 are left"},
        {{5, 5, 'a'}, "at byte 1: text of 5 bytes exceeds the 1 bytes left"},
        {{5, 0x80}, "at byte 2: truncated, needs a byte but 0 are left"},
        {lengthOverflow, "at byte 1: length does not fit in 64 bits"},
        {{6, 0xff, 0xff, 0xff, 0xff, 0x0f, 0},
         "at byte 1: list of 4294967295 entries cannot fit in the 1 bytes left"},
        {{7, 3, 1, 'a', 0}, "at byte 1: map of 3 entries cannot fit in the 3 bytes left"},
        {{7, 1, 5, 'a', 0}, "at byte 2: map key of 5 bytes exceeds the 2 bytes left"},
        {{7, 2, 1, 'a', 0, 1, 'a', 1}, "at byte 5: map key \"a\" appears twice"},
        {{6, 2, 0, 3, 1}, "at byte 4: truncated, needs 8 bytes but 1 are left"},
        {{0, 0, 0}, "at byte 1: 2 bytes after the end of the message"},
        {tooDeep, "at byte 128: lists and maps nest deeper than 64 levels"},
    };
    for (const auto& [bytes, problem] : cases) {
        try {
            const ChannelValue value = decodeValue(bytes);
            ADD_FAILURE() << "decoded " << value.toString() << ", expected: " << problem;
        } catch (const ArgumentError& e) {
            EXPECT_EQ(e.message(), std::string("Malformed channel message ") + problem);
        }
    }
}

// Whatever the damage, decoding answers a value or an ArgumentError and never
// reads outside the input (the sanitizer build checks the latter).
TEST(ChannelCodec, SurvivesEveryTruncationAndSingleByteDamage) {
    const Bytes good = encodeValue(everyKind());
    for (size_t size = 0; size < good.size(); ++size) {
        const Bytes prefix(good.begin(), good.begin() + size);
        // The counts and lengths at the front promise the full message, so no shorter prefix can
        // be complete, the empty one included.
        EXPECT_THROW(decodeValue(prefix), ArgumentError) << "prefix of " << size << " bytes";
    }
    for (size_t at = 0; at < good.size(); ++at) {
        // These values hit tags as well as lengths: 0x7f is the largest one-byte length, while
        // 0x80 and 0xff announce another length byte.
        for (const uint8_t damage : {0x00, 0x01, 0x07, 0x7f, 0x80, 0xff}) {
            Bytes damaged = good;
            damaged[at] = damage;
            // Some damage still yields a valid message, for instance when the byte already had
            // that value, so no exception is demanded. One of another type would fail the test.
            try {
                decodeValue(damaged);
            } catch (const ArgumentError&) {
            }
        }
    }
}

TEST(ChannelCodec, RefusesToEncodeWhatCannotBeDecoded) {
    // The encoder stops at the same depth as the decoder, so whatever it accepts for nesting can
    // be read back at the other end.
    EXPECT_NO_THROW(encodeValue(nested(kMaxChannelNesting)));
    EXPECT_THROW(encodeValue(nested(kMaxChannelNesting + 1)), ArgumentError);
    EXPECT_THROW(encodeMethodCall({"m", nested(kMaxChannelNesting + 1)}), ArgumentError);
}

TEST(ChannelCodec, MethodCallEnvelope) {
    const MethodCall call{"setPointerButton", Map{{"button", 1}, {"isDown", true}}};
    EXPECT_EQ(decodeMethodCall(encodeMethodCall(call)), call);
    EXPECT_EQ(decodeMethodCall(encodeMethodCall({"reload", {}})), (MethodCall{"reload", {}}));

    Bytes trailing = encodeMethodCall(call);
    // A lone 0 would decode as null by itself, but after complete arguments it is a leftover byte
    // and an error.
    trailing.push_back(0);
    EXPECT_THROW(decodeMethodCall(trailing), ArgumentError);
    EXPECT_THROW(decodeMethodCall(Bytes{4, 'l', 'o'}), ArgumentError);
}

TEST(ChannelCodec, ReplyEnvelopes) {
    EXPECT_EQ(decodeReply(encodeSuccessReply(everyKind())), everyKind());
    EXPECT_TRUE(decodeReply(encodeSuccessReply({})).isNull());

    try {
        // Decoding an error reply throws it with code, message and details intact, so callers
        // handle a remote failure like a local one.
        decodeReply(encodeErrorReply(PlatformException("denied", "Not allowed", List{1, "x"})));
        ADD_FAILURE() << "an error reply decoded as a result";
    } catch (const PlatformException& e) {
        EXPECT_EQ(e.code(), "denied");
        EXPECT_EQ(e.message(), "Not allowed");
        EXPECT_EQ(e.details(), ChannelValue(List{1, "x"}));
    }

    // The first byte is the reply kind, 0 for a result and 1 for an error. In {0, 0, 0} the result
    // is null at byte 1, which leaves byte 2 over.
    const std::pair<Bytes, const char*> malformed[] = {
        {{}, "at byte 0: truncated"},
        {{2, 0}, "at byte 0: unknown reply kind 2"},
        {{0, 0, 0}, "at byte 2: 1 bytes after the end"},
        {{1, 1, 'c', 9}, "at byte 3: error message of 9 bytes exceeds the 0 bytes left"},
    };
    for (const auto& [bytes, problem] : malformed) {
        try {
            decodeReply(bytes);
            ADD_FAILURE() << "accepted a reply with " << problem;
        } catch (const PlatformException&) {
            // Caught apart from ArgumentError so that a garbled reply cannot pass for an error the
            // other side really sent.
            ADD_FAILURE() << "a malformed reply became an error reply: " << problem;
        } catch (const ArgumentError& e) {
            EXPECT_THAT(e.message(), HasSubstr(problem));
        }
    }
}

}  // namespace
}  // namespace tk
