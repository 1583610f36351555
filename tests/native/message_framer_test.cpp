#include "native/message_framer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace native {
namespace {

using namespace std::string_literals;

struct Collected {
    std::vector<std::string> messages;
    std::vector<size_t> oversized;
};

// Feeds the chunks in order to a framer capped at cap bytes.
Collected frame(const std::vector<std::string>& chunks, size_t cap = 8) {
    Collected collected;
    MessageFramer framer(
        cap, [&](std::string_view message) { collected.messages.emplace_back(message); },
        [&](size_t limit) { collected.oversized.push_back(limit); });
    for (const std::string& chunk : chunks) {
        framer.feed(chunk);
    }
    return collected;
}

TEST(MessageFramer, SplitsAtNulWhateverTheChunks) {
    struct Case {
        std::vector<std::string> chunks;
        std::vector<std::string> messages;
    };
    const Case cases[] = {
        {{"{}\0"s}, {"{}"}},
        {{"{\"a\"", ":1}\0{}\0"s}, {"{\"a\":1}", "{}"}},
        {{"ab", "", "c", "\0"s}, {"abc"}},
        {{"x\0y"s}, {"x"}},  // y waits for its terminator
        {{"\0\0"s}, {"", ""}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(frame(c.chunks).messages, c.messages) << ::testing::PrintToString(c.chunks);
    }
}

TEST(MessageFramer, SkipsAnOversizedMessageAndResynchronizesAtItsEnd) {
    // Over the cap in one chunk, and growing over it across chunks.
    for (const auto& chunks : {std::vector<std::string>{"123456789\0ok\0"s},
                               std::vector<std::string>{"12345", "6789", "more\0ok\0"s}}) {
        const Collected collected = frame(chunks);
        EXPECT_EQ(collected.messages, std::vector<std::string>{"ok"});
        EXPECT_EQ(collected.oversized, std::vector<size_t>{8});
    }
    // Exactly at the cap is fine.
    EXPECT_EQ(frame({"12345678\0"s}).messages, std::vector<std::string>{"12345678"});
}

}  // namespace
}  // namespace native
