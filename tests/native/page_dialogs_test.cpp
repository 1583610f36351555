#include "native/page_dialogs.h"

#include <gtest/gtest.h>

#include <string>

namespace native {
namespace {

using tk::ChannelValue;
using Map = ChannelValue::Map;
using nlohmann::json;

TEST(PageDialogs, TheSpeakerIsTheAddressHostAndPort) {
    const std::pair<const char*, const char*> cases[] = {
        {"http://127.0.0.1:8123/page?q=1#top", "127.0.0.1:8123"},
        {"https://example.test/", "example.test"},
        {"https://example.test", "example.test"},
        {"https://user:secret@example.test:444/x", "example.test:444"},
        {"http://[::1]:8080/", "[::1]:8080"},
        {"data:text/html,<script>alert(1)</script>", ""},
        {"about:blank", ""},
        {"", ""},
    };
    for (const auto& [url, origin] : cases) {
        EXPECT_EQ(dialogOrigin(url), origin) << url;
    }
}

TEST(PageDialogs, EachKindOfDialogIsAskedWithItsTexts) {
    const std::pair<const char*, int64_t> kinds[] = {
        {"alert", 0}, {"confirm", 1}, {"prompt", 2}, {"beforeunload", 3}};
    for (const auto& [type, kind] : kinds) {
        const auto call = pageDialogCall({{"url", "http://127.0.0.1:9/a"},
                                          {"message", "Sure?"},
                                          {"type", type},
                                          {"defaultPrompt", "Bob"},
                                          {"hasBrowserHandler", false}});
        ASSERT_TRUE(call) << type;
        EXPECT_EQ(*call, ChannelValue(Map{{"kind", kind},
                                          {"origin", "127.0.0.1:9"},
                                          {"message", "Sure?"},
                                          {"defaultText", "Bob"}}))
            << type;
    }
    EXPECT_FALSE(pageDialogCall({{"message", "x"}, {"type", "print"}}));
    EXPECT_FALSE(pageDialogCall({{"message", "x"}}));
    EXPECT_FALSE(pageDialogCall({{"type", 3}}));
}

TEST(PageDialogs, AnOverlongMessageIsCutBetweenCharacters) {
    // Two-byte characters, so that the cut falls inside one unless it is
    // moved to a boundary.
    std::string message = "x";
    while (message.size() < 10000) {
        message += "\u00e9";
    }
    const auto call = pageDialogCall({{"type", "alert"}, {"message", message}});
    ASSERT_TRUE(call);
    const std::string shown = (*call)["message"].asString();
    EXPECT_LT(shown.size(), 4100u);
    EXPECT_TRUE(shown.ends_with("\u00e9\u2026")) << "cut inside a character";
}

TEST(PageDialogs, OnlyAnAcceptingReplyAcceptsWithItsText) {
    const auto command = [](const json& params) {
        return EngineCommand{"Page.handleJavaScriptDialog", params};
    };
    const std::pair<ChannelValue, EngineCommand> cases[] = {
        {Map{{"accepted", true}, {"text", "Ann"}},
         command({{"accept", true}, {"promptText", "Ann"}})},
        {Map{{"accepted", true}}, command({{"accept", true}})},
        {Map{{"accepted", false}, {"text", "Ann"}}, command({{"accept", false}})},
        {Map{{"accepted", 1}}, command({{"accept", false}})},
        {ChannelValue(true), command({{"accept", false}})},
        {ChannelValue(), command({{"accept", false}})},
    };
    for (const auto& [reply, expected] : cases) {
        EXPECT_EQ(pageDialogAnswer(reply), expected) << reply.toString();
    }
}

}  // namespace
}  // namespace native
